/*
 * Builds the find window's widgets and wires its buttons, and keeps one lazily made, parentless
 * instance behind a function-local weak pointer. Forward and Backward go through Accept, which
 * puts the text at the top of the history, records the text and direction, and closes the dialog
 * as accepted. The column, case and match getters read the widgets at call time, while
 * SearchText() and Forward() return what the last Accept stored. After ReleaseShared, or any other
 * deletion, the next Shared() call builds a fresh window with an empty history.
 */
#include "TfrmFindInGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The QPointer becomes null as soon as the dialog is destroyed, so Shared() never returns a
// reference to a deleted window.
QPointer<TfrmFindInGrid>& SharedInstance()
{
    // Held weakly: the window belongs to the application's widgets, and a host
    // that ends its application object takes the window with it.
    static QPointer<TfrmFindInGrid> instance;
    return instance;
}
} // namespace

TfrmFindInGrid::TfrmFindInGrid(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFindInGrid"));
    setWindowTitle(QStringLiteral("Find text"));

    m_cbxSearch = new QComboBox(this);
    m_cbxSearch->setObjectName(QStringLiteral("cbxSearchString"));
    m_cbxSearch->setEditable(true);
    // The combo box does not add typed text to its list on Enter; Accept does that itself, at
    // index 0.
    m_cbxSearch->setInsertPolicy(QComboBox::NoInsert);
    m_cbxSearch->setMinimumWidth(260);
    m_cbxLookIn = new QComboBox(this);
    m_cbxLookIn->setObjectName(QStringLiteral("cbxLookIn"));
    m_cbCase = new QCheckBox(this);
    m_cbCase->setObjectName(QStringLiteral("cbCaseSensitive"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Search string:"), m_cbxSearch);
    form->addRow(QStringLiteral("Look in:"), m_cbxLookIn);
    form->addRow(QStringLiteral("Case sensitive:"), m_cbCase);

    auto* match = new QGroupBox(QStringLiteral(" Match "), this);
    match->setObjectName(QStringLiteral("grpMatch"));
    m_rbAnyPart = new QRadioButton(QStringLiteral("Any part of field"), match);
    m_rbAnyPart->setObjectName(QStringLiteral("rbAnyPartOfField"));
    m_rbWhole = new QRadioButton(QStringLiteral("Whole field"), match);
    m_rbWhole->setObjectName(QStringLiteral("rbWholeField"));
    m_rbAnyPart->setChecked(true);
    auto* matchLayout = new QVBoxLayout(match);
    matchLayout->addWidget(m_rbAnyPart);
    matchLayout->addWidget(m_rbWhole);

    m_btnForward = new QPushButton(QStringLiteral("Forward"), this);
    m_btnForward->setObjectName(QStringLiteral("btnForward"));
    // As the dialog's default button, Forward is the one Enter triggers from the search box.
    m_btnForward->setDefault(true);
    m_btnBackward = new QPushButton(QStringLiteral("Backward"), this);
    m_btnBackward->setObjectName(QStringLiteral("btnBackward"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnForward);
    buttons->addWidget(m_btnBackward);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(match);
    layout->addLayout(buttons);

    connect(m_cbxSearch, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
    connect(m_btnForward, &QPushButton::clicked, this, [this] { Accept(true); });
    connect(m_btnBackward, &QPushButton::clicked, this, [this] { Accept(false); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Before any grid supplies titles, "Look in" holds only the all-columns entry, and both
    // direction buttons start disabled because the search box is empty.
    SetColumnTitles({});
    UpdateButtons();
}

TfrmFindInGrid& TfrmFindInGrid::Shared()
{
    QPointer<TfrmFindInGrid>& instance = SharedInstance();
    // Created without a parent, so no widget owns it; it lives until ReleaseShared or another
    // delete.
    if (!instance)
        instance = new TfrmFindInGrid();
    return *instance;
}

// On a null pointer this deletes nothing; otherwise the QPointer clears itself when the dialog is
// destroyed.
void TfrmFindInGrid::ReleaseShared() { delete SharedInstance().data(); }

void TfrmFindInGrid::SetColumnTitles(const QStringList& titles)
{
    m_cbxLookIn->clear();
    m_cbxLookIn->addItem(AllColumnsText());
    m_cbxLookIn->addItems(titles);
    m_cbxLookIn->setCurrentIndex(0);
}

// Index 0 is the all-columns entry, and -1 (an empty box) also counts as all columns.
bool TfrmFindInGrid::AllColumns() const { return m_cbxLookIn->currentIndex() <= 0; }
// When AllColumns() is true, this returns the "<all columns>" text rather than a column's title.
QString TfrmFindInGrid::ColumnTitle() const { return m_cbxLookIn->currentText(); }
bool TfrmFindInGrid::CaseSensitive() const { return m_cbCase->isChecked(); }
bool TfrmFindInGrid::WholeField() const { return m_rbWhole->isChecked(); }

QStringList TfrmFindInGrid::History() const
{
    QStringList history;
    for (int i = 0; i < m_cbxSearch->count(); ++i)
        history << m_cbxSearch->itemText(i);
    return history;
}

void TfrmFindInGrid::UpdateButtons()
{
    // Text of only spaces counts as empty and keeps both direction buttons disabled.
    const bool any = !m_cbxSearch->currentText().trimmed().isEmpty();
    m_btnForward->setEnabled(any);
    m_btnBackward->setEnabled(any);
}

void TfrmFindInGrid::Accept(bool forward)
{
    const QString text = m_cbxSearch->currentText();
    if (text.trimmed().isEmpty())
        return;
    // Only a repeat of the newest entry is skipped, so older duplicates remain; with history
    // ["b","a"], searching "a" gives ["a","b","a"].
    if (m_cbxSearch->count() == 0 || m_cbxSearch->itemText(0) != text) {
        m_cbxSearch->insertItem(0, text);
        m_cbxSearch->setCurrentIndex(0);
    }
    // Stored before accept() so the values are in place when exec() returns; the text is stored
    // untrimmed.
    m_forward = forward;
    m_searchText = text;
    accept();
}
