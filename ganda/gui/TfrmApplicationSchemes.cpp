/*
 * A dialog for editing application schemes in the upper grid and each scheme's applications in the
 * lower grid. Each grid is bound through its own TDACGUIConnector to an object list, edit controls
 * and a navigator. Showing a scheme builds a fresh applications list filtered by that scheme's ID.
 * A pending application change is settled before leaving the scheme row, before most scheme
 * navigator actions and before closing. Every change to applications first passes doAllowChanges,
 * which asks once per scheme about the assessments depending on it and may invalidate their
 * results. The type list and the schemes are loaded on the first show, not in the constructor.
 */
#include "TfrmApplicationSchemes.h"

#include "DacGrid.h"
#include "Errors.h"
#include "Format.h"
#include "GandaCaptions.h"
#include "GandaWindowParts.h"
#include "ScreenFit.h"
#include "TDACGUIConnector.h"
#include "TDayMonthSelector.h"
#include "TGandaServices.h"
#include "TSubstanceCheck.h"
#include "TfrmInceptions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

using S = ApplicationSchemesTable;
using AP = ApplicationsTable;

namespace {

// Columns of grdApplications; acCount is the column count, so a new column goes before it.
// acItemID gets no title from the grid setter.
enum TApplicationColumn { acItemID, acType, acSort, acDate, acDosage, acSprayDrift, acCount };

// The only application type whose parameter this window knows: the intercepted
// fraction of a spray on the crop.
constexpr qint32 kCropSprayType = 1;

const QString kChangeThisText =
    QStringLiteral("If you changes this applicationscheme the results of this assessment will be invalid. Continue?");
const QString kChangeOthersText = QStringLiteral("This applicationscheme is also used in other assessments. Continue?");
const QString kChangeOthersResultsText = QStringLiteral(
    "This applicationscheme is also used in other assessments. Results of these assessments will be invalid. "
    "Continue?");

// Example: 5 March gives "05-" followed by EnglishMonthShort(3); the year is dropped, and an
// invalid date gives an empty text.
QString DayMonthText(const QDateTime& date)
{
    return date.isValid() ? Format(QStringLiteral("%.2d-%s"), {date.date().day(), EnglishMonthShort(date.date().month())})
                          : QString();
}

} // namespace

