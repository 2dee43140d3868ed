/*
 * Hands files and addresses to QDesktopServices only after checking them: files must exist as
 * regular files and are passed as absolute local URLs, and addresses must be valid http or https.
 */
#include "DesktopShellOpener.h"

#include <QDesktopServices>
#include <QFileInfo>

bool TDesktopShellOpener::OpenFile(const QString& path)
{
    const QFileInfo file(path);
    // A missing path or a directory is refused without asking the desktop.
    if (!file.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

bool TDesktopShellOpener::OpenAddress(const QUrl& address)
{
    // Any other scheme, such as file or mailto, is refused.
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(address);
}

bool TDesktopShellOpener::OpenFileAt(const QString& path, const QString& anchor)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    // An empty anchor leaves the fragment unset, so the page opens at its top.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return QDesktopServices::openUrl(url);
}
