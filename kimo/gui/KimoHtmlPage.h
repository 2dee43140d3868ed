#pragma once
// The generated pages of the notes and errors windows: a fixed frame around the
// content, written to a fresh temporary file and shown in a browser that fetches
// nothing from the network and follows no link.
#include <QString>
#include <QTextBrowser>

#include <functional>

#include <functional>

// Header + content + footer, the lines of the frame ending in a carriage return.
QString KimoHtmlPage(const QString& content);

// The name of a temporary file: "<program>_Tmp_<ten digits>.<ext>", where an
// extension given with its point is used as it stands and none gives ".tmp".
QString KimoTemporaryFileName(const QString& programName, qint32 number, const QString& extension);

// The file name of the running program without its extension (also inside a host
// that is not a Qt program).
QString KimoProgramName();

// Writes `text` (UTF-8) into a new file of the private temporary folder and
// returns its path. The file is made exclusively with mode 0600, so a file or
// link someone planted under the same name is never opened; another random
// number is tried then. Raises EInOutError when no file can be made.
// `numbers` gives the numbers to try (1 to 2000000000); by default random ones.
QString KimoWriteTemporaryFile(const QString& text, const QString& extension, const QString& folder = QString(),
                               const std::function<qint32()>& numbers = {});

// The page viewer: local files only, links are not followed.
class TKimoHtmlBrowser : public QTextBrowser {
public:
    explicit TKimoHtmlBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};
