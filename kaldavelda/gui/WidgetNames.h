#pragma once
// Controls carry the names the program's documentation and its tests know them by.
#include <QString>

template <class W>
W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}
