/*
 * Edits one substance's metabolite links on three tab pages, one per entry of
 * MetaboliteCompartmentPages. Each page has its own link list, filtered to the parent substance
 * and that compartment, plus a grid, a navigator and a connector that moves values between the
 * selected link and the edit controls through PopulateRow and Interchange. No data is loaded until
 * the window is first shown: FirstActivation opens the substances, fills each page's combo and
 * then loads every page. Changing page, closing, copying and refreshing all save the current row
 * through SavePage first, and a refusal stops them. Losing the focus with unsaved changes pulls it
 * back with a warning; otherwise the panel stays disabled until the window is active again.
 */
#include "TfrmMetabolites.h"

#include "TDACGUIConnector.h"
#include "TfrmAttributes.h"
#include "TfrmFindInGrid.h"
#include "TfrmMainNavigator.h"

#include "TAttributeInfo.h"

#include "DACErrors.h"
#include "DACValues.h"
#include "Format.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using S = SubstancesTable;
using M = MetabolitesTable;

namespace {

// The fraction is a column of the links, not an attribute of the store, so its
// information is the window's own.
TAttributeFacts FractionFacts()
{
    // Built anew on each click of a page's info button and shown in the shared attributes window.
    return {QStringLiteral("Fraction transformed"),
            QStringLiteral("mol.mol-1"),
            QStringLiteral("Fraction of the parent substance that is transformed into this metabolite in this "
                           "compartment. It must be larger than zero; a fraction above 1, or fractions of all "
                           "metabolites adding up to more than 1, are accepted with a warning."),
            QStringLiteral("0 (not included)"),
            DacNullText(),
            DacNullText(),
            QStringLiteral("every metabolite"),
            QStringLiteral("FRAPRTDAU")};
}

} // namespace

// Each page is held on the heap so that the references BuildPage's lambdas capture stay valid
// after the unique_ptr moves into m_pageData.
struct TfrmMetabolites::TPage {
    // Points into the static page table, so it lives as long as the program.
    const TCompartmentPage* def = nullptr;
    // The connector's object list, restricted to the parent substance and this page's compartment.
    TdcMetabolites links;
    std::unique_ptr<TDACGUIConnector> connector;
    DacGrid* grid = nullptr;
    TKimoNavigator* navigator = nullptr;
    QComboBox* cbxMetabolite = nullptr;
    QLineEdit* edtFraction = nullptr;
    // Appended to every control name of the page, for example "grdMetabolites" + "Soil", so each
    // page's controls have their own names.
    QString suffix;
};

TfrmMetabolites::TfrmMetabolites(const QString& parentGUID, IUserInterface& ui, QChar decimalSeparator,
                                 QWidget* parent)
    : QDialog(parent), m_parentGUID(parentGUID), m_ui(ui), m_separator(decimalSeparator)
{
    // A GUID of only blanks counts as empty.
    DAC_ASSERT(!parentGUID.trimmed().isEmpty(), QStringLiteral("FParentGUID cannot be empty"));
    setObjectName(QStringLiteral("frmMetabolites"));
    auto* layout = new QVBoxLayout(this);
    m_panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(m_panel);
    m_pages->setObjectName(QStringLiteral("pgcMetabolites"));
    panelLayout->addWidget(m_pages);
    layout->addWidget(m_panel);
    // Fills m_pageData in index order; the tabs are added here, before currentChanged is
    // connected, so adding them never reaches PageChanged.
    for (int i = 0; i < kPageCount; ++i)
        BuildPage(i);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
    // The page titles are long; they are shown whole and the window is made wide
    // enough for all three.
    m_pages->tabBar()->setElideMode(Qt::ElideNone);
    m_pages->tabBar()->setExpanding(false);
    const int margins = layout->contentsMargins().left() + layout->contentsMargins().right();
    // Width is the larger of 680 and the tab bar's width plus the side margins plus 8; for
    // example, a 750 px tab bar with 9 px margins gives 776. Height is always 480.
    resize(std::max(680, m_pages->tabBar()->sizeHint().width() + margins + 8), 480);
}