// m_loadedScheme starts as null, so SchemeStored is false and the applications navigator stays
// disabled until LoadApplications has run.
TfrmApplicationSchemes::TfrmApplicationSchemes(IUserInterface& ui, qint32 assessmentID, const QString& schemeID,
                                               QWidget* parent)
    : QDialog(parent), m_ui(ui), m_assessmentID(assessmentID), m_initialSchemeID(schemeID),
      m_loadedScheme(DAC_NULL_INTEGER)
{
    setObjectName(QStringLiteral("frmApplicationSchemes"));
    m_schemeConnector = new TDACGUIConnector(QStringLiteral("item of ApplicationSchemes"), ui, this);
    m_applicationConnector = new TDACGUIConnector(QStringLiteral("item of Applications"), ui, this);

    grdApplicationSchemes = new DacGrid(this);
    grdApplicationSchemes->setObjectName(QStringLiteral("grdApplicationSchemes"));
    edtCaption = new QLineEdit(this);
    edtCaption->setObjectName(QStringLiteral("edtCaption"));
    new TCaptionKeyFilter(edtCaption, ui);
    edtDescription = new QLineEdit(this);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    navSchemes = new TNavigator(*m_schemeConnector, ui, this);

    grdApplications = new DacGrid(this);
    grdApplications->setObjectName(QStringLiteral("grdApplications"));
    cbxApplicationType = new QComboBox(this);
    cbxApplicationType->setObjectName(QStringLiteral("cbxApplicationType"));
    dmsApplicationDate = new TDayMonthSelector(this);
    dmsApplicationDate->setObjectName(QStringLiteral("dmsApplicationDate"));
    edtDosage = new QLineEdit(this);
    edtDosage->setObjectName(QStringLiteral("edtDosage"));
    edtSprayDrift = new QLineEdit(this);
    edtSprayDrift->setObjectName(QStringLiteral("edtSprayDrift"));
    lblApplicationParameter = new QLabel(QStringLiteral("Fraction intercepted (-)"), this);
    lblApplicationParameter->setObjectName(QStringLiteral("lblApplicationParameter"));
    lblApplicationParameterValue = new QLabel(QStringLiteral("read from table in database"), this);
    lblApplicationParameterValue->setObjectName(QStringLiteral("lblApplicationParameterValue"));
    navApplications = new TNavigator(*m_applicationConnector, ui, this);
    // Applications can be added only while the list shown belongs to a stored scheme; an inserted,
    // unsaved scheme loads with a null ID, and this returns false for it.
    navApplications->Enabled = [this] { return SchemeStored(); };
    btnViewInterceptionTable = new QPushButton(QStringLiteral("View Interception table"), this);
    btnViewInterceptionTable->setObjectName(QStringLiteral("btnViewInterceptionTable"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));

    auto* schemeBox = new QGroupBox(QStringLiteral("Application scheme"), this);
    auto* schemeForm = new QFormLayout(schemeBox);
    schemeForm->addRow(QStringLiteral("Caption:"), edtCaption);
    schemeForm->addRow(QStringLiteral("Description:"), edtDescription);
    auto* applicationBox = new QGroupBox(QStringLiteral("Application"), this);
    auto* applicationForm = new QFormLayout(applicationBox);
    applicationForm->addRow(QStringLiteral("Application type:"), cbxApplicationType);
    applicationForm->addRow(QStringLiteral("Date (month / day):"), dmsApplicationDate);
    applicationForm->addRow(QStringLiteral("Dosage (kg ha-1): "), edtDosage);
    applicationForm->addRow(QStringLiteral("SprayDrift (%):"), edtSprayDrift);
    applicationForm->addRow(lblApplicationParameter, lblApplicationParameterValue);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdApplicationSchemes, 1);
    layout->addWidget(navSchemes);
    layout->addWidget(schemeBox);
    layout->addWidget(grdApplications, 1);
    layout->addWidget(navApplications);
    layout->addWidget(applicationBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnViewInterceptionTable);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(FittingWindowSize(*this, {640, 760}));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The interception table opens modally inside GandaGuarded, like the other actions here that
    // may throw.
    connect(btnViewInterceptionTable, &QPushButton::clicked, this, [this] {
        GandaGuarded(m_ui, [this] {
            TfrmInceptions window(this);
            window.exec();
        });
    });

    // The connectors are built last because their grid setters and attached controls refer to
    // widgets made above.
    BuildSchemeConnector();
    BuildApplicationConnector();
}

TfrmApplicationSchemes::~TfrmApplicationSchemes()
{
    // Both connectors are stopped in the body, while the lists and widgets they point at still
    // exist; the applications connector goes first.
    m_applicationConnector->Stop();
    m_schemeConnector->Stop();
}

// --- schemes -------------------------------------------------------------------------------

