#include "wizard/TCreateRunsWizard.h"

#include "Errors.h"
#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "database/TDataset.h"
#include "database/TransactionScope.h"
#include "TerminationSignals.h"
#include "datamodule/RunColumns.h"
#include "datamodule/TdmVelda.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>
#include <vector>

namespace {

QString Col(const char* column) { return QLatin1String(column); }

const char kOrbaSelected[] = "ORBASELECTED";
const char kProjectId[] = "PROJECTID";

// ORBASELECTED: the wizard offers a row with 1 and counts it as chosen with 2.
constexpr int kOffered = 1;
constexpr int kChosen = 2;

// Each list page: its table, the code that names a row for scripts, and what a row is.
struct TListDef {
    const char* table;
    const char* codeColumn;
    const char* what;
};

const TListDef& ListDef(TWizardList list)
{
    static const TListDef defs[] = {
        {"Crops", "CROPCODE", "crop"},
        {"Locations", "LOCATIONCODE", "location"},
    };
    return defs[int(list)];
}

const char* ListTable(TWizardList list) { return ListDef(list).table; }

// Each choice of the third page: its one-row table and the list it is taken from.
struct TChoiceDef {
    const char* table;
    const char* column;
    const char* listTable;
    const char* textColumn;
    const char* what;
};

const TChoiceDef& ChoiceDef(TWizardChoice choice)
{
    static const TChoiceDef defs[] = {
        {"OrbaSubstance", "SUBSTANCECODE", "Substances", "NAME", "substance"},
        {"OrbaApplicationScheme", "APPLICATIONSCHEMECODE", "ApplicationSchemes", "DESCRIPTION", "application scheme"},
        {"OrbaOptDelTimEvt", "OPTDELTIMEVT", "OrbaOptDelTimEvts", "OPTDELTIMEVT", "repeat interval"},
    };
    return defs[int(choice)];
}

// The columns a generated run takes from its row of the combination query (run
// column, query column) ...
const std::pair<const char*, const char*> kFromScenario[] = {
    {RunColumn::Name, "NAME"},
    {"TIMSTART", "TIMSTART"},
    {"TIMEND", "TIMEND"},
    {"LOCATIONCODE", "LOCATIONCODE"},
    {"CULTIVATIONSEQUENCECODE", "CULTIVATIONSEQUENCECODE"},
    {"SUBSTANCECODE", "SUBSTANCECODE"},
    {"APPLICATIONSCHEMECODE", "APPLICATIONSCHEMECODE"},
    {"OPTDELTIMEVT", "OPTDELTIMEVT"},
    {"IRRIGATIONSCHEMECODE", "IRRIGATIONSCHEMECODE"},
    {"ZGRWLEVSTA", "ORBAZGRWLEVSTA"},
};

// ... and the values every standard-scenario run has. All other columns keep the
// defaults of a new run.
const std::vector<std::pair<const char*, QVariant>>& StandardRunValues()
{
    static const std::vector<std::pair<const char*, QVariant>> values = {
        {RunColumn::IsRestrictedRun, QStringLiteral("Yes")},
        {RunColumn::SelectedForExecution, QLatin1String(Selection::Selected)},
        {"OPTHYD", QStringLiteral("OnLine")},
        {"DETAILEDOUTPUT", QStringLiteral("No")},
        {"OPTDELTIMPRNCODE", QStringLiteral("Month")},
        {"DELTIMPRN", 30},
        {"DELTIMHDLMIN", 1.0E-7},
        {"GWLTOL", 1.0},
        {"MAXITHDL", 30},
        {"OPTHYSTERESISCODE", QStringLiteral("No")},
        {"PREHEAWETDRYMIN", 0.2},
    };
    return values;
}

const char* const kCombinationLines[] = {
    "SELECT Crops.CropCode || '-' || Locations.LocationCode AS Name, ",
    "OptDelTimEvts.TimStart, ",
    "OptDelTimEvts.TimEnd, ",
    "Locations.LocationCode, ",
    "OrbaCropsxLocations.CultivationSequenceCode, ",
    "OrbaSubstance.SubstanceCode, ",
    "OrbaApplicationScheme.ApplicationSchemeCode, ",
    "OrbaOptDelTimEvt.OptDelTimEvt, ",
    "OrbaCropsxLocations.IrrigationSchemeCode, ",
    "Locations.OrbaZGrwLevSta ",
    "FROM OrbaApplicationScheme, OrbaSubstance, OrbaOptDelTimEvt ",
    "INNER JOIN OptDelTimEvts ON OrbaOptDelTimEvt.OptDelTimEvt = OptDelTimEvts.OptDelTimEvt, ",
    "Locations INNER JOIN (Crops INNER JOIN OrbaCropsxLocations ON ",
    "Crops.CropCode = OrbaCropsxLocations.CropCode) ON ",
    "Locations.LocationCode = OrbaCropsxLocations.LocationCode",
    "WHERE (((Locations.OrbaSelected)=2) AND ((Crops.OrbaSelected)=2))",
};

// A table object showing no rows for as long as it is borrowed.
class TEmptyView {
public:
    explicit TEmptyView(TDataset& table)
        : m_table(table), m_filter(table.Filter()), m_caseInsensitive(table.FilterCaseInsensitive()),
          m_wasActive(table.Active())
    {
        m_table.LoadStructure();
        Check(!m_table.PrimaryKey().isEmpty(), m_table.Name() + QStringLiteral(": no primary key"));
        // A key is never null: the engine answers from the key's index at once, where
        // a condition like 1=0 would still walk the whole table in key order.
        m_table.SetFilter(m_table.PrimaryKey().first() + QStringLiteral(" IS NULL"));
        m_table.OpenOrRefresh();
    }
    ~TEmptyView()
    {
        try {
            // A record that failed to save is dropped, never saved on the way out.
            if (m_table.IsEditing())
                m_table.Cancel();
            m_table.SetFilter(m_filter, m_caseInsensitive);
            if (!m_wasActive)
                m_table.Close();
        } catch (...) {
            // The table is left as it is; its next use re-reads it.
        }
    }
    TEmptyView(const TEmptyView&) = delete;
    TEmptyView& operator=(const TEmptyView&) = delete;
    TDataset& Table() const { return m_table; }

private:
    TDataset& m_table;
    QString m_filter;
    bool m_caseInsensitive;
    bool m_wasActive;
};

} // namespace

