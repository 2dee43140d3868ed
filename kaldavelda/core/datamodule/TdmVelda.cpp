/*
 * Builds one shared dataset per table in the definition list, links each detail to its master, and
 * hangs rules on the datasets' callbacks. These rules fill in defaults for new records, refuse
 * changes to locked records, ask before saving or deleting, post partner tables first and create
 * dependent rows after a save. A post runs BeforePostRules, then the save question, then (for
 * shared tables) AfterPostRules. m_pendingNotes carries notes from partner posts and rules into
 * that question, and m_promptsOn decides whether any question is asked. Files of deleted runs are
 * queued through TransactionScope::AfterCommit and removed by the deleter that SetRunDirectory
 * installs. Services for drawing keys, copying detail rows and checking depositions share the same
 * connection.
 */
#include "datamodule/TdmVelda.h"

#include "datamodule/InsertDefaults.h"
#include "datamodule/RunColumns.h"
#include "Format.h"
#include "engine/RunFiles.h"
#include "database/ScenarioDatabase.h"
#include "Sleeper.h"
#include "TerminationSignals.h"
#include "database/TransactionScope.h"

#include <QAbstractEventDispatcher>
#include <algorithm>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Inserted through the "%s" of the repeat-crops message in BeforePostRules.
const char kProductName[] = "Kalda-VELDA";

// Message shown by RefuseLocked just before it aborts the action.
const QString kLockedText = QStringLiteral("Record is locked because it is a predefined record");

// How much InstallTableRules wires up for a table; a table that is not in kTableDefs is treated as
// None.
enum class TRules {
    None,         // lookups and system tables: a plain table object
    DefaultsOnly, // program-maintained tables: defaults of new records, no questions
    Full,         // scenario data edited in windows: every rule
};

} // namespace

// One table definition. masterFields and detailFields are paired lists split by SplitFields, and
// orderBy is split the same way. Members left out default to null and None, so a one-name entry
// such as {"ProjectLast"} gives an unlinked table with no rules.
struct TdmVelda::TTableDef {
    const char* name;
    const char* master = nullptr;
    const char* masterFields = nullptr; // ";"-separated
    const char* detailFields = nullptr;
    TRules rules = TRules::None;
    const char* orderBy = nullptr;
};

// Masters come before their details.
static const TdmVelda::TTableDef kTableDefs[] = {
    {"Projects", nullptr, nullptr, nullptr, TRules::Full},
    {"ProjectLast"},
    {"Runs", "Projects", "PROJECTID", "PROJECTID", TRules::Full},
    {"RunPrintVariables", "Runs", "RUNID", "RUNID", TRules::DefaultsOnly},
    {"RunPrintOutputDepths", "Runs", "RUNID", "RUNID", TRules::Full},
    {"RunPrintVertProfDates", "Runs", "RUNID", "RUNID", TRules::Full},
    {"CntSysEql", "Runs", "RUNID", "RUNID", TRules::Full},
    {"CntSysNeq", "Runs", "RUNID", "RUNID", TRules::Full},
    {"RunPrintCategories", nullptr, nullptr, nullptr, TRules::None, "SEQUENCENUMBER"},
    {"RunPrintVariablesDictionary", "RunPrintCategories", "CATEGORYCODE", "CATEGORYCODE", TRules::DefaultsOnly,
     "CATEGORYCODE;VARIABLENAME"},

    {"Locations", nullptr, nullptr, nullptr, TRules::Full},
    {"LboNames", nullptr, nullptr, nullptr, TRules::Full},
    {"LocationLboGroundWaters", "Locations", "LOCATIONCODE", "LOCATIONCODE", TRules::Full},
    {"LocationLboGroundWaterTS", "LocationLboGroundWaters", "LOCATIONCODE", "LOCATIONCODE", TRules::Full},
    {"LocationLboDirichlets", "Locations", "LOCATIONCODE", "LOCATIONCODE", TRules::Full},
    {"LocationLboDirichletTS", "LocationLboDirichlets", "LOCATIONCODE", "LOCATIONCODE", TRules::Full},
    {"LocationLboFluxSines", "Locations", "LOCATIONCODE", "LOCATIONCODE", TRules::Full},
    {"LocationLboHeads", "Locations", "LOCATIONCODE", "LOCATIONCODE", TRules::Full},
    {"LocationLboQHs", "Locations", "LOCATIONCODE", "LOCATIONCODE", TRules::Full},
    {"OptShapeGrwLevs"},
    {"Drainages", "Locations", "LOCATIONCODE", "LOCATIONCODE", TRules::Full},
    {"OptDrainageTypes"},

    {"SoilProfiles", nullptr, nullptr, nullptr, TRules::Full},
    {"SoilBuildingBlocks", nullptr, nullptr, nullptr, TRules::Full},
    {"SoilProfilesxSoilBuildingBlocks", "SoilProfiles", "SOILPROFILECODE", "SOILPROFILECODE", TRules::Full},
    {"SoilTortMillQuirk", "SoilProfiles", "SOILPROFILECODE", "SOILPROFILECODE", TRules::Full},
    {"SoilTortTroeh", "SoilProfiles", "SOILPROFILECODE", "SOILPROFILECODE", TRules::Full},
    {"SoilTortCurrie", "SoilProfiles", "SOILPROFILECODE", "SOILPROFILECODE", TRules::Full},
    {"TortNames"},
    {"OptRhos"},
    {"DepthDependentSubstProperties", "SoilProfilesxSoilBuildingBlocks", "SOILPROFILECODE;HORIZONSEQNO",
     "SOILPROFILECODE;HORIZONSEQNO", TRules::Full},

    {"MeteoStations", nullptr, nullptr, nullptr, TRules::Full},
    {"MeteoData", "MeteoStations", "METEOSTATIONCODE", "METEOSTATIONCODE", TRules::Full},
    {"EvaporationOptions"},

    {"Crops", nullptr, nullptr, nullptr, TRules::Full},
    {"CropRootDensities", "Crops", "CROPCODE", "CROPCODE", TRules::Full},
    {"CultivationSequences", nullptr, nullptr, nullptr, TRules::Full},
    {"CultivationSequencexCropsA", "CultivationSequences", "CULTIVATIONSEQUENCECODE", "CULTIVATIONSEQUENCECODE",
     TRules::Full},
    {"CultivationSequencexCropsB", "CultivationSequencexCropsA", "CULTIVATIONSEQUENCEXCROPID",
     "CULTIVATIONSEQUENCEXCROPID", TRules::Full},
    {"OptLenCrps"},
    {"CropEvents"},
    {"DateTimeCounting", nullptr, nullptr, nullptr, TRules::None, "DAYINYEAR"},

    {"IrrigationSchemes", nullptr, nullptr, nullptr, TRules::Full},
    {"Irrigations", "IrrigationSchemes", "IRRIGATIONSCHEMECODE", "IRRIGATIONSCHEMECODE", TRules::Full},
    {"IrrigationTypes", nullptr, nullptr, nullptr, TRules::Full},
    {"ApplicationSchemes", nullptr, nullptr, nullptr, TRules::Full},
    {"ApplicationsAbsolute", "ApplicationSchemes", "APPLICATIONSCHEMECODE", "APPLICATIONSCHEMECODE", TRules::Full},
    {"ApplicationsRelative", "ApplicationSchemes", "APPLICATIONSCHEMECODE", "APPLICATIONSCHEMECODE", TRules::Full},
    {"ApplicationTypes", nullptr, nullptr, nullptr, TRules::Full},
    {"TillageSchemes", nullptr, nullptr, nullptr, TRules::Full},
    {"Tillages", "TillageSchemes", "TILLAGESCHEMECODE", "TILLAGESCHEMECODE", TRules::Full},
    {"DepositionSchemes", nullptr, nullptr, nullptr, TRules::Full},
    {"Depositions", "DepositionSchemes", "DEPOSITIONSCHEMECODE", "DEPOSITIONSCHEMECODE", TRules::Full},

    {"Substances", nullptr, nullptr, nullptr, TRules::Full},
    {"SubstanceTransformations", "Substances", "SUBSTANCECODE", "SUBSTANCECODEIN", TRules::Full},
    {"OptCofFres"},
    {"OptDspCrps"},

    {"OptDateFormats"},
    {"OptHyds"},
    {"OptDelTimEvts"},
    {"OptDelTimPrns"},
    {"OptHysteresisCodes"},
    {"OptOutputDepthTypeCodes"},
    {"OptReports"},

    {"OrbaCropsxLocations"},
    {"OrbaIrrigationSchemes"},
    {"OrbaSubstance"},
    {"OrbaApplicationScheme"},
    {"OrbaOptDelTimEvt"},
    {"OrbaOptDelTimEvts"},
    {"OrbaSetFiles"},

    {"dbInfo"},
    {"Constraints"},
    {"XYGraphTemplates", nullptr, nullptr, nullptr, TRules::Full},
};