void TfrmApplicationSchemes::BuildSchemeConnector()
{
    TDACGUIConnector& c = *m_schemeConnector;
    c.SetGrid(grdApplicationSchemes);
    c.SetObjectList(&m_schemes);
    c.SetInitGridSetter([this] {
        grdApplicationSchemes->SetColCount(3);
        grdApplicationSchemes->SetCells(1, 0, QStringLiteral("Caption"));
        grdApplicationSchemes->SetColWidth(1, 100);
        grdApplicationSchemes->SetCells(2, 0, QStringLiteral("Description"));
        grdApplicationSchemes->SetColWidth(2, 150);
    });
    c.SetPopulateGridRow([this](int row, TDACDatabaseClassItem* item) {
        auto* scheme = static_cast<TdciApplicationSchemes*>(item);
        grdApplicationSchemes->SetCells(1, row, scheme->get<S::Caption>());
        grdApplicationSchemes->SetCells(2, row, scheme->get<S::Description>());
        // Locked schemes get a lock icon in the caption column; others get an empty icon.
        grdApplicationSchemes->SetCellIcon(1, row, scheme->IsLocked() ? DacGrid::LockIcon() : QIcon());
    });
    c.SetObjectControlsInterchange(
        [this](int direction, TDACDatabaseClassItem* item) { SchemeInterchange(direction, item); });
    c.AttachControl(edtCaption);
    c.AttachControl(edtDescription);

    // These read the applications afresh: a changed one is settled first, as
    // leaving the scheme's row does.
    const auto applicationsSettled = [this](std::function<void()> action) {
        return [this, action] {
            if (SaveApplication(true))
                action();
        };
    };
    navSchemes->SetAction(TNavigator::naInsert, applicationsSettled([this] {
                              m_schemeConnector->InsertRow();
                              edtCaption->setFocus();
                          }));
    navSchemes->SetAction(TNavigator::naSave, applicationsSettled([this] {
                              m_schemeConnector->SaveSelectedRow(false);
                              // After a save, an inserted scheme has its ID, so the applications
                              // are reloaded; m_loadedScheme stops being null and the applications
                              // navigator becomes enabled.
                              LoadApplications(static_cast<TdciApplicationSchemes*>(m_schemeConnector->SelectedObject()));
                          }));
    // Cancel, copy and delete are not wrapped: CopyScheme settles pending work itself through
    // SavePending, and the other two do not read the applications afresh.
    navSchemes->SetAction(TNavigator::naCancel, [this] { m_schemeConnector->CancelChangesSelectedRow(false); });
    navSchemes->SetAction(TNavigator::naFirst, applicationsSettled([this] { m_schemeConnector->GotoFirstRow(); }));
    navSchemes->SetAction(TNavigator::naLast, applicationsSettled([this] { m_schemeConnector->GotoLastRow(); }));
    navSchemes->SetAction(TNavigator::naCopy, [this] { CopyScheme(); });
    navSchemes->SetAction(TNavigator::naDelete, [this] { DeleteScheme(); });
}

// Both directions of the scheme connector's exchange. Object to controls fills the edits and may
// reload the applications; controls to object writes the caption and description back into the
// selected scheme.
void TfrmApplicationSchemes::SchemeInterchange(int direction, TDACDatabaseClassItem* item)
{
    auto* scheme = static_cast<TdciApplicationSchemes*>(item);
    if (direction == icObjectToControls) {
        const bool editable = scheme && scheme->CanEdit();
        m_schemeConnector->SetTEdit(edtCaption, scheme ? scheme->get<S::Caption>() : QString(), editable);
        // Called after SetTEdit, so it receives the caption just shown.
        MarkStoredCaption(edtCaption, edtCaption->text());
        m_schemeConnector->SetTEdit(edtDescription, scheme ? scheme->get<S::Description>() : QString(), editable);
        // An inserted scheme has no stored ID yet, so it counts as null here, the same as no
        // selection.
        const qint32 shown = scheme && scheme->ItemState() != isInserted ? scheme->get<S::ApplicationSchemeId>()
                                                                          : DAC_NULL_INTEGER;
        // Redisplaying the same scheme keeps the current applications list untouched; a different
        // scheme, or a list marked stale by ReloadSchemes, is rebuilt.
        if (shown != m_loadedScheme || m_applicationsStale)
            LoadApplications(scheme);
        return;
    }
    // The caption names files: the whole of it is checked at every change.
    TakeCaption(*scheme, edtCaption->text());
    scheme->set<S::Description>(edtDescription->text());
}

void TfrmApplicationSchemes::showEvent(QShowEvent* event)
{
    // Runs only on the first show. The type combo is filled before the applications connector
    // attaches it and before the schemes load, because row population and the exchange look up
    // types by findData.
    if (!m_activated) {
        GandaGuarded(m_ui, [this] {
            setWindowTitle(Format(QStringLiteral("%s - ApplicationSchemes"), {GandaApplicationTitle()}));
            m_types.Open();
            for (int i = 0; i < m_types.Count(); ++i)
                cbxApplicationType->addItem(m_types.ItemAt(i)->get<ApplicationTypesTable::Caption>(),
                                            m_types.ItemAt(i)->get<ApplicationTypesTable::ApplicationTypeId>());
            m_applicationConnector->AttachControl(cbxApplicationType);
            ReloadSchemes(m_initialSchemeID);
        });
        // This is set after the guarded block whether or not it failed, so a failed first load is
        // not retried on a later show. Until it is set, doAllowChanges asks nothing.
        m_activated = true;
    }
    QDialog::showEvent(event);
}