TCreateRunsWizard::TCreateRunsWizard(TdmVelda& dm, IUserInterface& ui, const IClock& clock)
    : m_dm(dm), m_ui(ui), m_clock(clock)
{
}

// ---- the crop and location pages ----------------------------------------------------

TWizardLists TCreateRunsWizard::LoadList(TWizardList list)
{
    TDataset& table = m_dm.Table(QLatin1String(ListTable(list)));
    table.OpenOrRefresh();
    const int flag = table.FieldIndex(Col(kOrbaSelected));
    const int name = table.FieldIndex(QStringLiteral("NAME"));
    TWizardLists lists;
    // Read row by row without moving the shared cursor: a scroll would re-read the
    // table's details for every row.
    for (int row = 0; row < table.RowCount(); ++row) {
        const QVariant value = table.RowValue(row, flag);
        if (value.isNull())
            continue;
        const int state = value.toInt();
        if (state == kOffered)
            lists.available << table.RowValue(row, name).toString();
        else if (state == kChosen)
            lists.selected << table.RowValue(row, name).toString();
    }
    lists.available.sort(Qt::CaseInsensitive);
    return lists;
}

void TCreateRunsWizard::StoreList(TWizardList list, const TWizardLists& lists)
{
    const QString table = QLatin1String(ListTable(list));
    const QSqlDatabase db = m_dm.Database();
    auto store = [&](const QStringList& names, int to, int from) {
        for (const QString& name : names)
            ExecSQL(db, QStringLiteral("UPDATE %1 SET ORBASELECTED=%2 WHERE Name = %3 AND ORBASELECTED = %4")
                            .arg(table)
                            .arg(to)
                            .arg(QuotedSQL(name))
                            .arg(from));
    };
    store(lists.selected, kChosen, kOffered);
    store(lists.available, kOffered, kChosen);
}