namespace {

// Linear, case-insensitive search returning null for an unknown name. Callers differ on null:
// UnboundTable throws, NewPlainTable uses the name as given, InstallTableRules treats it as
// TRules::None.
const TdmVelda::TTableDef* FindDef(const QString& name)
{
    for (const auto& def : kTableDefs)
        if (QString::fromLatin1(def.name).compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

// A null text gives an empty list, and empty pieces are dropped, so "A;;B;" yields two names.
QStringList SplitFields(const char* text)
{
    if (!text)
        return {};
    return QString::fromLatin1(text).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Before an edit or insert in the first table, a pending change of the second is
// posted first, with the note above the save question.
struct TPartner {
    // Upper-case name, compared with UpperAscii of the table being edited or inserted into.
    const char* table;
    // Looked up through Table, so its case does not matter.
    const char* partner;
    // Shown in the partner's own save question, which is triggered by PostPartner's Post.
    const char* note;
};

// A table may appear more than once: APPLICATIONSCHEMES posts both application tables, in list
// order, each with its own note.
const TPartner kPartners[] = {
    {"APPLICATIONSABSOLUTE", "ApplicationSchemes", "Changes were made to the Application Schemes"},
    {"APPLICATIONSRELATIVE", "ApplicationSchemes", "Changes were made to the Application Schemes"},
    {"APPLICATIONSCHEMES", "ApplicationsAbsolute", "Changes were made to the Applications"},
    {"APPLICATIONSCHEMES", "ApplicationsRelative", "Changes were made to the Applications"},
    {"TILLAGES", "TillageSchemes", "Changes were made to the Tillage Schemes"},
    {"TILLAGESCHEMES", "Tillages", "Changes were made to the Tillages"},
    {"IRRIGATIONS", "IrrigationSchemes", "Changes were made to the Irrigation Schemes"},
    {"IRRIGATIONSCHEMES", "Irrigations", "Changes were made to the Irrigations"},
    {"CNTSYSEQL", "CntSysNeq", "Changes were made to the Non-equilibrium domain"},
    {"CNTSYSNEQ", "CntSysEql", "Changes were made to the Equilibrium domain"},
    {"DEPOSITIONS", "DepositionSchemes", "Changes were made to the Deposition Schemes"},
    {"DEPOSITIONSCHEMES", "Depositions", "Changes were made to the Depositions"},
    {"CULTIVATIONSEQUENCEXCROPSA", "CultivationSequences", "Changes were made to the Crop Calendar"},
    {"CULTIVATIONSEQUENCES", "CultivationSequencexCropsA", "Changes were made to the Crops in the Calendar"},
    {"SOILPROFILES", "SoilProfilesxSoilBuildingBlocks", "Changes were made to the Soil building blocks"},
    {"SOILPROFILESXSOILBUILDINGBLOCKS", "SoilProfiles", "Changes were made to the Soil profile"},
};

// An already open table is left as it is, not refreshed; CreateCropRows uses OpenOrRefresh
// instead.
void EnsureOpen(TDataset& table)
{
    if (!table.Active())
        table.Open();
}

// Whether the first row of a detail, as bound, already belongs to the record just
// saved: then its dependent rows exist and none are added.
bool FirstRowBelongs(const TDataset& detail, const QString& column, const QVariant& key)
{
    // An empty detail never belongs, so the caller adds its rows.
    if (detail.IsEmpty())
        return false;
    const QVariant first = detail.RowValue(0, detail.FieldIndex(column));
    // A null key on either side counts as not belonging, so rows are added.
    if (first.isNull() || key.isNull())
        return false;
    // String keys compare as text and all others as 64-bit integers, so a key of 7 matches a first
    // row holding 7 whatever integer width the driver returned.
    if (key.metaType().id() == QMetaType::QString)
        return first.toString() == key.toString();
    return first.toLongLong() == key.toLongLong();
}

// Sets a default only where the database has the column: a few defaults name
// columns that not every schema version carries.
void Default(TDataset& table, const char* column, const QVariant& value)
{
    // A missing column is skipped silently rather than raising an error from SetValue.
    const QString name = QString::fromLatin1(column);
    if (table.HasField(name))
        table.SetValue(name, value);
}

} // namespace

// ---------------------------------------------------------------------------------

TdmVelda::TdmVelda(IUserInterface& ui, const IClock& clock, const QString& connectionName, QObject* parent)
    : QObject(parent), m_ui(ui), m_clock(clock), m_connection(connectionName)
{
    // Tables are added in definition order because AddTable resolves the master with Table, which
    // throws for a name that has not been added yet.
    for (const auto& def : kTableDefs)
        AddTable(def);
    // When the connection is not open yet, the prompt state and the random generator are left
    // untouched here.
    if (Connected())
        AfterConnect();
}

TdmVelda::~TdmVelda()
{
    // Drops the idle hook so the lambda that captures this is not called after destruction.
    if (m_idleConnection)
        disconnect(m_idleConnection);
}

TDataset& TdmVelda::AddTable(const TTableDef& def)
{
    // The dataset gets the name from the definition, not the caller's spelling, and shares the
    // module's connection.
    auto table = std::make_unique<TDataset>(QString::fromLatin1(def.name), m_connection);
    table->setObjectName(table->Name());
    table->SetUserInterface(&m_ui);
    // Detail fields pair with master fields by position, as split from the ";" lists.
    if (def.master)
        table->SetMaster(&Table(QString::fromLatin1(def.master)), SplitFields(def.masterFields),
                         SplitFields(def.detailFields));
    if (def.orderBy)
        table->SetOrderBy(SplitFields(def.orderBy));
    TDataset& ref = *table;
    // Non-owning lookup by upper-case name; the dataset itself is owned by m_tables.
    m_byName[UpperAscii(ref.TableName())] = &ref;
    m_tables.push_back(std::move(table));
    // shared = true: only these datasets get partner posts and the after-post dependent rows.
    InstallRules(ref, true);
    return ref;
}

void TdmVelda::AfterConnect()
{
    SetPromptsOn();
    // The generator feeds the CHANGEDETECTION value written on every run save.
    m_random.seed(QRandomGenerator::system()->generate());
}

// Only reports whether the connection is open; Database does not try to open it.
bool TdmVelda::Connected() const { return Database().isOpen(); }

// The false argument fetches the named connection without opening it.
QSqlDatabase TdmVelda::Database() const { return QSqlDatabase::database(m_connection, false); }

void TdmVelda::CloseTables()
{
    // Pending changes first, while every master is still open for its details.
    for (auto& table : m_tables)
        table->CheckBrowseMode();
    for (auto& [name, table] : m_unbound)
        table->CheckBrowseMode();
    // Reverse definition order closes details before their masters.
    for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it)
        (*it)->Close();
    // Unbound tables have no master, so their closing order does not matter.
    for (auto& [name, table] : m_unbound)
        table->Close();
}

TDataset* TdmVelda::FindTable(const QString& tableName) const
{
    // Keys are upper-cased on both insert and lookup, which makes the lookup case-insensitive.
    auto it = m_byName.find(UpperAscii(tableName));
    return it == m_byName.end() ? nullptr : it->second;
}

TDataset& TdmVelda::Table(const QString& tableName) const
{
    TDataset* table = FindTable(tableName);
    // Unlike FindTable, an unknown name is a programming error and throws EAssertion.
    if (!table)
        throw EAssertion(QStringLiteral("TdmVelda.Table: no table object for \"%1\"").arg(tableName));
    return *table;
}

QStringList TdmVelda::TableNames() const
{
    // Only the shared, master-bound tables, in definition order.
    QStringList names;
    for (const auto& table : m_tables)
        names << table->TableName();
    return names;
}

// A second dataset on a defined table with no master link, created once per upper-case name and
// then reused. Its object name gets the suffix "2" to set it apart from the shared one. Its rules
// are installed with shared = false, so it posts no partners and creates no dependent rows after a
// post.
TDataset& TdmVelda::UnboundTable(const QString& tableName)
{
    const QString key = UpperAscii(tableName);
    auto it = m_unbound.find(key);
    if (it != m_unbound.end())
        return *it->second;
    const TTableDef* def = FindDef(tableName);
    if (!def)
        throw EAssertion(QStringLiteral("TdmVelda.UnboundTable: no table object for \"%1\"").arg(tableName));
    auto table = std::make_unique<TDataset>(QString::fromLatin1(def->name), m_connection);
    table->setObjectName(table->Name() + QStringLiteral("2"));
    table->SetUserInterface(&m_ui);
    if (def->orderBy)
        table->SetOrderBy(SplitFields(def->orderBy));
    InstallRules(*table, false);
    TDataset& ref = *table;
    m_unbound[key] = std::move(table);
    return ref;
}

// A caller-owned dataset with no master and no rules, so inserts and posts through it ask nothing
// and fire no module callbacks. An unknown name is used as given.
std::unique_ptr<TDataset> TdmVelda::NewPlainTable(const QString& tableName) const
{
    const TTableDef* def = FindDef(tableName);
    auto table = std::make_unique<TDataset>(def ? QString::fromLatin1(def->name) : tableName, m_connection);
    table->SetUserInterface(&m_ui);
    if (def && def->orderBy)
        table->SetOrderBy(SplitFields(def->orderBy));
    return table;
}

void TdmVelda::SwitchPromptsOnWhenIdle()
{
    // Connected at most once; the hook stays until destruction.
    if (m_idleConnection)
        return;
    // Prompts are switched on again every time the event loop is about to wait, which undoes any
    // prompts-off left over from code that is now idle. Without an event dispatcher nothing is
    // connected.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        m_idleConnection =
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { SetPromptsOn(); });
}

void TdmVelda::PostPendingRun()
{
    TDataset& runs = Table(QStringLiteral("Runs"));
    // Either way prompts end up on: the Runs BeforePost switches them on when it finishes, even if
    // the save question aborts.
    if (runs.IsEditing())
        runs.Post();
    else
        SetPromptsOn();
}

// ---- rules --------------------------------------------------------------------------

bool TdmVelda::RecordLocked(const TDataset& table) const
{
    // An inactive table is never locked.
    if (!table.Active())
        return false;
    // A table with its own LOCKED column decides by its current row (an empty table is unlocked).
    // Otherwise the master's current row decides. "yes" matches in any case.
    if (table.HasField(QStringLiteral("LOCKED")))
        return !table.IsEmpty() && UpperAscii(table.Text(QStringLiteral("LOCKED"))) == QLatin1String("YES");
    const TDataset* master = table.Master();
    if (master && master->Active() && !master->IsEmpty() && master->HasField(QStringLiteral("LOCKED")))
        return UpperAscii(master->Text(QStringLiteral("LOCKED"))) == QLatin1String("YES");
    return false;
}

void TdmVelda::RefuseLocked() const
{
    // The thrown EAbort cancels the edit, insert or delete whose callback called this.
    m_ui.Message(TMsgKind::Error, kLockedText, TButtons::OK);
    throw EAbort();
}

void TdmVelda::PostPartner(const QString& partner, const QString& note)
{
    // A partner that is not being edited is left alone and adds no note.
    TDataset& other = Table(partner);
    if (!other.IsEditing())
        return;
    // The note goes in before Post, so the partner's own BeforePost save question shows it above
    // "Save the changed information ?".
    m_pendingNotes << note;
    other.Post();
}

void TdmVelda::AskSave(TDataset& table)
{
    // With prompts off the save goes ahead silently, and stale notes are dropped so they cannot
    // reach a later question.
    if (!m_promptsOn) {
        m_pendingNotes.clear();
        return;
    }
    // Example: one pending note gives "note", " ", "Save the changed information ?", joined with
    // '\r' into one message.
    QStringList lines = m_pendingNotes;
    if (!lines.isEmpty())
        lines << QStringLiteral(" ");
    lines << QStringLiteral("Save the changed information ?");
    m_pendingNotes.clear();
    const TAnswer answer = m_ui.Message(TMsgKind::Confirmation, lines.join(QLatin1Char('\r')), TButtons::YesNoCancel);
    if (answer == TAnswer::Cancel)
        throw EAbort(); // the record stays in edit
    // No discards the changes first, then aborts the post.
    if (answer == TAnswer::No) {
        table.Cancel();
        throw EAbort();
    }
}

// The order matters: RemoveFilesOfCascadedRuns wraps the BeforeDelete and AfterDelete that
// InstallTableRules has just set, so the delete question and the table's own delete rules run
// before the run IDs are read.
void TdmVelda::InstallRules(TDataset& table, bool shared)
{
    InstallTableRules(table, shared);
    RemoveFilesOfCascadedRuns(table);
}

QSet<qint32> TdmVelda::ExistingRunIds() const
{
    QSet<qint32> ids;
    // Reads every RUNID, so the cost grows with the number of runs; it is used only when a deleter
    // is set.
    QSqlQuery query = ExecSQL(Database(), QStringLiteral("SELECT RUNID FROM RUNS"));
    while (query.next())
        ids.insert(query.value(0).toInt());
    return ids;
}

void TdmVelda::RemoveFilesOfCascadedRuns(TDataset& table)
{
    const QString name = UpperAscii(table.TableName());
    // Runs and projects remove their runs' files themselves.
    if (name == QLatin1String("RUNS") || name == QLatin1String("PROJECTS"))
        return;
    // Both looks happen inside the delete's transaction, so they see the same rows
    // apart from what the delete itself took.
    table.BeforeDelete = [this, before = std::move(table.BeforeDelete)](TDataset& t) {
        if (before)
            before(t);
        // Without a deleter the set stays empty, and AfterDelete then does nothing beyond the
        // wrapped callback.
        m_runsBeforeDelete = m_runFilesDeleter ? ExistingRunIds() : QSet<qint32>();
    };
    table.AfterDelete = [this, after = std::move(table.AfterDelete)](TDataset& t) {
        if (after)
            after(t);
        // Nothing to compare when no IDs were read before the delete.
        if (m_runsBeforeDelete.isEmpty())
            return;
        // Example: {3, 5, 8} before and {3, 8} after gives gone = {5}, whose files are queued
        // until the commit.
        const QSet<qint32> remaining = ExistingRunIds();
        QList<qint32> gone;
        for (qint32 runId : std::as_const(m_runsBeforeDelete))
            if (!remaining.contains(runId))
                gone << runId;
        // Cleared before queuing, so a nested or later delete starts from a fresh snapshot.
        m_runsBeforeDelete.clear();
        // Sorted so the deletions queue in ascending run ID; a QSet has no order of its own.
        std::sort(gone.begin(), gone.end());
        for (qint32 runId : std::as_const(gone))
            QueueRunFileDeletion(runId);
    };
}

// Runs at once, not after a commit. Non-positive IDs, such as the -1 that NewID returns on
// failure, are ignored.
void TdmVelda::RemoveFilesOfUnusedRunId(qint32 runId) const
{
    // No run has this ID now (it was just drawn), so whatever carries it in the run
    // directory was left by a run deleted earlier, by another program or before
    // its files were removed.
    if (m_runFilesDeleter && runId > 0)
        m_runFilesDeleter(runId);
}

void TdmVelda::InstallTableRules(TDataset& table, bool shared)
{
    // Tables outside the definition list get no rules at all.
    const TTableDef* def = FindDef(table.TableName());
    const TRules rules = def ? def->rules : TRules::None;
    if (rules == TRules::None)
        return;
    const QString name = UpperAscii(table.TableName());

    // Both DefaultsOnly and Full tables fill in defaults on every new record.
    table.OnNewRecord = [this](TDataset& t) { ApplyDefaults(t); };
    // Key redrawing is installed only for tables whose defaults draw a key. The
    // RUNPRINTVERTPROFDATES handler assigned further down replaces it.
    if (const TTableDefaults* defaults = FindInsertDefaults(table.TableName()); defaults && defaults->DrawsKey())
        table.OnPostError = [this](TDataset& t, const EDatabaseError& error) { return RedrawTakenKey(t, error); };
    if (rules != TRules::Full)
        return;

    // Partner posting is collected once here, only for shared datasets.
    QList<const TPartner*> partners;
    if (shared)
        for (const TPartner& p : kPartners)
            if (name == QLatin1String(p.table))
                partners << &p;

    // The lock check is skipped with prompts off, so code that posts internally can edit locked
    // records; partner posts happen regardless of prompts.
    table.BeforeEdit = [this, partners](TDataset& t) {
        if (m_promptsOn && RecordLocked(t))
            RefuseLocked();
        for (const TPartner* p : partners)
            PostPartner(QString::fromLatin1(p->partner), QString::fromLatin1(p->note));
    };
    // A new row has no LOCKED value of its own yet, so only the master's current row is checked.
    table.BeforeInsert = [this, partners](TDataset& t) {
        const TDataset* master = t.Master();
        if (m_promptsOn && master && master->Active() && !master->IsEmpty() &&
            master->HasField(QStringLiteral("LOCKED")) &&
            UpperAscii(master->Text(QStringLiteral("LOCKED"))) == QLatin1String("YES"))
            RefuseLocked();
        for (const TPartner* p : partners)
            PostPartner(QString::fromLatin1(p->partner), QString::fromLatin1(p->note));
    };
    // The guard's destructor switches prompts on whether the post continues or throws.
    table.BeforePost = [this](TDataset& t) {
        // The save question and every rule behind it switch prompts on again,
        // whatever the outcome.
        struct PromptsOnAtEnd {
            TdmVelda& dm;
            ~PromptsOnAtEnd() { dm.SetPromptsOn(); }
        } promptsOnAtEnd{*this};
        // Notes gathered before a failing rule are dropped so they do not appear on a later,
        // unrelated question.
        try {
            BeforePostRules(t);
        } catch (...) {
            m_pendingNotes.clear();
            throw;
        }
        AskSave(t);
    };
    // Dependent rows are created only through the shared datasets.
    if (shared)
        table.AfterPost = [this](TDataset& t) { AfterPostRules(t); };
    // With prompts off the delete is neither questioned nor lock-checked, but the project and run
    // cleanup below still runs.
    table.BeforeDelete = [this, name](TDataset& t) {
        struct PromptsOnAtEnd {
            TdmVelda& dm;
            ~PromptsOnAtEnd() { dm.SetPromptsOn(); }
        } promptsOnAtEnd{*this};
        if (m_promptsOn) {
            if (RecordLocked(t))
                RefuseLocked();
            if (m_ui.Message(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), TButtons::YesNo) !=
                TAnswer::Yes)
                throw EAbort();
        }
        // A project's runs are deleted by SQL inside the same delete, each queuing its own files.
        if (name == QLatin1String("PROJECTS"))
            DeleteProjectRuns(t);
        else if (name == QLatin1String("RUNS"))
            m_deletingRunId = qint32(t.Integer(QStringLiteral("RUNID")));
    };
    // Runs are excluded from RemoveFilesOfCascadedRuns, so this is their only file removal.
    if (name == QLatin1String("RUNS"))
        table.AfterDelete = [this](TDataset&) { QueueRunFileDeletion(m_deletingRunId); };
    // After a cancel the table reloads, dropping any partial state in it.
    table.AfterCancel = [](TDataset& t) { t.Refresh(); };
    if (name == QLatin1String("RUNPRINTVERTPROFDATES"))
        table.OnPostError = [this](TDataset& t, const EDatabaseError&) {
            m_ui.ShowError(
                QStringLiteral("Error saving the information, probably a duplicate output date has been entered."));
            t.Cancel();
            return TPostErrorAction::Abort;
        };
}

