/*
 * Implements the items and lists of the store's families: projects, assessments, scenarios,
 * application schemes and applications. Masters hand out detail lists through DetailList, made on
 * first use, filtered on the master's key and locked along with the master. New items take their
 * defaults from NewValues, and foreign keys come from the list's defaults when the owner is a
 * typed list. Copies are made by InsertWithValues. A master copied with its details goes through
 * CopyWithDetails, which stores the master and its details in one transaction and drops the copy
 * on failure. Every timestamp comes from GandaNow, whose clock SetGandaClock can replace.
 */
#include "GandaFamilies.h"

#include "DACErrors.h"
#include "Format.h"
#include "GandaDirectories.h"
#include "Sleeper.h"
#include "TDACSaver.h"
#include "TDACTransactionScope.h"

#include <functional>
#include <vector>

using P = ProjectsTable;
using A = AssessmentsTable;
using Sc = ScenariosTable;
using AS = ApplicationSchemesTable;
using Ap = ApplicationsTable;

namespace {

// The default clock; g_clock points here unless SetGandaClock has set another.
const TSystemClock kSystemClock;
const IClock* g_clock = &kSystemClock;

// The number of stored rows of table T whose integer `column` holds `id`.
template <class T>
qint32 CountRows(TDACDatabase& database, int column, qint32 id)
{
    // For example, assessments with column ProjectId and id 5 count the rows matching "<column
    // name>=5".
    return database
        .SingleValueFetch(QStringLiteral("COUNT(*)"), TrsdT<T>::Instance().TableName(),
                          Format(QStringLiteral("%s=%d"), {TrsdT<T>::Name(column), id}))
        .toInt();
}

// Whether the item or the list it belongs to is read-only.
bool ReadOnly(const TDACDatabaseClassItem& item)
{
    // A null owner adds no lock, so only the item's own lock applies.
    return (item.Owner() && item.Owner()->Locked()) || item.IsLocked();
}

// The detail list in `slot`, made on first use with the owner's database and a
// filter on the owner's key; its lock follows the owner on every call.
template <class L>
L& DetailList(std::unique_ptr<L>& slot, const TDACDatabaseClassItem& owner, int column, qint32 ownerId)
{
    // Runs on every call, before the list is made or returned.
    owner.CheckItemStateForDetails();
    if (!slot) {
        slot = std::make_unique<L>();
        // An owner without a list of its own gives a detail list with no database set here.
        if (owner.Owner())
            slot->SetDatabase(&owner.Owner()->Database());
        // The filter is set once, when the list is made.
        slot->SetColumnFilter(column, ownerId);
    }
    // Re-applied on each call, so a lock set on the owner later reaches the list the next time it
    // is asked for.
    slot->SetLocked(ReadOnly(owner));
    return *slot;
}

// A new item in `target` with `source`'s values of `columns`; a failure leaves
// `target` without it.
template <class L>
typename L::ItemType* InsertWithValues(L& target, const typename L::ItemType::Values& source,
                                       const std::vector<int>& columns,
                                       const std::function<void(typename L::ItemType&)>& adjust = {})
{
    // Insert makes the new item current, so Item() and GetObjectListIndex() both refer to it.
    target.Insert();
    typename L::ItemType* copy = target.Item();
    try {
        // Columns not listed keep their NewValues defaults; a project copy takes only Description
        // and Comment, and adjust sets the rest.
        for (int col : columns)
            copy->setValue(col, source[std::size_t(col)]);
        if (adjust)
            adjust(*copy);
    } catch (...) {
        // The half-filled item leaves the list, found by the current index, before the error moves
        // on.
        target.DropItem(target.GetObjectListIndex());
        throw;
    }
    return copy;
}

template <class T>
std::vector<int> AllColumnsButKey()
{
    // Every column index except the key, so a copy keeps the key given to it on insertion.
    std::vector<int> columns;
    for (int col = 0; col < T::ColCount; ++col)
        if (col != T::def.keyCol)
            columns.push_back(col);
    return columns;
}

// The place of `item` in `list`, -1 when it is not there.
int IndexOf(const TDACDatabaseClass& list, const TDACDatabaseClassItem* item)
{
    // Compares pointers, not values, so two items with equal values are told apart.
    for (int i = 0; i < list.Count(); ++i)
        if (list.ItemAt(i) == item)
            return i;
    return -1;
}

// Stores a new master and every item of its detail list in one transaction.
// New keys are taken before: the ID table keeps a transaction of its own.
void SaveWithDetails(TDACDatabase& database, TDACDatabaseClassItem& master, TDACDatabaseClass& details)
{
    // Commit is reached only when every Save succeeds; a throw skips it and leaves the scope to
    // end the transaction.
    TDACTransactionScope transaction(database);
    master.Save();
    for (int i = 0; i < details.Count(); ++i)
        details.ItemAt(i)->Save();
    transaction.Commit();
}

// A copy of a master in its own list (`columns` of `source`, then `adjust`) that
// holds a copy of each of the master's details, linked to the copy by
// `linkColumn`, the same column that ties the source's details to the source. All
// of it is stored in one transaction; on any failure the copy leaves the list and
// nothing stays in the database. The copy becomes the list's current item.
template <class ML, class DL>
typename ML::ItemType* CopyWithDetails(ML& list, const typename ML::ItemType::Values& source,
                                       const std::vector<int>& columns,
                                       const std::function<void(typename ML::ItemType&)>& adjust,
                                       DL& (ML::ItemType::*detailsOf)(), int linkColumn)
{
    // The source's details are read into a separate list, filtered by the source's key, before the
    // copy exists, so the copy's details are never among them.
    DL sourceDetails;
    sourceDetails.SetDatabase(&list.Database());
    sourceDetails.SetColumnFilter(linkColumn, std::get<qint32>(source[std::size_t(ML::Table::def.keyCol)]));
    sourceDetails.Open();

    typename ML::ItemType* copy = InsertWithValues(list, source, columns, adjust);
    try {
        DL& copies = (copy->*detailsOf)();
        // The copy's detail list may already be open; it is opened only when it is not.
        if (!copies.IsOpen())
            copies.Open();
        // The copy's key, present since insertion, links each copied detail: copying project 4
        // into new project 9 sets ProjectId 9 on every copied assessment.
        const DacValue copyId = copy->value(ML::Table::def.keyCol);
        for (int i = 0; i < sourceDetails.Count(); ++i)
            sourceDetails.ItemAt(i)->Copy(copies)->setValue(linkColumn, copyId);
        SaveWithDetails(list.Database(), *copy, copies);
    } catch (...) {
        // Found by pointer rather than by the current index; when the copy is no longer in the
        // list, nothing is dropped.
        if (const int i = IndexOf(list, copy); i >= 0)
            list.DropItem(i);
        throw;
    }
    // Set explicitly, so the copy is the current item when the function returns.
    list.SetObjectListIndex(IndexOf(list, copy));
    return copy;
}

} // namespace

