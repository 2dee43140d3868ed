/*
 * Builds an HTML report as a list of lines in memory. The constructor writes the head with one of
 * two style sheets, Title, TextLine and GridTable append body lines, and Finish closes the body
 * once and saves the lines to "<name>.htm". Text passes through Escaped, so only ASCII comes from
 * it, which fits the iso-8859-1 charset of the head and the toLatin1 conversion in Finish. Show
 * opens the file at the path that a successful Finish stored, so it must come after Finish.
 */
#include "TMirandoReport.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "ShellOpener.h"
#include "UserInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The class names here are the ones the writing methods use; Paddy's sheet has smaller table fonts
// and adds a page-break class.
const char* const kStandardStyles[] = {
    ".FontStandard   {font-family: \"Courier New\", Courier, mono; font-size:  8pt}",
    ".FontTitle1     {font-family: Arial, Helvetica, sans-serif; font-size: 14pt}",
    ".FontTitle2     {font-family: Arial, Helvetica, sans-serif; font-size: 12pt}",
    ".FontTitle3     {font-family: Arial, Helvetica, sans-serif; font-size: 10pt}",
    ".TableHeaderRow {font-family: Arial, Helvetica, sans-serif; font-size: 10pt; font-weight: bold; background-color: #B2B7CA}",
    ".TableFirstCell {font-family: Arial, Helvetica, sans-serif; font-size: 10pt; background-color: #F0F0F0}",
    ".Table          {font-family: Arial, Helvetica, sans-serif; font-size: 10pt}",
};

const char* const kPaddyStyles[] = {
    ".FontStandard   {font-family: Courier, Courier, sans-serif; font-size: 8pt}",
    ".FontTitle1     {font-family: Arial, Helvetica, sans-serif; font-size: 14pt}",
    ".FontTitle2     {font-family: Arial, Helvetica, sans-serif; font-size: 12pt}",
    ".FontTitle3     {font-family: Arial, Helvetica, sans-serif; font-size: 8pt}",
    ".TableHeaderRow {font-family: Arial, Helvetica, sans-serif; font-size: 8pt; font-weight: bold; background-color: #B2B7CA}",
    ".TableFirstCell {font-family: Arial, Helvetica, sans-serif; font-size: 8pt; background-color: #F0F0F0}",
    ".Table          {font-family: Arial, Helvetica, sans-serif; font-size: 8pt}",
    ".PageBreak      {page-break-after:always}",
};

// The paddy tool's texts come from stored multi-line fields: only a line break at
// the very end survives, as a break of its own.
QString PaddyLineText(const QString& text)
{
    QString kept;
    // Every CR, LF or NUL is dropped unless it is the last character, so "a\r\nb" becomes "ab"
    // while "ab\r" keeps its CR.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool isBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0;
        if (!isBreak || i == text.size() - 1)
            kept += c;
    }
    QString line = TMirandoReport::Escaped(kept).replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    // A kept trailing CR turns into a break of its own, so "ab\r" ends as "ab<BR><BR>"; a trailing
    // LF stays in the text before the final break.
    if (line.endsWith(QLatin1Char('\r')))
        line.replace(line.size() - 1, 1, QStringLiteral("<BR>"));
    else if (line.endsWith(QChar(0)))
        line.chop(1); // a NUL has no place in a page
    return line + QStringLiteral("<BR>");
}

QString RuleRow(int columns, const char* size)
{
    // One cell per visible column, each holding a rule of the given size; GridTable uses size 5 to
    // frame the table and size 1 under the header and before a set-apart last row.
    QString row = QStringLiteral("<TR>");
    for (int i = 0; i < columns; ++i)
        row += QStringLiteral("<TD COLSPAN=\"1\"><HR SIZE=\"") + QLatin1String(size) + QStringLiteral("\" NOSHADE></TD>");
    return row + QStringLiteral("</TR>");
}

QString Cell(const char* tag, int width, const char* attributes, const QString& text)
{
    // An empty text still gets content, so the cell is not left empty.
    const QString content = text.isEmpty() ? QStringLiteral("&nbsp") : TMirandoReport::Escaped(text);
    const QString name = QString::fromLatin1(tag);
    // For example, ("TD", 80, " Align=\"Left\"", "a<b") gives <TD WIDTH=80
    // Align="Left">a&lt;b</TD>.
    return Format("<%s WIDTH=%d%s>%s</%s>", {name, width, QString::fromLatin1(attributes), content, name});
}

} // namespace

QString TMirandoReport::Escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Works on code points from toUcs4, so a surrogate pair becomes one reference: "é" gives
    // "&#233;", and U+1F600 gives "&#128512;". Other characters below 128, quotes and control
    // characters included, pass unchanged.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'&': out += QStringLiteral("&amp;"); break;
        case U'<': out += QStringLiteral("&lt;"); break;
        case U'>': out += QStringLiteral("&gt;"); break;
        default:
            if (c < 128)
                out += QChar(char16_t(c));
            else
                out += Format("&#%d;", {unsigned(c)});
        }
    }
    return out;
}