void TdmVelda::ApplyDefaults(TDataset& t)
{
    // Tables without insert defaults get nothing here.
    const TTableDefaults* defaults = FindInsertDefaults(t.TableName());
    if (!defaults)
        return;
    // Clears any key drawn for an earlier insert into this dataset, so RedrawTakenKey acts only on
    // a key drawn for this record.
    m_drawnKeys.erase(&t);
    // The callback is what draws a key. A failed draw (-1) aborts the insert, and a successful one
    // is remembered with zero redraws for RedrawTakenKey.
    ApplyInsertDefaults(t, *defaults, m_clock.Today(), [&] {
        const int id = DrawKey(*defaults);
        if (id == -1) {
            m_ui.ShowError(QStringLiteral("Failed to find new ID"));
            throw EAbort();
        }
        m_drawnKeys[&t] = TDrawnKey{id, 0};
        return id;
    });
}

int TdmVelda::DrawKey(const TTableDefaults& defaults) const
{
    // Counting mode is keyed by the upper-case key table; 0 means on, but no key drawn yet.
    const auto counting = m_consecutiveKeys.find(UpperAscii(QString::fromLatin1(defaults.keyTable)));
    // Example: MAX(RUNID) is 41, so the first draw after BeginConsecutiveKeys queries 42 and
    // stores it. The next draws return 43 and 44 without querying.
    if (counting != m_consecutiveKeys.end() && counting->second > 0) {
        ++counting->second;
        // A run ID that is being reused may still have files in the run directory; they are
        // removed before the ID is handed out.
        if (counting->first == QLatin1String("RUNS"))
            RemoveFilesOfUnusedRunId(counting->second);
        return counting->second;
    }
    const int id = NewID(QString::fromLatin1(defaults.keyTable), QString::fromLatin1(defaults.keyColumn));
    // A failed query (-1) is not stored, so the next draw queries again.
    if (counting != m_consecutiveKeys.end() && id > 0)
        counting->second = id;
    if (UpperAscii(QString::fromLatin1(defaults.keyTable)) == QLatin1String("RUNS"))
        RemoveFilesOfUnusedRunId(id);
    return id;
}

