#pragma once
// The desktop's browser and file opener in tests: what it was asked to open,
// instead of starting anything.
#include "ShellOpener.h"

#include <QStringList>
#include <QUrl>

class TRecordingShellOpener : public IShellOpener {
public:
    bool OpenFile(const QString& path) override
    {
        files << path;
        opened << path;
        return answer;
    }
    bool OpenAddress(const QUrl& address) override
    {
        addresses << address.toString();
        opened << address.toString();
        return answer;
    }
    // The page goes to `files` as an opener without sections would open it; `opened`
    // keeps the section asked for.
    bool OpenFileAt(const QString& path, const QString& anchor) override
    {
        files << path;
        opened << path + QLatin1Char('#') + anchor;
        return answer;
    }
    QStringList files;
    QStringList addresses;
    // Every request in order, a page with its section.
    QStringList opened;
    bool answer = true;
};
