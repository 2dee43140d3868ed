/*
 * Refuses the characters of kRefused in captions at two points: the key filter stops a single
 * typed character before the edit sees it, and the whole-text checks catch anything that arrived
 * another way. HasRefusedCaptionCharacter backs both CheckWholeCaption, which raises, and
 * MarkStoredCaption, which only marks the edit.
 */
#include "GandaCaptions.h"

#include "DACErrors.h"
#include "Format.h"
#include "UserInterface.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

namespace {
const QString kRefused = QStringLiteral(" \",./\\():?<>|*+=;");
}

bool IsRefusedCaptionCharacter(QChar c) { return kRefused.contains(c); }

bool HasRefusedCaptionCharacter(const QString& caption)
{
    for (QChar c : caption)
        if (IsRefusedCaptionCharacter(c))
            return true;
    return false;
}

QString InvalidCaptionText(const QString& caption)
{
    return Format(QStringLiteral("Caption %s contains invalid character(s) %s"),
                  {caption, kRefusedCaptionCharactersText});
}

void CheckWholeCaption(const QString& caption)
{
    if (HasRefusedCaptionCharacter(caption))
        throw EDACStateValueError(InvalidCaptionText(caption));
}

void MarkStoredCaption(QLineEdit* edit, const QString& caption)
{
    // A caption without refused characters clears the tip but leaves the palette as it is.
    if (!HasRefusedCaptionCharacter(caption)) {
        edit->setToolTip(QString());
        return;
    }
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(Qt::red));
    edit->setPalette(palette);
    edit->setToolTip(InvalidCaptionText(caption));
}

TCaptionKeyFilter::TCaptionKeyFilter(QLineEdit* edit, IUserInterface& ui) : QObject(edit), m_ui(ui)
{
    edit->installEventFilter(this);
}

bool TCaptionKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Only a keystroke that produces exactly one character is checked; returning true swallows
        // it, so the edit never inserts it.
        if (text.size() == 1 && IsRefusedCaptionCharacter(text.at(0))) {
            m_ui.ShowError(kInvalidCaptionCharacterText);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