void TdmVelda::BeginConsecutiveKeys(const QString& table)
{
    // Counting without a database query is only allowed inside a running transaction.
    Check(TransactionScope::Running(Database()),
          QStringLiteral("TdmVelda.BeginConsecutiveKeys: keys can only be counted on inside a transaction"));
    m_consecutiveKeys[UpperAscii(table)] = 0;
}

// Ends counting mode; later draws query MAX again.
void TdmVelda::EndConsecutiveKeys(const QString& table) { m_consecutiveKeys.erase(UpperAscii(table)); }

// A drawn key is the highest one plus one at the moment of the insert, so another
// user adding a record to the same server database at the same time draws the same
// key, and the second save meets the primary key. Then the record takes the next free
// key and is written again; a record that still cannot be written after a few
// rounds stays in insert with everything the user typed.
TPostErrorAction TdmVelda::RedrawTakenKey(TDataset& t, const EDatabaseError& error)
{
    // Anything other than an insert with a key drawn by ApplyDefaults is left to the normal error
    // handling.
    const TTableDefaults* defaults = FindInsertDefaults(t.TableName());
    const auto drawn = m_drawnKeys.find(&t);
    if (!defaults || drawn == m_drawnKeys.end() || t.State() != TDatasetState::Insert)
        return TPostErrorAction::Fail;
    const QString keyField = QString::fromLatin1(defaults->KeyField());
    // Only a clash on the drawn key itself, still as drawn (not one set by hand).
    const bool keyClash = error.NativeCode() == QLatin1String("-803") &&
                          error.DatabaseText().contains(QLatin1Char('"') + keyField + QLatin1Char('"'),
                                                        Qt::CaseInsensitive);
    // A key the user changed by hand no longer equals the drawn one and is not redrawn.
    if (!keyClash || t.IsNull(keyField) || t.Integer(keyField) != drawn->second.key)
        return TPostErrorAction::Fail;
    if (drawn->second.redraws >= kKeyRedraws) {
        // Abort leaves the record in insert, as the message tells the user.
        drawn->second.redraws = 0; // a later save tries as many rounds again
        m_ui.ShowError(QStringLiteral("The new record could not be saved: other users of this database kept adding "
                                      "records with the same key at the same time.\r"
                                      "The record has not been lost; save it again to retry."));
        return TPostErrorAction::Abort;
    }
    // Example: 42 was drawn and clashed. If MAX is now 42, the fresh key 43 is used and the post
    // retried. If MAX is still 41, the fresh key 42 equals the drawn one and Fail is returned.
    const int fresh = DrawKey(*defaults);
    if (fresh <= drawn->second.key)
        return TPostErrorAction::Fail; // the key is free: the clash lies elsewhere
    // Replaces the old key by the fresh one in the record before the retry.
    RedrawInsertKey(t, *defaults, drawn->second.key, fresh);
    // Counts this round towards kKeyRedraws.
    drawn->second = TDrawnKey{fresh, drawn->second.redraws + 1};
    return TPostErrorAction::Retry;
}