TMirandoReport::TMirandoReport(const QString& name, const QString& title, TReportStyle style)
    : m_name(name), m_style(style)
{
    m_lines << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>")
            << QStringLiteral("<TITLE>") + Escaped(title) + QStringLiteral("</TITLE>")
            << QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">")
            << QStringLiteral("<STYLE type=\"text/css\">") << QStringLiteral("<!--");
    // Only Paddy picks the Paddy sheet; every other style gets the standard one.
    if (style == TReportStyle::Paddy)
        for (const char* line : kPaddyStyles)
            m_lines << QLatin1String(line);
    else
        for (const char* line : kStandardStyles)
            m_lines << QLatin1String(line);
    m_lines << QStringLiteral("-->") << QStringLiteral("</STYLE>") << QStringLiteral("</HEAD>")
            << QStringLiteral("<BODY CLASS=\"FontStandard\" bgcolor=\"#FFFFFF\" text=\"#000000\">");
}

void TMirandoReport::Title(const QString& text)
{
    m_lines << QStringLiteral("<P class=\"FontTitle1\">") + Escaped(text) + QStringLiteral("</P>");
}

void TMirandoReport::TextLine(const QString& text)
{
    if (m_style == TReportStyle::Paddy) {
        m_lines << PaddyLineText(text);
        return;
    }
    // Blanks become hard spaces so that fixed-width engine text keeps its columns.
    m_lines << Escaped(text).replace(QLatin1Char(' '), QStringLiteral("&nbsp;")) + QStringLiteral("<BR>");
}

void TMirandoReport::GridTable(const TReportTable& grid, bool hasHeader, int border, bool setApartLast)
{
    QList<int> shown; // indexes of the visible columns
    int width = 0;
    // A column with a width of zero or less is hidden, and the table width is the sum of the
    // visible widths: widths {100, 0, 50} show columns 0 and 2 in a table 150 wide.
    for (int c = 0; c < grid.ColumnWidths.size(); ++c)
        if (grid.ColumnWidths[c] > 0) {
            shown << c;
            width += grid.ColumnWidths[c];
        }
    auto cellText = [&](int row, int column) {
        const QStringList& cells = grid.Rows[row];
        // A row shorter than the column list yields empty cells for the columns it lacks.
        return column < cells.size() ? cells[column] : QString();
    };
    m_lines << Format("<TABLE WIDTH=%d BORDER=%d CELLSPACING=0>", {width, border});
    m_lines << RuleRow(int(shown.size()), "5");
    int first = 0;
    // With a header, row 0 is written as TH cells and the body starts at row 1; without one, row 0
    // is an ordinary body row.
    if (hasHeader && !grid.Rows.isEmpty()) {
        QString row = QStringLiteral("<TR CLASS=\"TableHeaderRow\">");
        for (int i = 0; i < shown.size(); ++i)
            row += Cell("TH", grid.ColumnWidths[shown[i]],
                        i == 0 ? " Align=\"Left\" VAlign=\"Top\"" : " Align=\"Right\" VAlign=\"Top\"",
                        cellText(0, shown[i]));
        m_lines << row + QStringLiteral("</TR>");
        m_lines << RuleRow(int(shown.size()), "1");
        first = 1;
    }
    for (int r = first; r < grid.Rows.size(); ++r) {
        // The thin rule goes before the last row: with a header and rows 0 to 2 it comes before
        // row 2, and with a header but only one row no body row is written, so there is no rule
        // either.
        if (setApartLast && r == grid.Rows.size() - 1)
            m_lines << RuleRow(int(shown.size()), "1");
        QString row = QStringLiteral("<TR>");
        for (int i = 0; i < shown.size(); ++i)
            row += Cell("TD", grid.ColumnWidths[shown[i]],
                        i == 0 ? " CLASS=\"TableFirstCell\" Align=\"Left\" VAlign=\"Top\""
                               : " CLASS=\"Table\"          Align=\"Right\" VAlign=\"Top\"",
                        cellText(r, shown[i]));
        m_lines << row + QStringLiteral("</TR>");
    }
    m_lines << RuleRow(int(shown.size()), "5");
    m_lines << QStringLiteral("</TABLE>");
}

QString TMirandoReport::Finish() { return Finish(PrivateTempDir()); }

QString TMirandoReport::Finish(const QString& folder)
{
    // The name is checked on every call, before any line is appended or written.
    if (!IsPlainFileName(m_name))
        throw EInOutError(Format("The report name \"%s\" cannot be used as a file name.", {m_name}));
    // The closing tags are appended only once, so calling Finish again writes the same page.
    if (!m_finished) {
        m_lines << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
        m_finished = true;
    }
    const QString path = QDir(folder).filePath(m_name + QStringLiteral(".htm"));
    // Written aside and renamed into place. The save file would write through a
    // link planted under the report's predictable name: such a link goes first.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        throw EInOutError(Format("Cannot replace the link \"%s\"", {path}));
    // Until commit, the page goes to a temporary file, so a failure leaves an earlier report under
    // this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(Format("Cannot create file \"%s\": %s", {path, file.errorString()}));
    QByteArray bytes;
    // Each line ends in CRLF.
    for (const QString& line : m_lines)
        bytes += line.toLatin1() + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(Format("Cannot write file \"%s\": %s", {path, file.errorString()}));
    // The path is stored only after a successful commit, so Show refuses a report whose save
    // failed.
    m_path = path;
    return path;
}

void TMirandoReport::Show(IShellOpener& opener, IUserInterface& ui) const
{
    Check(!m_path.isEmpty(), QStringLiteral("TMirandoReport.Show: the report has not been saved"));
    // A failure to open the file is shown to the user, not raised.
    if (!opener.OpenFile(m_path))
        ui.ShowError(QStringLiteral("Could not start ") + m_path);
}