void TCreateRunsWizard::CheckCodes(TWizardList list, const QStringList& codes) const
{
    const TListDef& def = ListDef(list);
    for (const QString& code : codes) {
        const QVariant flag =
            SingleValue(m_dm.Database(), QStringLiteral("SELECT ORBASELECTED FROM %1 WHERE %2 = %3")
                                             .arg(QLatin1String(def.table), QLatin1String(def.codeColumn), QuotedSQL(code)));
        if (!flag.isValid())
            throw EKaldaError(QStringLiteral("There is no %1 \"%2\".").arg(QLatin1String(def.what), code));
        if (flag.toInt() != kOffered && flag.toInt() != kChosen)
            throw EKaldaError(
                QStringLiteral("The %1 \"%2\" is not offered by the runs wizard.").arg(QLatin1String(def.what), code));
    }
}

void TCreateRunsWizard::ChooseCodes(TWizardList list, const QStringList& codes)
{
    CheckCodes(list, codes);
    const TListDef& def = ListDef(list);
    const QString table = QLatin1String(def.table);
    TransactionScope transaction(m_dm.Database());
    ExecSQL(m_dm.Database(),
            QStringLiteral("UPDATE %1 SET ORBASELECTED=%2 WHERE ORBASELECTED = %3").arg(table).arg(kOffered).arg(kChosen));
    for (const QString& code : codes)
        ExecSQL(m_dm.Database(), QStringLiteral("UPDATE %1 SET ORBASELECTED=%2 WHERE %3 = %4 AND ORBASELECTED = %5")
                                     .arg(table)
                                     .arg(kChosen)
                                     .arg(QLatin1String(def.codeColumn), QuotedSQL(code))
                                     .arg(kOffered));
    transaction.Commit();
}

// ---- the substance, scheme and interval page ------------------------------------------

TDataset& TCreateRunsWizard::ChoiceTable(TWizardChoice choice) const
{
    return m_dm.Table(QLatin1String(ChoiceDef(choice).table));
}

void TCreateRunsWizard::OpenChoices()
{
    for (TWizardChoice choice : {TWizardChoice::RepeatInterval, TWizardChoice::ApplicationScheme})
        ChoiceTable(choice).OpenOrRefresh();
    m_dm.Table(QStringLiteral("OrbaOptDelTimEvts")).OpenOrRefresh();
    // The dummy scheme and substance "NO" and the metabolites cannot be chosen.
    TDataset& schemes = m_dm.Table(QStringLiteral("ApplicationSchemes"));
    schemes.SetFilter(QStringLiteral("ApplicationSchemeCode <> ") + QuotedSQL(QStringLiteral("NO")), true);
    schemes.OpenOrRefresh();
    ChoiceTable(TWizardChoice::Substance).OpenOrRefresh();
    TDataset& substances = m_dm.Table(QStringLiteral("Substances"));
    substances.Close();
    substances.SetFilter(QStringLiteral("SubstanceCode <> ") + QuotedSQL(QStringLiteral("NO")) +
                             QStringLiteral(" and IsParent = ") + QuotedSQL(QStringLiteral("Yes")),
                         true);
    substances.Open();
}

QList<TWizardOption> TCreateRunsWizard::Options(TWizardChoice choice) const
{
    const TChoiceDef& def = ChoiceDef(choice);
    const TDataset& list = m_dm.Table(QLatin1String(def.listTable));
    const int code = list.FieldIndex(QLatin1String(def.column));
    const int text = list.FieldIndex(QLatin1String(def.textColumn));
    QList<TWizardOption> options;
    for (int row = 0; row < list.RowCount(); ++row)
        options << TWizardOption{list.RowValue(row, code).toString(), list.RowValue(row, text).toString()};
    return options;
}