void TdmVelda::BeforePostRules(TDataset& t)
{
    const QString name = UpperAscii(t.TableName());
    auto is = [&](const char* table) { return name == QLatin1String(table); };

    if (is("RUNS")) {
        // Every ordinary edit invalidates the results; code that writes result
        // columns sets DISABLERESULTS to "No" just before its post to keep them.
        if (!IsYes(t.Text(QLatin1String(RunColumn::DisableResults)))) {
            t.SetValue(QLatin1String(RunColumn::DisableResults), QStringLiteral("Yes"));
        } else {
            t.SetValue(QLatin1String(RunColumn::ResultsSummary), QLatin1String(ResultState::NotAvailable));
            t.SetValue(QLatin1String(RunColumn::ResultsDetailed), QLatin1String(ResultState::NotAvailable));
            t.SetValue(QLatin1String(RunColumn::ResultsReport), QStringLiteral("No"));
        }
        // The save date comes from the injected clock, not the system date.
        t.SetValue(QStringLiteral("MODIFICATIONDATE"), m_clock.Today());
        // A fresh value on every save, so that the main window notices the change.
        t.SetValue(QStringLiteral("CHANGEDETECTION"), GeneralFloat(m_random.generateDouble()));
    } else if (is("PROJECTS")) {
        // Projects get a modification date only where the schema has the column.
        Default(t, "MODIFICATIONDATE", m_clock.Today());
    } else if (is("CULTIVATIONSEQUENCES")) {
        // The box is checked on the record before the abort, so the user sees it set and can save
        // again.
        if (!IsYes(t.Text(QStringLiteral("REPEATCROPS")))) {
            m_ui.ShowError(Format(QStringLiteral("Repeat crop calendar must be checked for %s"), {kProductName}));
            t.SetValue(QStringLiteral("REPEATCROPS"), QStringLiteral("Yes"));
            throw EAbort();
        }
    } else if (is("SUBSTANCES")) {
        // The first empty required column shows its message and aborts the save.
        auto require = [&](const char* column, const char* message) {
            if (t.IsNull(QString::fromLatin1(column))) {
                m_ui.ShowError(QString::fromLatin1(message));
                throw EAbort();
            }
        };
        // The sorption option decides which coefficients must be filled in.
        const QString option = UpperAscii(t.Text(QStringLiteral("OPTCOFFRECODE")));
        if (option == QLatin1String("PH-INDEPENDENT")) {
            require("KOMEQL", "Kom (coef. for sorption on org. matter) cannot be empty.");
        } else if (option == QLatin1String("PH-DEPENDENT")) {
            require("KOMEQLACID", "Kom - acid (coef. for sorption on org. matter) cannot be empty.");
            require("KOMEQLBASE", "Kom - base (coef. for sorption on org. matter) cannot be empty.");
            require("PKA", "pKa cannot be empty.");
        } else if (option == QLatin1String("USERDEFINED")) {
            require("KSOREQL", "Kf (Coef. for sorption) cannot be empty.");
        } else {
            // An unknown option shows a message but does not abort; the save goes on.
            m_ui.ShowError(QStringLiteral("Internal error"));
        }
    } else if (is("APPLICATIONSABSOLUTE") || is("APPLICATIONSRELATIVE")) {
        const QString type = UpperAscii(t.Text(QStringLiteral("APPLICATIONTYPECODE")));
        // For these two application types the parameter is forced to 0 whatever was entered.
        if (type == QLatin1String("APPCRPLAI") || type == QLatin1String("APPSOLSUR"))
            t.SetValue(QStringLiteral("APPLICATIONPARAMETER"), 0.0);
        // A warning only: the notes appear above the save question, and the save is not refused.
        if (is("APPLICATIONSRELATIVE") && (t.IsNull(QStringLiteral("CROPCALENDARSEQNO")) ||
                                           t.Integer(QStringLiteral("CROPCALENDARSEQNO")) != 1))
            m_pendingNotes << QStringLiteral("Warning:")
                           << QStringLiteral("The crop number specifies the sequence number of the crop in the crop "
                                             "calendar.")
                           << QStringLiteral("For Kalda-VELDA scenarios this sequence number is 1 if only one crop is "
                                             "grown each year.")
                           << QStringLiteral("Only for the crops beans, cabbage and carrots this sequence number can "
                                             "be either 1 or 2.");
    } else if (is("DEPTHDEPENDENTSUBSTPROPERTIES")) {
        // The row's own substance and soil profile decide, whichever records the
        // substance and soil windows happen to show.
        const QSqlDatabase db = Database();
        // Read from the database by the row's own codes, not from the open Substances and
        // SoilProfiles datasets.
        const bool substanceLocked =
            IsYes(SingleValue(db, QStringLiteral("SELECT LOCKED FROM Substances WHERE SUBSTANCECODE = ") +
                                      QuotedSQL(t.Text(QStringLiteral("SUBSTANCECODE"))))
                      .toString());
        const bool soilLocked =
            IsYes(SingleValue(db, QStringLiteral("SELECT LOCKED FROM SoilProfiles WHERE SOILPROFILECODE = ") +
                                      QuotedSQL(t.Text(QStringLiteral("SOILPROFILECODE"))))
                      .toString());
        // Only a row joining a locked substance to a locked soil profile is refused; one lock
        // alone is allowed.
        if (substanceLocked && soilLocked) {
            SetPromptsOn();
            m_ui.ShowError(QStringLiteral(
                "Cannot save depth dependent substance properties between ORBA soilprofile and ORBA substance."));
            throw EAbort();
        }
    }
}

