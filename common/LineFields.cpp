/*
 * Splits one line into at most MaxFields fields and hands them out by number counted from 1.
 * SeparatorFromText turns the separator text a user configured into the QChar the constructor
 * takes. Split replaces the fields held before, so Count, Field and Fields describe only the line
 * split last.
 */
#include "LineFields.h"

#include "Errors.h"
#include "Format.h"

TLineFields::TLineFields(QChar separator) : m_separator(separator) {}

QChar TLineFields::SeparatorFromText(const QString& text)
{
    if (text.size() == 1)
        return text.at(0);
    if (text.size() == 2 && text.at(0) == QLatin1Char('^')) {
        // The caret form maps '@' through '_' to codes 0 to 31 by subtracting '@': "^I" gives 0x49
        // - 0x40 = 9, a tab, and toUpper lets "^i" work the same.
        const char16_t letter = text.at(1).toUpper().unicode();
        if (letter >= u'@' && letter <= u'_')
            return QChar(char16_t(letter - u'@'));
    }
    throw EConvertError(Format("'%s' is not a valid field separator", {text}));
}

void TLineFields::Split(const QString& line)
{
    m_fields.clear();
    const qsizetype n = line.size();
    // Blank mode skips leading and repeated blanks, so "  a  b" gives two fields and a line of
    // blanks gives none.
    if (m_separator == QLatin1Char(' ')) {
        qsizetype i = 0;
        while (i < n && m_fields.size() < MaxFields) {
            while (i < n && line.at(i) == QLatin1Char(' '))
                ++i;
            if (i >= n)
                break;
            const qsizetype start = i;
            while (i < n && line.at(i) != QLatin1Char(' '))
                ++i;
            m_fields << line.mid(start, i - start);
        }
        return;
    }
    // An empty line yields no fields rather than one empty field.
    if (line.isEmpty())
        return;
    qsizetype start = 0;
    // Every separator ends a field, so "a;;b;" gives "a", "", "b" and "". Once MaxFields fields
    // are taken, the rest of the line is dropped.
    while (m_fields.size() < MaxFields) {
        const qsizetype sep = line.indexOf(m_separator, start);
        if (sep < 0) {
            m_fields << line.mid(start);
            break;
        }
        m_fields << line.mid(start, sep - start);
        start = sep + 1;
    }
}

QString TLineFields::Field(int n) const
{
    if (n < 1 || n > m_fields.size())
        return {};
    return m_fields.at(n - 1);
}

QStringList SplitLineFields(const QString& line)
{
    TLineFields fields;
    fields.Split(line);
    return fields.Fields();
}