void TfrmApplicationSchemes::ReloadSchemes(QString schemeID)
{
    // Both connectors stop before the scheme list is reopened, so neither keeps pointing into the
    // old list while it changes.
    m_applicationConnector->Stop();
    m_schemeConnector->Stop();
    // Only schemes with a positive ID are listed.
    m_schemes.FilterAdd(QStringLiteral("applicationschemeid > %d"), {0});
    m_schemes.Open();
    // The current applications list was built from scheme objects of the list just reopened, so it
    // is marked stale. The next display then reloads it even when the selected scheme has the same
    // ID.
    m_applicationsStale = true;
    // Selects the scheme with this ID when it is given.
    m_schemeConnector->Start(schemeID);
    // Moving to another scheme first settles the applications shown.
    ChainBeforeRowChange(*grdApplicationSchemes, m_ui, [this] { return SaveApplication(true); });
}

QString TfrmApplicationSchemes::SelectedSchemeID() const
{
    // Empty when the list is closed, when nothing is selected, or when the selected scheme is
    // still only inserted.
    TDACDatabaseClassItem* scheme = m_schemes.IsOpen() ? m_schemeConnector->SelectedObject() : nullptr;
    return scheme && scheme->ItemState() != isInserted ? scheme->ItemID() : QString();
}

bool TfrmApplicationSchemes::SchemeStored() const { return !IsNullInteger(m_loadedScheme); }

void TfrmApplicationSchemes::CopyScheme()
{
    // A pending application and scheme are saved first; a refusal or failed save cancels the copy.
    if (!SavePending())
        return;
    auto* scheme = static_cast<TdciApplicationSchemes*>(m_schemeConnector->SelectedObject());
    // The schemes are reopened with the copy's ID, so the copy becomes the selected row.
    if (scheme)
        ReloadSchemes(scheme->Copy()->ItemID());
}

void TfrmApplicationSchemes::DeleteScheme()
{
    auto* scheme = static_cast<TdciApplicationSchemes*>(m_schemeConnector->SelectedObject());
    if (!scheme)
        return;
    // A scheme that was never stored is simply dropped from the grid by cancelling its insertion.
    if (scheme->ItemState() == isInserted) {
        m_schemeConnector->CancelChangesSelectedRow(false);
        return;
    }
    // The user is told what goes along with the scheme; when nothing does, the
    // plain question is asked.
    const struct {
        qint32 count;
        const char* table;
    } dependents[] = {{scheme->ApplicationCount(), "Applications"}, {scheme->AssessmentCount(), "Assessments"}};
    // Example: 3 applications and 0 assessments ask one question about "Applications", then delete
    // without a second question. With both counts at 0, nothing is asked here and the connector is
    // told to ask its own.
    bool asked = false;
    for (const auto& dependent : dependents) {
        if (dependent.count == 0)
            continue;
        const QString question = DeleteDependentsQuestion(dependent.count, QString::fromLatin1(dependent.table));
        if (m_ui.Message(TMsgKind::Confirmation, question, TButtons::OKCancel) != TAnswer::OK)
            return;
        asked = true;
    }
    // A refusal (the scheme is in use) or a No leaves both grids as they are;
    // after a deletion the next scheme shows its own applications.
    m_schemeConnector->DeleteSelectedRow(!asked);
}

// --- applications ----------------------------------------------------------------------------