void TdmVelda::AfterPostRules(TDataset& t)
{
    const QString name = UpperAscii(t.TableName());
    // Called only for shared datasets, after a post succeeds; each branch adds only the rows that
    // are missing.
    if (name == QLatin1String("RUNS"))
        CreateRunRows(t);
    else if (name == QLatin1String("LOCATIONS"))
        CreateLocationRows(t);
    else if (name == QLatin1String("SOILPROFILES"))
        CreateSoilProfileRows(t);
    else if (name == QLatin1String("CROPS"))
        CreateCropRows(t);
    else if (name == QLatin1String("CULTIVATIONSEQUENCEXCROPSA"))
        CreateCropStageRows(t);
}

std::vector<TdmVelda::TRunRows> TdmVelda::NewRunRows()
{
    // Each set is a table name and the rows to insert for one run.
    std::vector<TRunRows> sets;

    // One row of print options: what the dictionary says each variable defaults to.
    TDataset& variables = Table(QStringLiteral("RunPrintVariables"));
    // The structure is loaded when no field names are known yet, so HasField below gives real
    // answers.
    if (variables.FieldNames().isEmpty())
        variables.LoadStructure();
    QVariantMap options;
    QSqlQuery query =
        ExecSQL(Database(), QStringLiteral("SELECT VariableName, DefaultValue FROM RunPrintVariablesDictionary"));
    // Names are trimmed and upper-cased. RUNID, unknown columns and null defaults are skipped, and
    // the first default of a variable wins when the dictionary lists it twice.
    while (query.next()) {
        const QString variable = UpperAscii(query.value(0).toString().trimmed());
        if (variable != QLatin1String("RUNID") && variables.HasField(variable) && !options.contains(variable) &&
            !query.value(1).isNull())
            options.insert(variable, query.value(1).toString());
    }
    sets.push_back({QStringLiteral("RunPrintVariables"), {options}});

    // Nine default output depths, one row each.
    TRunRows depths{QStringLiteral("RunPrintOutputDepths"), {}};
    for (double depth : {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.75, 1.0, 2.0})
        depths.rows << QVariantMap{{QStringLiteral("OUTPUTDEPTH"), depth}};
    sets.push_back(depths);

    // Two rows per table, Z = 0 and Z = 50, each with the column named like the table set to 0;
    // for example {Z: 0, CNTSYSEQL: 0}.
    for (const QString& table : {QStringLiteral("CntSysEql"), QStringLiteral("CntSysNeq")}) {
        TRunRows contents{table, {}};
        for (double z : {0.0, 50.0})
            contents.rows << QVariantMap{{QStringLiteral("Z"), z}, {UpperAscii(table), 0.0}};
        sets.push_back(contents);
    }
    return sets;
}

