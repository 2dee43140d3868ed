#pragma once
// Handing a document or a web address to the desktop's default program. Behind an
// interface because on a build or test machine the desktop may do anything with it;
// tests put a recorder in its place.
#include <QString>
#include <QUrl>

class IShellOpener {
public:
    virtual ~IShellOpener() = default;
    // False when the desktop refuses the request.
    virtual bool OpenFile(const QString& path) = 0;
    virtual bool OpenAddress(const QUrl& address) = 0;
    // A local page at one of its anchors (a section of the user guide). Without an
    // opener of its own for this, the page opens at its top.
    virtual bool OpenFileAt(const QString& path, const QString& anchor)
    {
        (void)anchor;
        return OpenFile(path);
    }
};
