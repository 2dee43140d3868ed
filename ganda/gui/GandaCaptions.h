#pragma once
// Captions of assessments, projects and schemes end up in file names (run
// scripts, reports), so a few characters are refused in them: a typed one at the
// key, and any way in (pasting, dropping, a stored caption) when the whole text
// is checked.
#include <QObject>
#include <QString>

class IUserInterface;
class QLineEdit;

bool IsRefusedCaptionCharacter(QChar c);
bool HasRefusedCaptionCharacter(const QString& caption);

// The refused characters as the messages name them.
inline const QString kRefusedCaptionCharactersText = QStringLiteral("(<space> , . / \\ ( ) : ? \" < > | *)");
// The message for a refused keystroke.
inline const QString kInvalidCaptionCharacterText = QStringLiteral("invalid character ") + kRefusedCaptionCharactersText;
// "Caption X contains invalid character(s) (...)".
QString InvalidCaptionText(const QString& caption);

// Raises EDACStateValueError with InvalidCaptionText when the caption holds a
// refused character.
void CheckWholeCaption(const QString& caption);

// Takes an edited caption into the item. With a refused character the item's
// caption is emptied (so the edit shows it empty) and the whole-caption error is
// raised.
template <class Item>
void TakeCaption(Item& item, const QString& caption)
{
    using Table = typename Item::Table;
    if (HasRefusedCaptionCharacter(caption)) {
        item.template set<Table::Caption>(QString());
        CheckWholeCaption(caption);
    }
    item.template set<Table::Caption>(caption);
}

// A caption as stored may hold refused characters (written by an older program
// or another tool): the edit showing it is marked, and says why in its tip, until
// the caption is mended.
void MarkStoredCaption(QLineEdit* edit, const QString& caption);

// Refuses refused characters as they are typed into one edit, telling the user.
class TCaptionKeyFilter : public QObject {
public:
    TCaptionKeyFilter(QLineEdit* edit, IUserInterface& ui);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IUserInterface& m_ui;
};