void TfrmApplicationSchemes::BuildApplicationConnector()
{
    // The applications grid has no object list yet; LoadApplications sets a new list each time it
    // runs.
    TDACGUIConnector& c = *m_applicationConnector;
    c.SetGrid(grdApplications);
    c.SetInitGridSetter([this] {
        const struct {
            int column;
            const char* title;
            int width;
        } columns[] = {{acType, "Type", 70},   {acSort, "<sort>", 0},          {acDate, "Date", 90},
                       {acDosage, "Dosage", 80}, {acSprayDrift, "Spraydrift", 100}};
        grdApplications->SetColCount(acCount);
        for (const auto& column : columns) {
            grdApplications->SetCells(column.column, 0, QString::fromLatin1(column.title));
            grdApplications->SetColWidth(column.column, column.width);
        }
        // The hidden acSort column holds the date as a Julian day number, a sortable form of the
        // date that the Date column shows as day and month only.
        grdApplications->setColumnHidden(acSort, true);
    });
    c.SetPopulateGridRow([this](int row, TDACDatabaseClassItem* item) {
        auto* application = static_cast<TdciApplications*>(item);
        const qint32 type = application->get<AP::ApplicationTypeId>();
        const int typeIndex = cbxApplicationType->findData(type);
        // A type that is not among the loaded types shows an empty cell.
        grdApplications->SetCells(acType, row, typeIndex >= 0 ? cbxApplicationType->itemText(typeIndex) : QString());
        const QDateTime date = application->get<AP::ApplicationDate>();
        grdApplications->SetCells(acSort, row, date.isValid() ? QString::number(date.date().toJulianDay()) : QString());
        grdApplications->SetCells(acDate, row, DayMonthText(date));
        grdApplications->SetCells(acDosage, row, DacFloatToDisplay(application->get<AP::Dosage>()));
        grdApplications->SetCells(acSprayDrift, row, DacFloatToDisplay(application->get<AP::SprayDriftPerc>()));
    });
    c.SetObjectControlsInterchange(
        [this](int direction, TDACDatabaseClassItem* item) { ApplicationInterchange(direction, item); });
    c.AttachControl(edtDosage);
    c.AttachControl(edtSprayDrift);
    // The date selector is not attached like the edits; its changes are passed to the connector by
    // hand so the row counts as edited.
    dmsApplicationDate->OnChange = [this] { m_applicationConnector->ControlChangeEventHandler(); };

    navApplications->SetAction(TNavigator::naInsert, [this] { InsertApplication(); });
    // Saving from the navigator passes ask=false, so the connector asks only when doAllowChanges
    // asked nothing.
    navApplications->SetAction(TNavigator::naSave, [this] { SaveApplication(false); });
    navApplications->SetAction(TNavigator::naCancel,
                               [this] { m_applicationConnector->CancelChangesSelectedRow(false); });
    navApplications->SetAction(TNavigator::naFirst, [this] { m_applicationConnector->GotoFirstRow(); });
    navApplications->SetAction(TNavigator::naLast, [this] { m_applicationConnector->GotoLastRow(); });
    navApplications->SetAction(TNavigator::naCopy, [this] { CopyApplication(); });
    navApplications->SetAction(TNavigator::naDelete, [this] { DeleteApplication(); });
}

void TfrmApplicationSchemes::LoadApplications(TdciApplicationSchemes* scheme, QString applicationID)
{
    m_applicationConnector->Stop();
    const bool stored = scheme && scheme->ItemState() != isInserted;
    const qint32 schemeID = stored ? scheme->get<S::ApplicationSchemeId>() : DAC_NULL_INTEGER;
    auto applications = std::make_unique<TdcApplications>();
    // With no stored scheme the filter uses a null ID. New rows take the same ID as their default
    // scheme.
    applications->SetColumnFilter(AP::ApplicationSchemeId, schemeID);
    applications->SetDefaultApplicationSchemeID(schemeID);
    // The list is read-only when there is no stored scheme or when the scheme is locked.
    applications->SetLocked(!stored || scheme->IsLocked());
    applications->Open();
    applications->SortByColumn(AP::ApplicationDate, true);
    // The connector is given the new list before m_applications takes it over, so the old list is
    // destroyed only after the connector has left it.
    m_applicationConnector->SetObjectList(applications.get());
    m_applications = std::move(applications);
    m_loadedScheme = schemeID;
    m_applicationsStale = false;
    // Selects the application with this ID when it is given.
    m_applicationConnector->Start(applicationID);
    // Saving by leaving the row is saving all the same: a change the guard has not
    // seen yet (a new date) is put to it first.
    ChainBeforeRowChange(*grdApplications, m_ui, [this] {
        const TDACDatabaseClassItem* application = m_applicationConnector->SelectedObject();
        return !application || (application->ItemState() != isEdited && application->ItemState() != isInserted)
               || doAllowChanges() != TAllow::Refused;
    });
}

void TfrmApplicationSchemes::UpdateApplicationParameterControls(qint32 typeID)
{
    // Only the crop-spray type is accepted; any other type ID, including 0 from an empty combo,
    // throws.
    if (typeID != kCropSprayType)
        throw EAssertion(kSchemeParameterError);
    lblApplicationParameter->setText(QStringLiteral("Fraction intercepted (-)"));
    lblApplicationParameterValue->setText(QStringLiteral("read from table in database"));
}

