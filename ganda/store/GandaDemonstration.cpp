/*
 * Builds the demonstration in two stores. First it writes the paddy substance straight into the
 * plug-in's Firebird file through a QIBASE connection of its own. Then, with the store singletons
 * created from the settings file, it adds the demonstration project with one assessment per
 * scenario. InstallGandaDemonstration fixes the order: find or copy the substances file, add the
 * substance, create the project, and record it as the last opened project when none is recorded.
 * Each step first looks for what it would add, so a second run adds no second substance, project
 * or remembered ID.
 */
#include "GandaDemonstration.h"

#include "CommonKIMOConstants.h"
#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "GandaFamilies.h"
#include "GandaInstall.h"
#include "RegistryStore.h"
#include "TDatabaseConnection.h"

#include <QDir>
#include <QFileInfo>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Value for one ATTRIBUTES row, read from columns 1 to 4 (DATATYPE, DEFAULTVALUE, MINVALUE,
// MAXVALUE). A boolean gets 'Yes'. Otherwise the default is used as text. Without a default, both
// bounds give their midpoint, e.g. 2 and 8 give 5. A minimum alone gives one above it, e.g. 3
// gives 4. With neither, the value is 1.
QString AttributeValue(const QSqlQuery& attribute)
{
    if (attribute.value(1).toString() == QLatin1String("boolean"))
        return QStringLiteral("'Yes'");
    if (!attribute.isNull(2))
        return attribute.value(2).toString();
    if (!attribute.isNull(3) && !attribute.isNull(4))
        return QString::number((attribute.value(3).toDouble() + attribute.value(4).toDouble()) / 2);
    if (!attribute.isNull(3))
        return QString::number(attribute.value(3).toDouble() + 1);
    return QStringLiteral("1");
}

// Throws EDatabaseError carrying the failed SQL and the driver's message, so each statement below
// either succeeds or ends AddSubstance.
void Exec(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql))
        throw EDatabaseError(sql + QStringLiteral(": ") + query.lastError().text());
}

void AddSubstance(QSqlDatabase& db)
{
    QSqlQuery query(db);
    // Returns early when the GUID is already stored, so a second run leaves the substance and its
    // attribute values untouched.
    Exec(query, QStringLiteral("SELECT COUNT(*) FROM SUBSTANCES WHERE SUBSTANCEGUID = ")
                    + QuotedSQL(kPaddySubstanceGuid));
    if (query.next() && query.value(0).toInt() > 0)
        return;
    // Inserts only the key, code, name, lock flag and dates; the attribute columns are filled by
    // the UPDATE below.
    Exec(query, Format(QStringLiteral("INSERT INTO SUBSTANCES (SUBSTANCEGUID, SUBSTANCECODE, NAME, LOCKED, "
                                      "CREATIONDATE, LASTMODIFIED) VALUES (%s, 'PDY', 'Paddy demonstration', "
                                      "'No', CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)"),
                       {QuotedSQL(kPaddySubstanceGuid)}));
    // Each attribute's NAME is used as a column of SUBSTANCES, so each row becomes one "NAME =
    // value" assignment.
    Exec(query, QStringLiteral("SELECT NAME, DATATYPE, DEFAULTVALUE, MINVALUE, MAXVALUE FROM ATTRIBUTES"));
    QStringList assignments;
    while (query.next())
        assignments << query.value(0).toString() + QStringLiteral(" = ") + AttributeValue(query);
    // One UPDATE sets all attribute columns of the new substance at once.
    Exec(query, QStringLiteral("UPDATE SUBSTANCES SET ") + assignments.join(QStringLiteral(", "))
                    + QStringLiteral(" WHERE SUBSTANCEGUID = ") + QuotedSQL(kPaddySubstanceGuid));
}

} // namespace

void AddPaddySubstance(const QString& databaseFile)
{
    // A named connection of its own, which leaves the default connection untouched; it is removed
    // after the inner block, once db is out of scope.
    const QString connection = QStringLiteral("paddy_substance");
    {
        // The plug-in's file, opened as the plug-in opens it.
        PrepareFirebirdLockFolder();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
        db.setDatabaseName(databaseFile);
        // Only the embedded user is set; no password is given.
        db.setUserName(KIMO_EMBEDDED_USER);
        if (!db.open())
            throw EDatabaseError(databaseFile + QStringLiteral(": ") + db.lastError().text());
        // On failure the connection is closed and removed before rethrowing, so the name is free
        // for a later call.
        try {
            AddSubstance(db);
        } catch (...) {
            db.close();
            QSqlDatabase::removeDatabase(connection);
            throw;
        }
        db.close();
    }
    // Reached only after a successful run; removal happens outside the block, after the
    // QSqlDatabase copy has gone.
    QSqlDatabase::removeDatabase(connection);
}