QDateTime GandaNow()
{
    // Cut to whole seconds, so stored dates carry no milliseconds.
    return ToWholeSeconds(g_clock->Now());
}

// A null clock restores the system clock.
void SetGandaClock(const IClock* clock) { g_clock = clock ? clock : &kSystemClock; }

// --- PROJECTS ------------------------------------------------------------------------------

TdciProjects::TdciProjects(TDACDatabaseClass* owner) : TGandaItem(owner) {}

TdciProjects::~TdciProjects() = default;

TdciProjects::Values TdciProjects::NewValues()
{
    Values values = TdciT::NewValues();
    // One instant for both dates, so a new project's creation and modification dates are equal.
    const QDateTime now = GandaNow();
    values[P::Caption] = QString();
    values[P::Description] = QString();
    values[P::Comment] = QString();
    values[P::CreationDate] = now;
    values[P::ModificationDate] = now;
    values[P::Busy] = false;
    values[P::Locked] = false;
    return values;
}

TdcAssessments& TdciProjects::GetAssessments()
{
    TdcAssessments& list = DetailList(m_assessments, *this, A::ProjectId, get<P::ProjectId>());
    // Set on every call, so new assessments default to this project's ID.
    list.SetDefaultProjectID(get<P::ProjectId>());
    return list;
}

qint32 TdciProjects::AssessmentCount() const
{
    // Counts stored rows only; assessments still unsaved in the list are not counted.
    return CountRows<A>(Database(), A::ProjectId, get<P::ProjectId>());
}

TdciProjects* TdciProjects::Copy(const QString& caption)
{
    CheckItemStateForRead();
    // The assertion stops a copy when the owner is not a TdcProjects list.
    auto* list = dynamic_cast<TdcProjects*>(Owner());
    DAC_ASSERT(list, Msg("Copy", QStringLiteral("A project is copied into its own list")));
    // Only Description and Comment come from the source; the caption is the argument, both dates
    // are now, and Busy and Locked are false. Each assessment is copied by TdciAssessments::Copy,
    // which clears its results.
    return CopyWithDetails(
        *list, CurrentValues(), {P::Description, P::Comment},
        [&caption](TdciProjects& p) {
            const QDateTime now = GandaNow();
            p.set<P::Caption>(caption);
            p.set<P::CreationDate>(now);
            p.set<P::ModificationDate>(now);
            p.set<P::Busy>(false);
            p.set<P::Locked>(false);
        },
        &TdciProjects::GetAssessments, A::ProjectId);
}

