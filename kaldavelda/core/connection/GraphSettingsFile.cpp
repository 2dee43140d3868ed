#include "connection/GraphSettingsFile.h"

#include "connection/VeldaInstall.h"
#include "connection/VeldaRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString FirstLineOf(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QStringLiteral("-");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString line = QString::fromUtf8(file.readLine());
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

bool WriteSingleLine(const QString& path, const QString& line)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

bool UpdateGraphSettingsFile(const TVeldaRegistry& registry, IUserInterface& ui)
{
    const QString winDir = registry.GraphSettingsDir();
    // This user's own stand-in for the Windows folder is made when first needed; a
    // folder the machine names is the installation's to make.
    if (winDir == WithTrailingSeparator(DefaultWinDir()))
        QDir().mkpath(winDir);
    const QString graphToolDir = registry.GraphToolDir();
    if (graphToolDir.isEmpty())
        return false; // nothing sensible to point the graph tool at; its value's message was shown
    // Without a WinDir the file would land in whatever the current folder is.
    const QString path = winDir.isEmpty() ? QString() : winDir + QLatin1String(kGraphSettingsFileName);
    if (!path.isEmpty() && FirstLineOf(path).compare(graphToolDir, Qt::CaseInsensitive) == 0)
        return true;
    if (path.isEmpty() || !QFileInfo(winDir).isDir() || !WriteSingleLine(path, graphToolDir)) {
        ui.ShowError(QStringLiteral("Error writing XYVelda.ini.\rLog on with Administrator rights and start "
                                    "Kalda-VELDA once before continuing."));
        return false;
    }
    return true;
}