qint32 InstallDemonstrationProject(const QString& substanceGuid)
{
    // Looks for the caption among all projects; the first match's ID is returned and nothing is
    // added, whatever assessments it holds.
    TdcProjects projects;
    projects.Open();
    for (int i = 0; i < projects.Count(); ++i)
        if (projects.ItemAt(i)->get<ProjectsTable::Caption>() == kDemonstrationProjectCaption)
            return projects.ItemAt(i)->get<ProjectsTable::ProjectId>();
    // Saved before its assessments, whose list takes this project's ID as their default through
    // GetAssessments.
    projects.Insert();
    TdciProjects* project = projects.Item();
    project->set<ProjectsTable::Caption>(kDemonstrationProjectCaption);
    project->set<ProjectsTable::Description>(QStringLiteral("The paddy substance on every shipped scenario"));
    project->Save();
    const qint32 projectID = project->get<ProjectsTable::ProjectId>();

    TdcScenarios scenarios;
    // Scenario 0 is left out, as in the scenarios window.
    scenarios.FilterAdd(QStringLiteral("scenarioid > %d"), {0});
    scenarios.Open();
    TdcAssessments& assessments = project->GetAssessments();
    assessments.Open();
    for (int i = 0; i < scenarios.Count(); ++i) {
        const TdciScenarios* scenario = scenarios.ItemAt(i);
        // Each assessment takes the scenario's caption, scheme 1 and the given substance, and is
        // marked for the calculation. Each is saved on its own, so a failure part way leaves the
        // project and the assessments saved so far.
        assessments.Insert();
        TdciAssessments* a = assessments.Item();
        a->set<AssessmentsTable::Caption>(scenario->get<ScenariosTable::Caption>());
        a->set<AssessmentsTable::Description>(QStringLiteral("Paddy demonstration on ")
                                              + scenario->get<ScenariosTable::Description>());
        a->set<AssessmentsTable::ScenarioId>(scenario->get<ScenariosTable::ScenarioId>());
        a->set<AssessmentsTable::ApplicationSchemeId>(1);
        a->set<AssessmentsTable::SubstanceGuid>(substanceGuid);
        a->set<AssessmentsTable::SelectedForExecution>(true);
        a->Save();
    }
    return projectID;
}

qint32 InstallGandaDemonstration(const TGandaInstallation& installation)
{
    // The substances file path is read from the user scope; a missing or blank value is replaced
    // by kimo_db.fdb in the data path and written back.
    const QString key = QStringLiteral("SOFTWARE/") + KIMO_REGISTRY_KEY_NAME;
    TRegistryStore user(TRegistryScope::User);
    QString substances = user.ReadString(key, KIMO_REGVALUE_DB).value_or(QString());
    if (substances.trimmed().isEmpty()) {
        substances = QDir(QFileInfo(installation.dataPath).absoluteFilePath()).filePath(QStringLiteral("kimo_db.fdb"));
        user.WriteString(key, KIMO_REGVALUE_DB, substances);
    }
    // Only a missing file is replaced by the shipped template; an existing file is kept and just
    // gets the substance. A non-empty text from CopyFileDurably is the failure message.
    if (!QFileInfo::exists(substances)) {
        const QString shipped = QDir(installation.shippedData).filePath(QStringLiteral("kimo_db_template.fdb"));
        const QString error = CopyFileDurably(shipped, substances, 0600);
        if (!error.isEmpty())
            throw EInOutError(Format(QStringLiteral("Cannot copy %s to %s: %s"), {shipped, substances, error}));
    }
    AddPaddySubstance(substances);

    // Ties the store singletons to the project step: they are destroyed when the block ends, also
    // when an exception leaves it.
    struct TConnection {
        explicit TConnection(const QString& settings) { CreateStoreSingletons(settings); }
        ~TConnection() { DestroyStoreSingletons(); }
    };
    qint32 projectID = 0;
    {
        const TConnection connection(GandaSettingsFile(installation));
        projectID = InstallDemonstrationProject(kPaddySubstanceGuid);
    }
    // The demonstration is what a newcomer sees first; a project the user
    // opened since stays the one remembered.
    TRegistryStore settings(GandaRegistryScope());
    const QString remembered = QString::fromLatin1(kGandaLastOpenedProject);
    // Writes the ID only when ReadString yields no value, so a project the user opened since stays
    // remembered.
    if (!settings.ReadString(GandaRegistryKey(), remembered))
        settings.WriteString(GandaRegistryKey(), remembered, QString::number(projectID));
    return projectID;
}