void TdcProjects::DeleteWithDirectory(const QString& projectsDirectory)
{
    // The path is checked before Delete, so a bad directory stops the deletion and the row stays.
    // The folder is removed only after the row is gone.
    const QString directory = ProjectDirectory(projectsDirectory, Item()->get<P::ProjectId>());
    CheckInsideProjectsDirectory(projectsDirectory, directory);
    Delete();
    RemoveDirectoryInside(projectsDirectory, directory);
}

// --- ASSESSMENTS ---------------------------------------------------------------------------

TdciAssessments::Values TdciAssessments::NewValues()
{
    Values values = TdciT::NewValues();
    // Without an assessments list as owner, the defaults are a null project ID, scenario 0 and
    // scheme 1.
    const auto* list = dynamic_cast<const TdcAssessments*>(Owner());
    const QDateTime now = GandaNow();
    for (int col : {A::Caption, A::Description, A::SubstanceChecksum, A::ErrorMessage, A::AssessmentReport, A::Comment})
        values[std::size_t(col)] = QString();
    values[A::ProjectId] = list ? list->DefaultProjectID() : DAC_NULL_INTEGER;
    values[A::ScenarioId] = list ? list->DefaultScenarioID() : 0;
    values[A::SubstanceGuid] = GANDA_NO_SUBSTANCE_GUID;
    values[A::ApplicationSchemeId] = list ? list->DefaultApplicationSchemeID() : 1;
    values[A::SelectedForExecution] = false;
    values[A::ValidResults] = false;
    values[A::CreationDate] = now;
    values[A::ModificationDate] = now;
    return values;
}

void TdciAssessments::CheckSave()
{
    TGandaItem::CheckSave();
    const qint32 scenario = get<A::ScenarioId>();
    // 0 is the NewValues default, so an assessment cannot be saved until it has a real scenario.
    if (scenario == 0 || IsNullInteger(scenario))
        throw EDACStateValueError(QStringLiteral("Select a Scenario"));
    // A blank or whitespace-only GUID is refused.
    if (get<A::SubstanceGuid>().trimmed().isEmpty())
        throw EDACStateValueError(QStringLiteral("Select a Substance"));
}

bool TdciAssessments::InputsChanged() const
{
    CheckItemStateForRead();
    // Compares the stored and current values of the four columns that feed a calculation; changes
    // to the caption, comment or dates alone give false.
    for (int col : {A::ScenarioId, A::SubstanceGuid, A::ApplicationSchemeId, A::SubstanceChecksum})
        if (!DacValuesEqual(StoredValues()[std::size_t(col)], CurrentValues()[std::size_t(col)]))
            return true;
    return false;
}

TdciAssessments* TdciAssessments::Copy(TdcAssessments& target) const
{
    CheckItemStateForRead();
    // Takes every column but the key, the project ID included, which CopyWithDetails then
    // overwrites. Dates are reset, and the error, report and valid-results flag are cleared, so
    // the copy carries no results.
    return InsertWithValues(target, CurrentValues(), AllColumnsButKey<A>(), [](TdciAssessments& a) {
        const QDateTime now = GandaNow();
        a.set<A::CreationDate>(now);
        a.set<A::ModificationDate>(now);
        a.set<A::ErrorMessage>(QString());
        a.set<A::AssessmentReport>(QString());
        a.set<A::ValidResults>(false);
    });
}

// --- SCENARIOS -----------------------------------------------------------------------------

TdciScenarios::TdciScenarios(TDACDatabaseClass* owner) : TdciT(owner) {}

TdciScenarios::~TdciScenarios() = default;

TdcAssessments& TdciScenarios::GetAssessments()
{
    // Unlike the project and scheme lists, no default ID is set on this list.
    return DetailList(m_assessments, *this, A::ScenarioId, get<Sc::ScenarioId>());
}

// --- APPLICATIONSCHEMES ----------------------------------------------------------------------

TdciApplicationSchemes::TdciApplicationSchemes(TDACDatabaseClass* owner) : TGandaItem(owner) {}

TdciApplicationSchemes::~TdciApplicationSchemes() = default;

