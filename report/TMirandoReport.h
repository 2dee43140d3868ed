#pragma once
// A small HTML report: a fixed page head with its style classes, title paragraphs,
// lines of fixed-pitch text and tables, saved into the user's private temporary
// folder and handed to the desktop's browser. Every text that reaches the page
// (names, descriptions, engine output) is escaped, and characters beyond ASCII are
// written as character references, so the page is plain ASCII and its declared
// character set is never wrong.
#include <QList>
#include <QString>
#include <QStringList>

class IShellOpener;
class IUserInterface;

// A grid as the report sees it: the column widths in pixels (a width of 0 or less
// marks a hidden column) and the cells row by row.
struct TReportTable {
    QList<int> ColumnWidths;
    QList<QStringList> Rows;
};

// The two page styles: the scenario manager's, and the rice-paddy tool's with
// smaller table fonts, a page-break class and text lines that keep only a final
// line break.
enum class TReportStyle { Standard, Paddy };

class TMirandoReport {
public:
    TMirandoReport(const QString& name, const QString& title, TReportStyle style = TReportStyle::Standard);

    void Title(const QString& text);
    void TextLine(const QString& text);
    void GridTable(const TReportTable& grid, bool hasHeader, int border, bool setApartLast);

    // Closes the page and saves it as name + ".htm" in `folder` (default: the
    // private temporary folder), replacing an older report; returns the path.
    // Raises EInOutError when it cannot be written.
    QString Finish();
    QString Finish(const QString& folder);
    // Opens the saved page in the desktop's browser; "Could not start " and the
    // file name as an error box when the desktop refuses.
    void Show(IShellOpener& opener, IUserInterface& ui) const;

    const QStringList& Lines() const { return m_lines; }
    const QString& FilePath() const { return m_path; }

    // `text` with &, < and > escaped and every character beyond ASCII as a numeric
    // character reference.
    static QString Escaped(const QString& text);

private:
    QString m_name;
    TReportStyle m_style;
    QStringList m_lines;
    QString m_path;
    bool m_finished = false;
};