TfrmMetabolites::~TfrmMetabolites()
{
    // Stops every connector before the pages and their link lists are destroyed with m_pageData.
    for (auto& page : m_pageData)
        page->connector->Stop();
}

// `page` must be 0 to kPageCount - 1; the index is not checked.
TDACGUIConnector& TfrmMetabolites::Connector(int page) const { return *m_pageData[std::size_t(page)]->connector; }
TdcMetabolites& TfrmMetabolites::Links(int page) const { return m_pageData[std::size_t(page)]->links; }

void TfrmMetabolites::BuildPage(int index)
{
    auto page = std::make_unique<TPage>();
    TPage& p = *page;
    // `index` selects the matching row of the page table, so it must be below that table's size of
    // three.
    p.def = &MetaboliteCompartmentPages()[std::size_t(index)];
    p.suffix = QString::fromLatin1(p.def->suffix);
    p.connector = std::make_unique<TDACGUIConnector>(QString::fromLatin1(p.def->itemName), m_ui);
    p.connector->SetDecimalSeparator(m_separator);

    auto* tab = new QWidget(m_pages);
    tab->setObjectName(QStringLiteral("tsMetabolites") + p.suffix);
    auto* tabLayout = new QVBoxLayout(tab);

    auto* browse = new QGroupBox(QString::fromLatin1(p.def->browseCaption), tab);
    auto* browseLayout = new QVBoxLayout(browse);
    p.grid = new DacGrid(browse);
    p.grid->setObjectName(QStringLiteral("grdMetabolites") + p.suffix);
    p.connector->SetGrid(p.grid);
    p.navigator = new TKimoNavigator(m_ui, p.suffix, browse);
    // Every navigator lambda captures the connector or the page by reference; both stay valid
    // because the TPage is heap-allocated.
    TDACGUIConnector& connector = *p.connector;
    p.navigator->AddButton(TNavButton::Delete, [&connector] { connector.DeleteSelectedRow(true); });
    p.navigator->AddButton(TNavButton::Insert, [&connector] { connector.InsertRow(); });
    // The Save button passes false for `ask`, so it saves without a question.
    p.navigator->AddButton(TNavButton::Save, [this, &p] { SavePage(p, false); });
    p.navigator->AddButton(TNavButton::Cancel, [&connector] { connector.CancelChangesSelectedRow(true); });
    p.navigator->AddButton(TNavButton::First, [&connector] { connector.GotoFirstRow(); });
    p.navigator->AddButton(TNavButton::Last, [&connector] { connector.GotoLastRow(); });
    p.navigator->AddButton(TNavButton::Copy, [this, &p] { CopyLink(p); });
    // The popup menu's refresh reloads the page only after any pending change has been saved.
    p.navigator->AttachPopupMenu(connector, [this, &p] { Refresh(p); });
    browseLayout->addWidget(p.navigator);
    browseLayout->addWidget(p.grid);
    tabLayout->addWidget(browse, 1);

    auto* edit = new QGroupBox(QString::fromLatin1(p.def->editCaption), tab);
    auto* form = new QFormLayout(edit);
    p.cbxMetabolite = new QComboBox(edit);
    p.cbxMetabolite->setObjectName(QStringLiteral("cbxMetabolite") + p.suffix);
    p.edtFraction = new QLineEdit(edit);
    p.edtFraction->setObjectName(QStringLiteral("edtFraction") + p.suffix);
    InstallNoValueFiller(p.edtFraction);
    auto* info = new QToolButton(edit);
    info->setObjectName(QStringLiteral("btnInfoFraPrtDau") + p.suffix);
    info->setText(QStringLiteral("i"));
    info->setToolTip(QStringLiteral("Show information about the fraction transformed"));
    // Opens the attributes window that belongs to this dialog, showing the fraction's facts, and
    // brings it to the front.
    connect(info, &QToolButton::clicked, this, [this, &p] {
        p.navigator->Guard([this] {
            TfrmAttributes& window =
                TfrmAttributes::ForOwner(this, TAttributeInfo::GetSingleton(), QString(m_separator));
            window.ShowFacts(FractionFacts());
            window.show();
            window.raise();
        });
    });
    auto* fraction = new QHBoxLayout;
    fraction->addWidget(p.edtFraction);
    fraction->addWidget(info);
    form->addRow(KIMO_METABOLITE_LABEL, p.cbxMetabolite);
    form->addRow(KIMO_FRACTION_LABEL, fraction);
    tabLayout->addWidget(edit);

    p.connector->SetObjectList(&p.links);
    p.connector->SetInitGridSetter([&p] {
        // Column 0 gets no heading; row 0 holds the headings of the metabolite and fraction
        // columns.
        p.grid->SetColCount(3);
        p.grid->SetCells(1, 0, QStringLiteral("Metabolite"));
        p.grid->SetCells(2, 0, QStringLiteral("Fraction transformed"));
        p.grid->SetColWidth(1, 250);
        p.grid->SetColWidth(2, 150);
    });
    p.connector->SetPopulateGridRow([this, &p](int row, TDACDatabaseClassItem* item) { PopulateRow(p, row, item); });
    p.connector->SetObjectControlsInterchange(
        [this, &p](int direction, TDACDatabaseClassItem* item) { Interchange(p, direction, item); });
    p.connector->OnActionStatusChanged = [&p](const TActionStatus& status) { p.navigator->ShowActionStatus(status); };
    p.connector->AttachControl(p.edtFraction);
    p.connector->AttachControl(p.cbxMetabolite);

    // The filters limit the list to this parent and compartment, and the defaults give inserted
    // links the same parent and compartment.
    p.links.SetParentFilter(m_parentGUID);
    p.links.SetCompartmentFilter(p.def->compartmentID);
    p.links.SetDefaultParentGUID(m_parentGUID);
    p.links.SetDefaultCompartmentID(p.def->compartmentID);

    m_pages->addTab(tab, QString::fromLatin1(p.def->tabText));
    // From here on, `index` addresses this page in Connector, Links and the page-changing code.
    m_pageData[std::size_t(index)] = std::move(page);
}

