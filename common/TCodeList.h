#pragma once
// A fixed list of option codes with their captions, as option controls and
// reports show them. Entry 0 of every list is "<no value given>" with the decimal
// text of the null integer as its code, so a null option has a caption too.
#include <QString>
#include <QStringList>

class TCodeList {
public:
    virtual ~TCodeList() = default;

    virtual QString className() const { return QStringLiteral("TCodeList"); }

    int Count() const { return int(m_codes.size()); }
    // Both assert a valid index.
    QString ItemCaption(int index) const;
    QString ItemCode(int index) const;
    // The index of a code; asserts that the code is in the list.
    int ItemIndexByItemCode(const QString& code) const;
    QString ItemCaptionByItemCode(const QString& code) const;
    bool HasItemCode(const QString& code) const { return m_codes.contains(code); }

protected:
    // Entry 0 first; the subclass then adds its own and calls CheckLists.
    TCodeList();
    void AddItem(const QString& code, const QString& caption);
    // Asserts that the two lists are in step.
    void CheckLists() const;
    void AssertIndex(int index, const char* operation) const;

private:
    QStringList m_captions;
    QStringList m_codes;
};