void TdmVelda::CreateRunRows(TDataset& runs)
{
    const QVariant runId = runs.Value(QStringLiteral("RUNID"));
    // Most saves are of runs that have their rows already: no dictionary to read then.
    bool missing = false;
    // All four details are opened even after one is found missing, because EnsureOpen runs before
    // the short-circuit test.
    for (const char* name : {"RunPrintVariables", "RunPrintOutputDepths", "CntSysEql", "CntSysNeq"}) {
        TDataset& detail = Table(QLatin1String(name));
        EnsureOpen(detail);
        missing = missing || !FirstRowBelongs(detail, QStringLiteral("RUNID"), runId);
    }
    // Every detail already starts with this run's rows, so the dictionary is not read.
    if (!missing)
        return;
    // Sets that already have this run's rows are skipped. No RUNID is set here: each detail is
    // bound to Runs by RUNID through its definition.
    for (const TRunRows& set : NewRunRows()) {
        TDataset& detail = Table(set.table);
        if (FirstRowBelongs(detail, QStringLiteral("RUNID"), runId))
            continue;
        for (const QVariantMap& row : set.rows) {
            // Prompts are off for each single insert and post, so no save question appears per
            // row.
            TPromptsOff off(*this);
            detail.Insert();
            for (auto it = row.begin(); it != row.end(); ++it)
                detail.SetValue(it.key(), it.value());
            detail.Post();
        }
    }
}

void TdmVelda::CreateRunRows(const QList<qint32>& runIds)
{
    // An empty list does nothing and opens no transaction.
    if (runIds.isEmpty())
        return;
    // Firebird takes at most 1,500 values in an IN list.
    constexpr int kChunk = 500;
    // Example: 1,200 IDs give three chunks of 500, 500 and 200.
    QStringList chunks;
    for (int first = 0; first < runIds.size(); first += kChunk) {
        QStringList ids;
        for (qint32 id : runIds.mid(first, kChunk))
            ids << QString::number(id);
        chunks << ids.join(QLatin1Char(','));
    }
    const std::vector<TRunRows> sets = NewRunRows();
    TransactionScope transaction(Database());
    for (const TRunRows& set : sets) {
        // The values a row gets when saved on its own: the defaults of a new record
        // with the set's values on top.
        std::unique_ptr<TDataset> record = NewPlainTable(set.table);
        // The filter matches no row: the dataset is opened only to build one record with its
        // defaults.
        record->SetFilter(QStringLiteral("1=0"));
        record->Open();
        for (const QVariantMap& row : set.rows) {
            record->Insert();
            // ApplyDefaults is called directly, since a plain table has no OnNewRecord rule.
            ApplyDefaults(*record);
            for (auto it = row.begin(); it != row.end(); ++it)
                record->SetValue(it.key(), it.value());
            // RUNID heads the columns and is also selected from RUNS, so each INSERT … SELECT
            // writes one row per run in the chunk, with the other values given as literals. Null
            // values are left out of the column list.
            QStringList columns{QStringLiteral("RUNID")};
            QStringList values{QStringLiteral("RUNID")};
            const QVariantMap full = record->CurrentValues();
            for (auto it = full.begin(); it != full.end(); ++it) {
                if (it.key() == QLatin1String("RUNID") || it.value().isNull())
                    continue;
                columns << it.key();
                values << SqlLiteral(it.value());
            }
            // The template record is never posted; only the SQL below writes rows.
            record->Cancel();
            for (const QString& ids : std::as_const(chunks))
                ExecSQL(Database(), QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM RUNS WHERE RUNID IN (%4)")
                                        .arg(set.table, columns.join(QStringLiteral(", ")),
                                             values.join(QStringLiteral(", ")), ids));
        }
    }
    // Nothing is written unless every set and chunk succeeds. Shared datasets not being edited are
    // refreshed afterwards to show the new rows.
    transaction.Commit();
    for (const TRunRows& set : sets)
        if (TDataset* shared = FindTable(set.table); shared && shared->Active() && !shared->IsEditing())
            shared->Refresh();
}

void TdmVelda::CreateLocationRows(TDataset& locations)
{
    // Code of the location just posted, matched against each detail's first row.
    const QVariant code = locations.Value(QStringLiteral("LOCATIONCODE"));
    const QString key = QStringLiteral("LOCATIONCODE");
    // One row holding nothing but its new-record defaults.
    auto single = [&](const char* name) {
        TDataset& table = Table(QString::fromLatin1(name));
        EnsureOpen(table);
        if (FirstRowBelongs(table, key, code))
            return;
        TPromptsOff off(*this);
        table.Insert();
        table.Post();
    };
    // Two rows, with MDATE at 1900-01-01 and 2099-12-31, so the series covers every date between
    // them.
    auto series = [&](const char* name) {
        TDataset& table = Table(QString::fromLatin1(name));
        EnsureOpen(table);
        if (FirstRowBelongs(table, key, code))
            return;
        for (const QDate& date : {QDate(1900, 1, 1), QDate(2099, 12, 31)}) {
            TPromptsOff off(*this);
            table.Insert();
            table.SetValue(QStringLiteral("MDATE"), date);
            table.Post();
        }
    };
    // Every location gets data for every lower-boundary type.
    single("LocationLboGroundWaters");
    series("LocationLboGroundWaterTS");
    single("LocationLboFluxSines");
    single("LocationLboQHs");
    single("LocationLboDirichlets");
    series("LocationLboDirichletTS");
    single("LocationLboHeads");
}

void TdmVelda::CreateSoilProfileRows(TDataset& profiles)
{
    const QVariant code = profiles.Value(QStringLiteral("SOILPROFILECODE"));
    // One default row in each tortuosity table that lacks one for this profile.
    for (const char* name : {"SoilTortCurrie", "SoilTortMillQuirk", "SoilTortTroeh"}) {
        TDataset& table = Table(QString::fromLatin1(name));
        EnsureOpen(table);
        if (FirstRowBelongs(table, QStringLiteral("SOILPROFILECODE"), code))
            continue;
        TPromptsOff off(*this);
        table.Insert();
        table.Post();
    }
}

void TdmVelda::CreateCropRows(TDataset& crops)
{
    const QVariant code = crops.Value(QStringLiteral("CROPCODE"));
    TDataset& densities = Table(QStringLiteral("CropRootDensities"));
    // Refreshed before the check, so rows added elsewhere are seen.
    densities.OpenOrRefresh();
    if (FirstRowBelongs(densities, QStringLiteral("CROPCODE"), code))
        return;
    // Two rows, relative depth 0 and 1, both with root density 1.
    for (double depth : {0.0, 1.0}) {
        TPromptsOff off(*this);
        densities.Insert();
        densities.SetValue(QStringLiteral("RELATIVEDEPTH"), depth);
        densities.SetValue(QStringLiteral("ROOTDENSITY"), 1.0);
        densities.Post();
    }
}

void TdmVelda::CreateCropStageRows(TDataset& cropRows)
{
    const QString idColumn = QStringLiteral("CULTIVATIONSEQUENCEXCROPID");
    const QVariant id = cropRows.Value(idColumn);
    TDataset& stages = Table(QStringLiteral("CultivationSequencexCropsB"));
    EnsureOpen(stages);
    if (FirstRowBelongs(stages, idColumn, id))
        return;
    // The values follow the table's own column order after the crop-row identifier,
    // development stage first.
    const int first = stages.FieldIndex(idColumn) + 1;
    const QStringList columns = stages.FieldNames().mid(first, 5);
    Check(columns.size() == 5 && columns.first() == QLatin1String("DEVELOPMENTSTAGE"),
          QStringLiteral("CultivationSequencexCropsB: unexpected column order"));
    // Each row gives the five values in column order; the first row sets DEVELOPMENTSTAGE 0.0,
    // then 0, 1, 0.1 and 0 in the next four columns.
    const double rows[3][5] = {{0.0, 0.0, 1.0, 0.1, 0.0}, {0.5, 4.0, 1.0, 0.3, 0.1}, {1.0, 0.0, 1.0, 0.6, 0.2}};
    for (const auto& values : rows) {
        TPromptsOff off(*this);
        stages.Insert();
        for (int i = 0; i < 5; ++i)
            stages.SetValue(columns[i], values[i]);
        stages.Post();
    }
}