TdciApplicationSchemes::Values TdciApplicationSchemes::NewValues()
{
    Values values = TdciT::NewValues();
    values[AS::Caption] = QString();
    values[AS::Description] = QString();
    values[AS::Locked] = false;
    return values;
}

void TdciApplicationSchemes::CheckDelete() const
{
    TDACDatabaseClassItem::CheckDelete();
    // A scheme still in the isInserted state skips the database count.
    if (ItemState() != isInserted && AssessmentCount() > 0)
        throw EDACStateValueError(
            QStringLiteral("It is not allowed to delete this applicationScheme as it is used in one or more assessments."));
}

void TdciApplicationSchemes::PutValuesInSaver()
{
    // Caption and Description go to the saver with their stored and current values, after what the
    // base class adds.
    TDACDatabaseClassItem::PutValuesInSaver();
    for (int col : {AS::Caption, AS::Description})
        Saver().AddDacValue(TrsdApplicationSchemes::Name(col), StoredValues()[std::size_t(col)],
                            CurrentValues()[std::size_t(col)]);
}

TdcApplications& TdciApplicationSchemes::GetApplications()
{
    TdcApplications& list = DetailList(m_applications, *this, Ap::ApplicationSchemeId,
                                       get<AS::ApplicationSchemeId>());
    list.SetDefaultApplicationSchemeID(get<AS::ApplicationSchemeId>());
    return list;
}

TdcAssessments& TdciApplicationSchemes::GetAssessments()
{
    return DetailList(m_assessments, *this, A::ApplicationSchemeId, get<AS::ApplicationSchemeId>());
}

qint32 TdciApplicationSchemes::ApplicationCount() const
{
    return CountRows<Ap>(Database(), Ap::ApplicationSchemeId, get<AS::ApplicationSchemeId>());
}

qint32 TdciApplicationSchemes::AssessmentCount() const
{
    return CountRows<A>(Database(), A::ApplicationSchemeId, get<AS::ApplicationSchemeId>());
}

TdciApplicationSchemes* TdciApplicationSchemes::Copy()
{
    CheckItemStateForRead();
    auto* list = dynamic_cast<TdcApplicationSchemes*>(Owner());
    DAC_ASSERT(list, Msg("Copy", QStringLiteral("A scheme is copied into its own list")));
    // No columns are taken over. The caption and description get "_copy" appended, e.g. "Spring"
    // becomes "Spring_copy", and the copy is unlocked.
    const Values source = CurrentValues();
    return CopyWithDetails(
        *list, source, {},
        [&source](TdciApplicationSchemes& s) {
            const QString suffix = QStringLiteral("_copy");
            s.set<AS::Caption>(std::get<QString>(source[AS::Caption]) + suffix);
            s.set<AS::Description>(std::get<QString>(source[AS::Description]) + suffix);
            s.set<AS::Locked>(false);
        },
        &TdciApplicationSchemes::GetApplications, Ap::ApplicationSchemeId);
}

// --- APPLICATIONS ----------------------------------------------------------------------------

TdciApplications::Values TdciApplications::NewValues()
{
    Values values = TdciT::NewValues();
    const auto* list = dynamic_cast<const TdcApplications*>(Owner());
    // Without an applications list as owner, the defaults are a null scheme ID and application
    // type 1.
    values[Ap::ApplicationSchemeId] = list ? list->DefaultApplicationSchemeID() : DAC_NULL_INTEGER;
    values[Ap::ApplicationTypeId] = list ? list->DefaultApplicationTypeID() : 1;
    values[Ap::ApplicationDate] = GandaNow();
    values[Ap::Dosage] = 0.0;
    values[Ap::ApplicationParameter] = 0.0;
    values[Ap::SprayDriftPerc] = 0.0;
    return values;
}

void TdciApplications::CheckSave()
{
    TDACDatabaseClassItem::CheckSave();
    // The null marker is a tiny positive number: an empty value is not refused here.
    if (get<Ap::Dosage>() < 0)
        throw EDACStateValueError(QStringLiteral("Dosage cannot be less than 0."));
    // Zero passes; only negative percentages are refused.
    if (get<Ap::SprayDriftPerc>() < 0)
        throw EDACStateValueError(QStringLiteral("SprayDriftPerc cannot be less than 0."));
}

TdciApplications* TdciApplications::Copy(TdcApplications& target) const
{
    CheckItemStateForRead();
    // Takes all columns but the key, the scheme ID included; CopyWithDetails then sets the new
    // scheme's ID on the copy.
    return InsertWithValues(target, CurrentValues(), AllColumnsButKey<Ap>());
}
