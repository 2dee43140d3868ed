/*
 * Writes and reads the quoted, separator-joined list text. ListTextJoin quotes only the items that
 * need it and doubles their inner quotes. ListTextSplit walks the text with one cursor, taking a
 * quoted or bare item and then at most one separator. The writer quotes any item holding a
 * character up to the blank, and the reader ends a bare item at such a character.
 */
#include "ListText.h"

namespace {

// Blanks and control characters; QChar values are unsigned, so letters beyond
// ASCII never count as control characters.
bool IsBlankOrControl(QChar c) { return c.unicode() != 0 && c.unicode() <= ' '; }

bool NeedsQuotes(const QString& item, QChar separator)
{
    for (QChar c : item)
        if (c.unicode() <= ' ' || c == QLatin1Char('"') || c == separator)
            return true;
    return false;
}

} // namespace

QString ListTextJoin(const QStringList& items, QChar separator)
{
    // Without this case a single empty item would join to the empty text, which splits back into
    // no items at all.
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    // Reserves one separator and two quotes per item; doubled inner quotes can still grow the
    // buffer.
    qsizetype size = items.size();
    for (const QString& item : items)
        size += item.size() + 2;
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += separator;
        const QString& item = items[i];
        if (!NeedsQuotes(item, separator)) {
            text += item;
            continue;
        }
        text += QLatin1Char('"');
        // Each inner quote is written twice, so a"b is written as "a""b" between quotes.
        for (QChar c : item) {
            if (c == QLatin1Char('"'))
                text += QLatin1Char('"');
            text += c;
        }
        text += QLatin1Char('"');
    }
    return text;
}

QStringList ListTextSplit(const QString& text, QChar separator)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        while (p < n && IsBlankOrControl(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QString item;
        if (text[p] == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (text[p] == QLatin1Char('"')) {
                    // A doubled quote inside a quoted item stands for one quote, and a lone quote
                    // closes the item. A quoted item with no closing quote takes the rest of the
                    // text.
                    if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            // A bare item also stops at a blank, so "a b" splits into "a" and "b".
            while (p < n && text[p].unicode() > ' ' && text[p] != separator)
                ++p;
            item = text.mid(start, p - start);
        }
        items << item;
        skipBlanks();
        // A separator that ends the text adds the trailing empty item. This is how ["a", ""],
        // joined as "a;", reads back as two items.
        if (p < n && text[p] == separator) {
            if (p + 1 == n)
                items << QString();
            ++p;
            skipBlanks();
        }
    }
    return items;
}
