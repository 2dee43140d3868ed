/*
 * Keeps two parallel string lists, codes and captions, filled by subclass constructors through
 * AddItem. Every lookup goes through a Check that raises with the class name, the operation and
 * the bad index or code.
 */
#include "TCodeList.h"

#include "Errors.h"
#include "Format.h"

#include <limits>

TCodeList::TCodeList()
{
    // The code is the decimal text of the smallest qint32, so a null integer option finds this
    // entry at index 0.
    AddItem(QString::number(std::numeric_limits<qint32>::min()), QStringLiteral("<no value given>"));
}

void TCodeList::AddItem(const QString& code, const QString& caption)
{
    m_codes << code;
    m_captions << caption;
}

void TCodeList::CheckLists() const
{
    // Reported under the operation name "Create", since subclasses call this at the end of
    // construction.
    Check(m_codes.size() == m_captions.size(),
          Format(QStringLiteral("%s.%s : Number of codes and captions differ"), {className(), "Create"}));
}

void TCodeList::AssertIndex(int index, const char* operation) const
{
    Check(index >= 0 && index < Count(),
          Format(QStringLiteral("%s.%s : Index %d out of range"), {className(), operation, index}));
}

QString TCodeList::ItemCaption(int index) const
{
    AssertIndex(index, "ItemCaption");
    return m_captions[index];
}

QString TCodeList::ItemCode(int index) const
{
    AssertIndex(index, "ItemCode");
    return m_codes[index];
}

int TCodeList::ItemIndexByItemCode(const QString& code) const
{
    // indexOf gives the first match, so with duplicate codes the later entries can never be found
    // by code.
    const int index = int(m_codes.indexOf(code));
    Check(index >= 0, Format(QStringLiteral("%s.%s : Cannot locate itemcode \"%s\""),
                             {className(), "ItemIndexByItemCode", code}));
    return index;
}

// Indexes without its own range check, relying on ItemIndexByItemCode having already checked that
// the code exists.
QString TCodeList::ItemCaptionByItemCode(const QString& code) const { return m_captions[ItemIndexByItemCode(code)]; }