void TdmVelda::DeleteProjectRuns(TDataset& projects)
{
    // Run IDs are collected before any delete, in ascending order.
    const qint64 projectId = projects.Integer(QStringLiteral("PROJECTID"));
    QList<qint32> runIds;
    {
        QSqlQuery query = ExecSQL(
            Database(), QStringLiteral("SELECT RUNID FROM Runs WHERE PROJECTID = %1 ORDER BY RUNID").arg(projectId));
        while (query.next())
            runIds << query.value(0).toInt();
    }
    // One by one, each with its files (removed once the whole delete is committed).
    for (qint32 runId : runIds) {
        // A stop request aborts before the next run; the message says the project was not deleted.
        TTerminationSignals::StopIfRequested(QStringLiteral("project %1 was not deleted.").arg(projectId));
        // Deleted by SQL, so no dataset callbacks or questions run for these runs.
        ExecSQL(Database(), QStringLiteral("DELETE FROM Runs WHERE RUNID = %1").arg(runId));
        QueueRunFileDeletion(runId);
    }
}

void TdmVelda::QueueRunFileDeletion(qint32 runId)
{
    // Only once the row is really gone: a failed or undone delete keeps the files of
    // a run that still exists.
    TransactionScope::AfterCommit(Database(), [this, runId] {
        if (!m_runFilesDeleter)
            return;
        try {
            m_runFilesDeleter(runId);
        } catch (const EKaldaError& error) {
            // An error from the deleter is shown and not passed on, so it cannot undo the
            // committed delete.
            m_ui.ShowError(error.Message());
        }
    });
}

void TdmVelda::SetRunDirectory(const QString& runDirectory)
{
    // Replaces any previous deleter; the directory is captured by value.
    m_runFilesDeleter = [runDirectory](qint32 runId) {
        // No run directory yet means nothing was ever calculated here: no files to
        // remove, and nothing to complain about.
        if (QDir::isAbsolutePath(runDirectory) && !QFileInfo::exists(runDirectory))
            return;
        DeleteRunFiles(runDirectory, runId);
    };
}

// ---- services ------------------------------------------------------------------------

int TdmVelda::NewID(const QString& table, const QString& column) const
{
    // Both names go into the SQL text unquoted, so they are checked first.
    CheckIdentifier(table);
    CheckIdentifier(column);
    const QVariant value =
        SingleValue(Database(), QStringLiteral("SELECT MAX(%1) AS MVALUE FROM %2").arg(column, table));
    // MAX over an empty table is null: the first ID is 1.
    if (!value.isValid() || value.isNull())
        return 1;
    bool ok = false;
    const int highest = value.toInt(&ok);
    if (!ok)
        return -1;
    return highest + 1;
}

int TdmVelda::CopyDetailRows(const QString& table, const QString& keyColumn, const QString& fromKey,
                             const QString& toKey, const TCopyProgress& progress)
{
    // Wraps the text key in a QVariant so SqlLiteral can render it.
    return CopyRows(table, keyColumn, QVariant(fromKey), QVariant(toKey), progress);
}

int TdmVelda::CopyDetailRows(const QString& table, const QString& keyColumn, qint32 fromKey, qint32 toKey,
                             const TCopyProgress& progress)
{
    // Wraps the integer key in a QVariant so SqlLiteral can render it.
    return CopyRows(table, keyColumn, QVariant(fromKey), QVariant(toKey), progress);
}

int TdmVelda::CopyRows(const QString& table, const QString& keyColumn, const QVariant& fromKey, const QVariant& toKey,
                       const TCopyProgress& progress)
{
    // Copies every row of table whose key column holds fromKey, writing toKey instead and "No" in
    // any LOCKED column. Every other column is copied as read, and the count of rows copied is
    // returned.
    CheckIdentifier(table);
    CheckIdentifier(keyColumn);
    TBusyCursor busy(m_ui);
    std::unique_ptr<TDataset> source = NewPlainTable(table);
    source->SetFilter(keyColumn + QStringLiteral(" = ") + SqlLiteral(fromKey));
    source->Open();
    const QString key = UpperAscii(keyColumn);
    // The key column must exist, or nothing is copied.
    Check(source->HasField(key), QStringLiteral("CopyDetailRows: %1 has no column %2").arg(table, keyColumn));

    int scanned = 0;
    int copied = 0;
    // Progress starts at (0, 0) and is then reported after each inserted row.
    if (progress)
        progress(scanned, copied);
    {
        // All inserts share one transaction; a stop request or failed insert leaves the table
        // unchanged.
        TransactionScope transaction(Database());
        const QStringList columns = source->FieldNames();
        for (int row = 0; row < source->RowCount(); ++row) {
            ++scanned;
            QStringList values;
            for (int c = 0; c < columns.size(); ++c) {
                QVariant value = source->RowValue(row, c);
                // The key is compared after upper-casing, so keyColumn may be given in any case.
                if (columns[c] == key)
                    value = toKey;
                else if (columns[c] == QLatin1String("LOCKED"))
                    value = QStringLiteral("No");
                values << SqlLiteral(value);
            }
            ExecSQL(Database(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
            ++copied;
            if (progress)
                progress(scanned, copied);
            m_ui.ProcessEvents();
            // Checked after each row; stopping throws out of the scope before Commit, undoing
            // every row copied so far.
            TTerminationSignals::StopIfRequested(QStringLiteral("the copy was undone; nothing was changed."));
        }
        transaction.Commit();
    }
    // Only a shared dataset that is open and not being edited is refreshed to show the copies.
    if (TDataset* shared = FindTable(table); shared && shared->Active() && !shared->IsEditing())
        shared->Refresh();
    return copied;
}

bool TdmVelda::CheckDepositions()
{
    // Finds deposition schemes other than "NO" (in any case) that have no deposition rows.
    QSqlQuery query = ExecSQL(Database(), QStringLiteral("SELECT s.DEPOSITIONSCHEMECODE FROM DepositionSchemes s "
                                                         "WHERE UPPER(s.DEPOSITIONSCHEMECODE) <> 'NO' AND NOT EXISTS "
                                                         "(SELECT 1 FROM Depositions d "
                                                         "WHERE d.DEPOSITIONSCHEMECODE = s.DEPOSITIONSCHEMECODE)"));
    // No such scheme: the depositions are valid.
    if (!query.next())
        return true;
    m_ui.ShowError(QStringLiteral("Depositions should consist of at least one date."));
    return false;
}
