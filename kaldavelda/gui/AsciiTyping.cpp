/*
 * Keeps only characters up to code 127 and rewrites the edit only when something was dropped.
 */
#include "AsciiTyping.h"

#include <QLineEdit>

#include <algorithm>

bool DropNonAsciiTyped(QLineEdit* edit, const QString& text)
{
    QString kept;
    for (QChar c : text)
        if (c.unicode() <= 127)
            kept += c;
    if (kept == text)
        return false;
    const int caret = edit->cursorPosition();
    edit->setText(kept);
    edit->setModified(true);
    edit->setCursorPosition(std::max(0, caret - 1));
    return true;
}