// Both directions of the applications connector's exchange. Object to controls fills the edits,
// the type combo and the date; controls to object checks the change and writes all five fields.
void TfrmApplicationSchemes::ApplicationInterchange(int direction, TDACDatabaseClassItem* item)
{
    auto* application = static_cast<TdciApplications*>(item);
    if (direction == icObjectToControls) {
        const bool editable = application && application->CanEdit();
        TDACGUIConnector& c = *m_applicationConnector;
        c.SetTEdit(edtDosage, application ? c.FloatToEditText(application->get<AP::Dosage>()) : QString(), editable);
        c.SetTEdit(edtSprayDrift, application ? c.FloatToEditText(application->get<AP::SprayDriftPerc>()) : QString(),
                   editable);
        // Signals are blocked so that setting the combo here is not taken for a user edit.
        const QSignalBlocker quiet(cbxApplicationType);
        cbxApplicationType->setCurrentIndex(
            application ? cbxApplicationType->findData(application->get<AP::ApplicationTypeId>()) : -1);
        c.SetTComboBox(cbxApplicationType, editable);
        dmsApplicationDate->SetDate(application ? application->get<AP::ApplicationDate>().date() : QDate());
        dmsApplicationDate->setEnabled(editable);
        // With no application, the parameter labels keep what they showed last.
        if (application)
            UpdateApplicationParameterControls(application->get<AP::ApplicationTypeId>());
        return;
    }
    // An empty combo yields an invalid QVariant, whose toInt is 0, so the next call throws before
    // anything is written.
    const qint32 type = cbxApplicationType->currentData().toInt();
    UpdateApplicationParameterControls(type);
    const double dosage = m_applicationConnector->ReadFloat(edtDosage, TDACGUIConnector::EnabledColor());
    const double drift = m_applicationConnector->ReadFloat(edtSprayDrift, TDACGUIConnector::EnabledColor());
    // Only the type, dosage and drift decide whether to ask; a changed date alone is put to
    // doAllowChanges by the row-change guard and SaveApplication instead.
    const bool guarded = type != application->get<AP::ApplicationTypeId>()
                         || !DacValuesEqual(DacValue(dosage), DacValue(application->get<AP::Dosage>()))
                         || !DacValuesEqual(DacValue(drift), DacValue(application->get<AP::SprayDriftPerc>()));
    // Refused: the connector shows the application as it was.
    if (guarded && doAllowChanges() == TAllow::Refused)
        throw EAbort();
    // Each save ties the application to the scheme whose list is shown.
    application->set<AP::ApplicationSchemeId>(m_loadedScheme);
    application->set<AP::ApplicationTypeId>(type);
    application->set<AP::ApplicationDate>(QDateTime(dmsApplicationDate->Date(), QTime(0, 0)));
    application->set<AP::Dosage>(dosage);
    application->set<AP::SprayDriftPerc>(drift);
}

TfrmApplicationSchemes::TAllow TfrmApplicationSchemes::doAllowChanges()
{
    // Before the first show finishes, every change passes without a question.
    if (!m_activated)
        return TAllow::Confirmed;
    const qint32 scheme = m_loadedScheme;
    // A scheme is questioned once per window; afterwards its changes pass as Plain.
    if (m_clearedSchemes.count(scheme))
        return TAllow::Plain;
    // By SchemeUsage: the question asked (none when nothing depends on the
    // scheme) and whether the scheme's results go once the user agrees.
    const struct {
        const QString* question;
        bool invalidates;
    } usages[] = {{nullptr, false}, {&kChangeThisText, true}, {&kChangeOthersText, false},
                  {&kChangeOthersResultsText, true}};
    // Example: usage 3 asks kChangeOthersResultsText. On OK the scheme's results are invalidated,
    // the scheme is recorded and Confirmed is returned. Usage 0 asks nothing, records the scheme
    // and returns Plain.
    const int usage = SchemeUsage(scheme, m_assessmentID);
    // Values outside 0 to 3 are treated as an internal error.
    if (usage < 0 || usage >= int(std::size(usages)))
        throw EAssertion(QStringLiteral("internal error in TfrmApplicationSchemes.doAllowChanges"));
    const auto& rule = usages[usage];
    if (rule.question
        && m_ui.Message(TMsgKind::Confirmation, *rule.question, TButtons::OKCancel) != TAnswer::OK)
        return TAllow::Refused;
    if (rule.invalidates)
        InvalidateSchemeResults(scheme);
    // The scheme is recorded even when nothing was invalidated, so the same question is not asked
    // again.
    m_clearedSchemes.insert(scheme);
    // Plain tells callers that no question was asked, so the connector's own confirmation may
    // still run; Confirmed means the user has already agreed.
    return rule.question ? TAllow::Confirmed : TAllow::Plain;
}

