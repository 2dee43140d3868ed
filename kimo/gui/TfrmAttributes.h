#pragma once
// What the store knows about one attribute: unit, description, bounds, default,
// the model versions that require it and its internal name. Opened by the
// information buttons ("btnInfo" + attribute name); not modal; one per owning
// window, reused from button to button.
#include <QDialog>

class QLabel;
class TAttributeInfo;

// What the window says about one value; every text as shown.
struct TAttributeFacts {
    QString caption;
    QString unit;
    QString description;
    QString minimum;
    QString maximum;
    QString defaultValue;
    QString requiredFor;
    QString internalName;
};

class TfrmAttributes : public QDialog {
public:
    TfrmAttributes(TAttributeInfo& info, const QString& decimalSeparator, QWidget* owner);

    // The window of `owner`, made at its first use.
    static TfrmAttributes& ForOwner(QWidget* owner, TAttributeInfo& info, const QString& decimalSeparator);

    // The attribute named by an information button: its name without the first
    // seven characters.
    void ShowForButton(const QString& buttonName);
    // Fills the window; raises when the store has no such attribute.
    void ShowAttribute(const QString& name);
    // Fills the window for a value that is no attribute of the store (the fraction
    // of a metabolite link).
    void ShowFacts(const TAttributeFacts& facts);

    QString ValueText(const char* label) const;

private:
    TAttributeInfo& m_info;
    QChar m_separator;
    QLabel* m_lblUnit;
    QLabel* m_lblDescription;
    QLabel* m_lblMinimum;
    QLabel* m_lblMaximum;
    QLabel* m_lblDefault;
    QLabel* m_lblRequiredFor;
    QLabel* m_lblInternalName;
};
