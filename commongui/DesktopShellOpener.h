#pragma once
#include "ShellOpener.h"

// The desktop's own handler. Only local files and http(s) addresses are passed on:
// anything else in an address could start an arbitrary program.
class TDesktopShellOpener : public IShellOpener {
public:
    bool OpenFile(const QString& path) override;
    bool OpenAddress(const QUrl& address) override;
    bool OpenFileAt(const QString& path, const QString& anchor) override;
};