QString TCreateRunsWizard::Choice(TWizardChoice choice) const
{
    const TDataset& table = ChoiceTable(choice);
    return table.Active() ? table.Text(QLatin1String(ChoiceDef(choice).column)) : QString();
}

void TCreateRunsWizard::SetChoice(TWizardChoice choice, const QString& code)
{
    TDataset& table = ChoiceTable(choice);
    table.OpenOrRefresh();
    const QString column = QLatin1String(ChoiceDef(choice).column);
    if (!table.IsEmpty() && table.Text(column) == code)
        return;
    TPromptsOff silent(m_dm);
    table.First();
    table.Edit(); // inserts the one row when the table has none
    table.SetValue(column, code);
    table.Post();
}

void TCreateRunsWizard::CheckChoice(TWizardChoice choice, const QString& code) const
{
    for (const TWizardOption& option : Options(choice))
        if (option.code == code)
            return;
    throw EKaldaError(QStringLiteral("The %1 \"%2\" cannot be chosen in the runs wizard.")
                          .arg(QLatin1String(ChoiceDef(choice).what), code));
}

// ---- the project page -----------------------------------------------------------------

QList<TWizardOption> TCreateRunsWizard::ProjectItems() const
{
    QSqlQuery query = ExecSQL(m_dm.Database(),
                              QStringLiteral("SELECT CAST(DESCRIPTION AS VARCHAR(200))||' (ID='||PROJECTID||')' AS "
                                             "ITEM1, PROJECTID AS ITEM2 FROM PROJECTS"));
    QList<TWizardOption> items;
    while (query.next())
        items << TWizardOption{query.value(1).toString(), query.value(0).toString()};
    return items;
}

// ---- finish ---------------------------------------------------------------------------

QString TCreateRunsWizard::CombinationSql()
{
    QStringList lines;
    for (const char* line : kCombinationLines)
        lines << QLatin1String(line);
    // A line break, never nothing, between the lines: one of them ends without a blank.
    return lines.join(QLatin1Char('\n'));
}

QString TCreateRunsWizard::ResultMessage(int count)
{
    if (count == 0)
        return QStringLiteral("No runs were found in the combination you selected");
    return QStringLiteral("Generated ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" run") : QStringLiteral(" runs"));
}

TMsgKind TCreateRunsWizard::ResultKind(int count) { return count == 0 ? TMsgKind::Warning : TMsgKind::Information; }

qint32 TCreateRunsWizard::OpenProject(const TWizardProject& project)
{
    TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
    qint32 projectId = project.existingId;
    if (project.createNew) {
        projects.Insert(); // draws the new ID
        projectId = qint32(projects.Integer(Col(kProjectId)));
        const QDate today = m_clock.Today();
        projects.SetValue(QStringLiteral("CREATIONDATE"), today);
        projects.SetValue(QStringLiteral("MODIFICATIONDATE"), today);
        projects.SetValue(QStringLiteral("DESCRIPTION"), project.name);
        TPromptsOff silent(m_dm);
        projects.Post();
    }
    projects.Refresh();
    // The runs table shows the runs of the current project, and the window that
    // follows shows where the runs went: stand on the project in both cases.
    if (!projects.Locate(Col(kProjectId), projectId))
        projects.First();
    return projectId;
}

void TCreateRunsWizard::CheckProject(const TWizardProject& project) const
{
    if (project.createNew) {
        // Refused before anything is stored, rather than by the database halfway.
        const QVariant size = SingleValue(
            m_dm.Database(), QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R"
                                            " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
                                            " WHERE R.RDB$RELATION_NAME = 'PROJECTS' AND R.RDB$FIELD_NAME = 'DESCRIPTION'"));
        if (size.isValid() && !size.isNull() && project.name.size() > size.toInt())
            throw EKaldaError(QStringLiteral("The project name is %1 characters long; a project name has at most %2.")
                                  .arg(project.name.size())
                                  .arg(size.toInt()));
    }
    if (!project.createNew &&
        !SingleValue(m_dm.Database(), QStringLiteral("SELECT COUNT(*) FROM PROJECTS WHERE PROJECTID = ") +
                                          QString::number(project.existingId))
             .toBool())
        throw EKaldaError(QStringLiteral("Choose the existing project to add the runs to, or create a new project."));
}

