/*
 * Builds the fixed HTML frame of the generated pages, writes page text to fresh temporary files
 * and shows pages in a browser that loads only local resources. KimoWriteTemporaryFile joins
 * KimoProgramName and KimoTemporaryFileName into candidate paths and creates each one exclusively,
 * trying a new number only when the name already exists. TKimoHtmlBrowser turns off link following
 * and refuses every remote resource.
 */
#include "KimoHtmlPage.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QString KimoHtmlPage(const QString& content)
{
    // Each of these lines gets a carriage return appended in the loop below.
    static const char* const headerLines[] = {
        "<HTML>",
        "<HEAD>",
        "<STYLE type=\"text/css\">",
        "<!--",
        ".FontStandard   {font-family: Verdana, sans-serif; font-size: 10pt}",
        "-->",
        "</STYLE>",
        "</HEAD>",
        "<BODY CLASS=\"FontStandard\" bgcolor=\"#FFFFFF\" text=\"#000000\">",
    };
    QString page;
    for (const char* line : headerLines)
        page += QString::fromLatin1(line) + QLatin1Char('\r');
    // The footer follows the content directly; its last tag has no carriage return after it.
    return page + content + QStringLiteral("</BODY>\r</HTML>");
}

// Example with program "kimo" and number 42: extension "html" gives "kimo_Tmp_0000000042.html",
// ".htm" gives "kimo_Tmp_0000000042.htm", and an empty one gives "kimo_Tmp_0000000042.tmp".
QString KimoTemporaryFileName(const QString& programName, qint32 number, const QString& extension)
{
    if (extension.isEmpty())
        return Format(QStringLiteral("%s_Tmp_%.10d.tmp"), {programName, number});
    if (extension.startsWith(QLatin1Char('.')))
        return Format(QStringLiteral("%s_Tmp_%.10d%s"), {programName, number, extension});
    return Format(QStringLiteral("%s_Tmp_%.10d.%s"), {programName, number, extension});
}

QString KimoProgramName()
{
    // The /proc link names the executable even when the host is not a Qt program; an unreadable
    // link gives an empty name, and then the fallback "kimo" is used.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString name = QFileInfo(program).completeBaseName();
    return name.isEmpty() ? QStringLiteral("kimo") : name;
}

QString KimoWriteTemporaryFile(const QString& text, const QString& extension, const QString& folder,
                               const std::function<qint32()>& numbers)
{
    const QString dir = folder.isEmpty() ? PrivateTempDir() : folder;
    const QByteArray bytes = text.toUtf8();
    const QString program = KimoProgramName();
    QString lastReason;
    // At most 100 names are tried. Only a name clash (EEXIST) leads to another try; any other open
    // failure ends the loop and is reported with its reason.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // bounded's upper limit is exclusive, so random numbers run from 1 to 2000000000.
        const qint32 number = numbers ? numbers() : qint32(QRandomGenerator::global()->bounded(1, 2000000001));
        const QString path = dir + QLatin1Char('/') + KimoTemporaryFileName(program, number, extension);
        const QByteArray native = QFile::encodeName(path);
        // O_EXCL with O_CREAT fails on any existing name, and O_NOFOLLOW fails on a symbolic link,
        // so only a file made by this call is written; mode 0600 limits it to the owner.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            lastReason = QString::fromLocal8Bit(std::strerror(errno));
            if (errno == EEXIST)
                continue;
            break;
        }
        qsizetype written = 0;
        // write may store fewer bytes than asked, so the loop continues from the offset reached.
        // An interrupted call is repeated; an error or a zero count stops the loop.
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += n;
        }
        // A failed close counts as a failed write.
        const bool closed = ::close(fd) == 0;
        if (written == bytes.size() && closed)
            return path;
        ::unlink(native.constData());
        throw EInOutError(QStringLiteral("Cannot write the file \"%1\".").arg(path));
    }
    throw EInOutError(QStringLiteral("Cannot create a temporary file in \"%1\": %2.").arg(dir, lastReason));
}

TKimoHtmlBrowser::TKimoHtmlBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// A URL that is neither a local file nor relative gets an empty result; everything else goes to
// the base browser.
QVariant TKimoHtmlBrowser::loadResource(int type, const QUrl& name)
{
    // Pages come from the database: whatever they point to outside this machine
    // stays unfetched.
    if (!name.isLocalFile() && !name.isRelative())
        return {};
    return QTextBrowser::loadResource(type, name);
}
