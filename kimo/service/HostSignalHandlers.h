#pragma once
// The host's own handling of Ctrl-C, SIGTERM and SIGHUP, put back when an export
// returns. The embedded database engine installs handlers of its own for them
// when it starts inside the first export that opens the database; a C host that
// relied on the default action, or on a handler of its own, was then no longer
// ended by a logout or a kill. The plug-in is a guest: the signals stay the host's.
#include <array>
#include <csignal>

class THostSignalHandlers {
public:
    THostSignalHandlers() noexcept
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            m_saved[i].ok = ::sigaction(kSignals[i], nullptr, &m_saved[i].action) == 0;
    }
    ~THostSignalHandlers()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            if (m_saved[i].ok)
                ::sigaction(kSignals[i], &m_saved[i].action, nullptr);
    }
    THostSignalHandlers(const THostSignalHandlers&) = delete;
    THostSignalHandlers& operator=(const THostSignalHandlers&) = delete;

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    struct TSaved {
        struct sigaction action {};
        bool ok = false;
    };
    std::array<TSaved, kSignals.size()> m_saved;
};