void TfrmMetabolites::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show loads data; later shows, for example after the window was hidden, keep
    // the current state.
    if (m_activated)
        return;
    m_activated = true;
    m_pageData[0]->navigator->Guard([this] { FirstActivation(); });
}

void TfrmMetabolites::FirstActivation()
{
    // Page 0 is already m_shownPage, so PageChanged ignores this call.
    m_pages->setCurrentIndex(0);
    m_substances.Open();
    // Moves to the parent substance so that Item() returns it.
    m_substances.LocateByItemID(m_parentGUID, true);
    const TdciSubstances* parent = m_substances.Item();
    // Each page's list takes this lock state in LoadPage.
    m_parentLocked = parent->IsLocked();
    setWindowTitle(Format(QStringLiteral("Metabolite(s) of substance : %s (%s)"),
                          {parent->get<S::SubstanceCode>(), parent->get<S::Name>()}));
    for (auto& page : m_pageData) {
        // Keeps the combo's change signals quiet while it is cleared and refilled.
        const QSignalBlocker quiet(page->cbxMetabolite);
        page->cbxMetabolite->clear();
        for (int i = 0; i < m_substances.Count(); ++i) {
            const TdciSubstances* substance = m_substances.ItemAt(i);
            // The parent substance is left out of its own metabolite choices.
            if (substance->ItemID() == m_parentGUID)
                continue;
            // The item data is the substance GUID: Interchange looks it up with findData and
            // stores currentData.
            page->cbxMetabolite->addItem(SubstanceText(substance->ItemID()), substance->ItemID());
        }
    }
    // Pages are loaded only after the combos are filled, because rows and controls look up
    // substances by GUID.
    for (auto& page : m_pageData)
        LoadPage(*page);
    m_pageData[0]->grid->setFocus();
}

