#pragma once
// Numbers typed into a control or shown in a cell count only when the whole text is
// the number; a leading "+" is allowed, as people write it.
#include <charconv>
#include <string_view>

template <class T>
bool ParseWhole(std::string_view text, T& value)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}
