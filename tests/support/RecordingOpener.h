#pragma once
// The desktop's browser and file opener in window tests: what it was asked to open,
// page and section, instead of starting anything.
#include "ShellOpener.h"

#include <QStringList>
#include <QUrl>

class TRecordingOpener : public IShellOpener {
public:
    bool OpenFile(const QString& path) override
    {
        opened << path;
        return true;
    }
    bool OpenAddress(const QUrl& address) override
    {
        opened << address.toString();
        return true;
    }
    bool OpenFileAt(const QString& path, const QString& anchor) override
    {
        opened << path + QLatin1Char('#') + anchor;
        return true;
    }
    QStringList opened;
};