void TfrmApplicationSchemes::InsertApplication()
{
    // A refusal leaves the grid without a new row.
    if (doAllowChanges() == TAllow::Refused)
        return;
    m_applicationConnector->InsertRow();
    edtDosage->setFocus();
}

bool TfrmApplicationSchemes::SaveApplication(bool ask)
{
    // An unreadable number stands as no value in the item: it is mended or
    // dropped, never stored.
    if (m_applications && m_applicationConnector->InvalidInput())
        return m_applicationConnector->CancelChangesSelectedRow(true, TDACGUIConnector::InvalidInputQuestion());
    // Nothing is saved, and true is returned, when there is no list, no selection, or an unchanged
    // row.
    TDACDatabaseClassItem* application = m_applications ? m_applicationConnector->SelectedObject() : nullptr;
    if (!application || (application->ItemState() != isEdited && application->ItemState() != isInserted))
        return true;
    const TAllow allow = doAllowChanges();
    if (allow == TAllow::Refused)
        return false;
    // After a Confirmed question, the connector asks again only when ask is true.
    const bool saved = m_applicationConnector->SaveSelectedRow(allow == TAllow::Plain || ask);
    if (saved && m_applications) {
        TDACDatabaseClassItem* kept = m_applicationConnector->SelectedObject();
        // The list is rebuilt, which sorts it by date again, with the saved application kept
        // selected.
        LoadApplications(static_cast<TdciApplicationSchemes*>(m_schemeConnector->SelectedObject()),
                         kept ? kept->ItemID() : QString());
    }
    return saved;
}

void TfrmApplicationSchemes::CopyApplication()
{
    // Any pending change is settled first; copying stops if that is refused or fails.
    if (!SaveApplication(true))
        return;
    auto* application = static_cast<TdciApplications*>(m_applicationConnector->SelectedObject());
    if (!application || doAllowChanges() == TAllow::Refused)
        return;
    TdciApplications* copy = application->Copy(*m_applications);
    try {
        copy->Save();
    } catch (...) {
        // When the copy's save throws, the item at the list's current index is dropped and the
        // list is reloaded before the error is rethrown.
        m_applications->DropItem(m_applications->GetObjectListIndex());
        LoadApplications(static_cast<TdciApplicationSchemes*>(m_schemeConnector->SelectedObject()));
        throw;
    }
    const QString copyID = copy->ItemID();
    // The list is reloaded with the copy selected.
    LoadApplications(static_cast<TdciApplicationSchemes*>(m_schemeConnector->SelectedObject()), copyID);
}

void TfrmApplicationSchemes::DeleteApplication()
{
    // Confirmed means the user has already agreed, so the connector is told to ask only when the
    // result is Plain.
    const TAllow allow = doAllowChanges();
    if (allow != TAllow::Refused)
        m_applicationConnector->DeleteSelectedRow(allow == TAllow::Plain);
}

bool TfrmApplicationSchemes::SavePending()
{
    // Applications are saved before the scheme, and the scheme is not saved when that step returns
    // false.
    return SaveApplication(true) && m_schemeConnector->SaveSelectedRow(true);
}

void TfrmApplicationSchemes::accept()
{
    // The Close button and closing the window both go through SavePending; the dialog closes only
    // when it yields true.
    if (GandaGuardedAnswer(m_ui, [this] { return SavePending(); }))
        QDialog::accept();
}

void TfrmApplicationSchemes::reject()
{
    if (GandaGuardedAnswer(m_ui, [this] { return SavePending(); }))
        QDialog::reject();
}