QString TfrmMetabolites::SubstanceText(const QString& guid) const
{
    for (int i = 0; i < m_substances.Count(); ++i) {
        const TdciSubstances* substance = m_substances.ItemAt(i);
        if (substance->ItemID() == guid)
            return Format(QStringLiteral("%s (%s)"), {substance->get<S::SubstanceCode>(), substance->get<S::Name>()});
    }
    // A link edited outside the plug-in can name a substance that is gone.
    return QStringLiteral("<unknown substance>");
}

void TfrmMetabolites::LoadPage(TPage& page)
{
    // The selected link's ID is kept across the reload; when the connector is stopped or nothing
    // is selected, Start receives an empty ID.
    const QString selected =
        page.connector->State() != TDACGUIConnector::csStopped && page.connector->SelectedObject()
            ? page.connector->SelectedObject()->ItemID()
            : QString();
    page.connector->Stop();
    if (page.links.IsOpen())
        page.links.Close();
    // The lock is set before Open so that the reopened links take it.
    page.links.SetLocked(m_parentLocked);
    page.links.Open();
    page.connector->Start(selected);
}

void TfrmMetabolites::PopulateRow(TPage& page, int row, TDACDatabaseClassItem* item)
{
    const auto* link = static_cast<const TdciMetabolites*>(item);
    const QString metabolite = link->get<M::MetaboliteGuid>();
    // A blank GUID, as on a fresh copy, shows an empty cell; a GUID of a substance that is gone
    // shows "<unknown substance>".
    page.grid->SetCells(1, row, metabolite.trimmed().isEmpty() ? QString() : SubstanceText(metabolite));
    page.grid->SetCells(2, row, FloatFieldText(link->get<M::FraPrtDau>(), m_separator));
}

void TfrmMetabolites::Interchange(TPage& page, int direction, TDACDatabaseClassItem* item)
{
    auto* link = static_cast<TdciMetabolites*>(item);
    // Controls to link: a missing or read-only link is left untouched.
    if (direction == icControlsToObject) {
        if (!link || !link->CanEdit())
            return;
        link->set<M::FraPrtDau>(page.connector->ReadFloat(page.edtFraction, TDACGUIConnector::EnabledColor()));
        // A chosen metabolite is stored at once.
        if (page.cbxMetabolite->currentIndex() >= 0)
            link->set<M::MetaboliteGuid>(page.cbxMetabolite->currentData().toString());
        return;
    }
    // Setting the combo from the link must not emit change signals back.
    const QSignalBlocker quietCombo(page.cbxMetabolite);
    // With no link, both controls are emptied and disabled.
    if (!link) {
        page.connector->SetTEdit(page.edtFraction, QString(), false);
        page.cbxMetabolite->setCurrentIndex(-1);
        page.connector->SetTComboBox(page.cbxMetabolite, false);
        return;
    }
    const bool editable = link->CanEdit();
    page.connector->SetTEdit(page.edtFraction, FloatFieldText(link->get<M::FraPrtDau>(), m_separator), editable);
    // findData returns -1 for a GUID that is not in the combo (blank, the parent, or a removed
    // substance), so no entry is shown.
    page.cbxMetabolite->setCurrentIndex(page.cbxMetabolite->findData(link->get<M::MetaboliteGuid>()));
    page.connector->SetTComboBox(page.cbxMetabolite, editable);
}

bool TfrmMetabolites::PageUnsaved(const TPage& page) const
{
    // A stopped connector counts as having no selected row.
    const TDACDatabaseClassItem* link =
        page.connector->State() == TDACGUIConnector::csStopped ? nullptr : page.connector->SelectedObject();
    return link && (link->ItemState() == isEdited || link->ItemState() == isInserted);
}

bool TfrmMetabolites::AnyUnsaved() const
{
    for (const auto& page : m_pageData)
        if (PageUnsaved(*page))
            return true;
    return false;
}

