/*
 * Builds a non-modal information window of plain-text rows, one window per owner through ForOwner.
 * ShowAttribute reads an attribute record from the store, turns its numbers into text with the
 * decimal separator fixed at construction and passes every text to ShowFacts. ShowFacts writes the
 * texts into the labels and fits the window to them.
 */
#include "TfrmAttributes.h"

#include "TAttributeInfo.h"
#include "TfrmMainNavigator.h"

#include "DACErrors.h"
#include "DACValues.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAttributes::TfrmAttributes(TAttributeInfo& info, const QString& decimalSeparator, QWidget* owner)
    : QDialog(owner), m_info(info),
      m_separator(decimalSeparator.isEmpty() ? QLatin1Char('.') : decimalSeparator.front())
{
    setObjectName(QStringLiteral("frmAttributes"));
    setModal(false);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    const auto row = [&](const char* name, const char* caption) {
        auto* value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(name));
        value->setWordWrap(true);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The minimum width combined with word wrap makes long descriptions wrap instead of
        // widening the window indefinitely.
        value->setMinimumWidth(320);
        form->addRow(QString::fromLatin1(caption), value);
        return value;
    };
    m_lblUnit = row("lblUnit", "Unit:");
    m_lblDescription = row("lblDescription", "Description:");
    m_lblMinimum = row("lblMinimum", "Minimum value:");
    m_lblMaximum = row("lblMaximum", "Maximum value:");
    m_lblDefault = row("lblDefault", "Default value:");
    m_lblRequiredFor = row("lblRequiredFor", "Required for:");
    m_lblInternalName = row("lblInternalName", "Internal name:");
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // close only hides the window, so ForOwner finds it again for the next button.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);
}

TfrmAttributes& TfrmAttributes::ForOwner(QWidget* owner, TAttributeInfo& info, const QString& decimalSeparator)
{
    // The constructor sets this object name and makes the owner the parent, so a direct child by
    // that name is the owner's window. A new one is owned by the owner through Qt's parent link.
    if (auto* existing = owner->findChild<TfrmAttributes*>(QStringLiteral("frmAttributes"),
                                                            Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TfrmAttributes(info, decimalSeparator, owner);
}

// "btnInfo" has seven characters, so "btnInfoHalfLife" shows the attribute "HalfLife".
void TfrmAttributes::ShowForButton(const QString& buttonName) { ShowAttribute(buttonName.mid(7)); }

void TfrmAttributes::ShowAttribute(const QString& name)
{
    // An unknown name raises a DacError that carries that name.
    const TdciAttributes* attribute = m_info.AttributeByName(name);
    if (!attribute)
        throw DacError(DacMessage(QStringLiteral("TfrmAttributes"), QStringLiteral("ShowAttribute"),
                                  Format(QStringLiteral("Cannot locate attribute \"%s\""), {name})));
    using A = AttributesTable;
    // The values follow the field order of TAttributeFacts; the internal name reads, for example,
    // "HalfLife (id=12)".
    ShowFacts({attribute->get<A::Caption>(), attribute->get<A::UnitText>(), attribute->get<A::Description>(),
               FloatFieldText(attribute->get<A::MinValue>(), m_separator),
               FloatFieldText(attribute->get<A::MaxValue>(), m_separator),
               FloatFieldText(attribute->get<A::DefaultValue>(), m_separator),
               m_info.RequiredForText(attribute->get<A::Name>()),
               Format(QStringLiteral("%s (id=%d)"), {attribute->get<A::Name>(), attribute->get<A::AttributeId>()})});
}

void TfrmAttributes::ShowFacts(const TAttributeFacts& facts)
{
    setWindowTitle(Format(QStringLiteral("Information on \"%s\""), {facts.caption}));
    m_lblUnit->setText(facts.unit);
    m_lblDescription->setText(facts.description);
    m_lblMinimum->setText(facts.minimum);
    m_lblMaximum->setText(facts.maximum);
    m_lblDefault->setText(facts.defaultValue);
    m_lblRequiredFor->setText(facts.requiredFor);
    m_lblInternalName->setText(facts.internalName);
    // A fixed-size window fitted to what it now says.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(sizeHint());
}

// Same lookup as in the about window: a value label by object name, or an empty string.
QString TfrmAttributes::ValueText(const char* label) const
{
    const auto* value = findChild<QLabel*>(QString::fromLatin1(label));
    return value ? value->text() : QString();
}