QList<qint32> TCreateRunsWizard::Generate(const TWizardProject& project)
{
    CheckProject(project);
    TBusyCursor busy(m_ui);
    // Whatever a choice list still holds is written first.
    for (TWizardChoice choice :
         {TWizardChoice::ApplicationScheme, TWizardChoice::Substance, TWizardChoice::RepeatInterval}) {
        TDataset& table = ChoiceTable(choice);
        if (!table.Active())
            table.Open();
        table.First();
    }
    TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
    TDataset& runs = m_dm.Table(QStringLiteral("Runs"));
    if (!projects.Active())
        projects.Open();
    runs.Close();

    const TBookmark before = projects.GetBookmark();
    QList<qint32> made;
    try {
        TransactionScope transaction(m_dm.Database());
        const qint32 projectId = OpenProject(project);
        runs.Open();
        // The runs are written past the runs table, but a predefined project takes
        // no new runs from the wizard either: the table's own rule decides.
        if (runs.BeforeInsert)
            runs.BeforeInsert(runs);

        QList<QVariantList> scenarios;
        {
            QSqlQuery query = ExecSQL(m_dm.Database(), CombinationSql());
            const QSqlRecord record = query.record();
            QList<int> columns;
            for (const auto& [runColumn, queryColumn] : kFromScenario)
                columns << record.indexOf(QLatin1String(queryColumn));
            Check(!columns.contains(-1), QStringLiteral("TCreateRunsWizard: the combination query lost a column"));
            while (query.next()) {
                QVariantList values;
                for (int column : std::as_const(columns))
                    values << query.value(column);
                scenarios << values;
            }
        }

        // The runs go through the module's second runs table, kept empty: the table
        // the windows show would read all the project's runs again after each one.
        // Their dependent rows follow for all of them at once.
        TEmptyView writer(m_dm.UnboundTable(QStringLiteral("Runs")));
        TConsecutiveKeys keys(m_dm, QStringLiteral("Runs"));
        const QDate today = m_clock.Today();
        for (const QVariantList& scenario : std::as_const(scenarios)) {
            TTerminationSignals::StopIfRequested(QStringLiteral("no runs were made; the stored choices are unchanged."));
            TDataset& run = writer.Table();
            run.Insert(); // the defaults of a new run, with its new ID
            const qint32 runId = qint32(run.Integer(Col(RunColumn::RunId)));
            run.SetValue(Col(RunColumn::ProjectId), projectId);
            for (int i = 0; i < scenario.size(); ++i)
                run.SetValue(QLatin1String(kFromScenario[i].first), scenario[i]);
            for (const auto& [column, value] : StandardRunValues())
                run.SetValue(QLatin1String(column), value);
            run.SetValue(QStringLiteral("CREATIONDATE"), today);
            {
                TPromptsOff silent(m_dm);
                run.Post();
            }
            made << runId;
            m_ui.ProcessEvents();
        }
        m_dm.CreateRunRows(made);
        runs.Refresh();
        TTerminationSignals::StopIfRequested(QStringLiteral("no runs were made; the stored choices are unchanged."));
        transaction.Commit();
    } catch (...) {
        // Nothing of this use is left in the database; the tables show that again.
        try {
            for (TDataset* table : {&runs, &projects})
                if (table->IsEditing())
                    table->Cancel();
            projects.Refresh();
            projects.GotoBookmark(before);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    m_ui.Message(ResultKind(int(made.size())), ResultMessage(int(made.size())), TButtons::OK);
    return made;
}