bool TfrmMetabolites::SavePage(TPage& page, bool ask)
{
    if (!PageUnsaved(page))
        return true;
    // The ID is taken before saving so the stored link can be found in the list again afterwards.
    const QString linkId = page.connector->SelectedObject()->ItemID();
    // A save that leaves the row edited or inserted also counts as a failure.
    if (!page.connector->SaveSelectedRow(ask) || PageUnsaved(page))
        return false;
    // "No" drops a new link altogether: only a link that was stored is looked at.
    const TdciMetabolites* saved = nullptr;
    QList<double> fractions;
    // All of the compartment's fractions are gathered, null ones included; MetaboliteSaveWarnings
    // skips nulls in the sum but counts them in the size.
    for (int i = 0; i < page.links.Count(); ++i) {
        const TdciMetabolites* item = page.links.ItemAt(i);
        fractions << item->get<M::FraPrtDau>();
        if (item->ItemID() == linkId)
            saved = item;
    }
    // The link is no longer in the list: nothing to warn about, and the save still counts as done.
    if (!saved)
        return true;
    for (const QString& warning : MetaboliteSaveWarnings(saved->get<M::FraPrtDau>(), fractions))
        m_ui.ShowWarning(warning);
    return true;
}

void TfrmMetabolites::CopyLink(TPage& page)
{
    // The row is saved first, with a question, and a refusal cancels the copy.
    if (!SavePage(page, true))
        return;
    auto* link = static_cast<TdciMetabolites*>(page.connector->SelectedObject());
    if (!link)
        return;
    // The connector is stopped while the list gains the copy, then restarted with the copy
    // selected.
    page.connector->Stop();
    TdciMetabolites* copy = link->Copy(false, false);
    // The copy's metabolite is cleared, and the note asks the user to choose one.
    copy->set<M::MetaboliteGuid>(QString());
    page.connector->Start(copy->ItemID());
    m_ui.ShowWarning(MetaboliteCopyNote(KIMO_METABOLITE_LABEL));
}

void TfrmMetabolites::Refresh(TPage& page)
{
    // The page is reloaded only when nothing unsaved was left or the save succeeded.
    if (SavePage(page, true))
        LoadPage(page);
}

void TfrmMetabolites::PageChanged(int index)
{
    // m_changingPage stops the currentChanged that the tab reset below emits from running this
    // method again.
    if (m_changingPage || index == m_shownPage)
        return;
    bool saved = false;
    // `saved` starts false, so unless the save runs and succeeds, the tab goes back to the shown
    // page; the Guard of page 0's navigator is used whatever the page.
    m_pageData[0]->navigator->Guard([&] { saved = SavePage(*m_pageData[std::size_t(m_shownPage)], true); });
    if (!saved) {
        m_changingPage = true;
        m_pages->setCurrentIndex(m_shownPage);
        m_changingPage = false;
        return;
    }
    m_shownPage = index;
}

void TfrmMetabolites::reject()
{
    bool saved = true;
    // Pages are saved in order 0 to 2 and the loop stops at the first refusal; later pages are
    // then not asked.
    m_pageData[0]->navigator->Guard([&] {
        for (int i = 0; i < kPageCount && saved; ++i)
            saved = SavePage(*m_pageData[std::size_t(i)], true);
    });
    if (saved)
        QDialog::reject();
}

bool TfrmMetabolites::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && m_activated && !m_pullingFocus) {
        // Our own message boxes and dialogs take the focus for a while: that is no
        // leaving, and telling about it again from inside the message would loop.
        const QWidget* active = QApplication::activeWindow();
        // A window parented under this dialog, such as its message boxes or attributes window,
        // does not count as leaving.
        const bool ownChild = active && active != this && isAncestorOf(active);
        if (!ownChild && AnyUnsaved()) {
            m_pullingFocus = true;
            activateWindow();
            m_ui.ShowWarning(KIMO_METABOLITES_UNSAVED);
            m_pullingFocus = false;
        } else if (!ownChild) {
            // While another application window is active and nothing is unsaved, the panel is
            // disabled; WindowActivate enables it again.
            m_panel->setEnabled(false);
        }
    } else if (event->type() == QEvent::WindowActivate) {
        m_panel->setEnabled(true);
    }
    return QDialog::event(event);
}
