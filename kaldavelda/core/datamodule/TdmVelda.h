#pragma once
// The data module of the scenario manager: one shared table object per table of
// the scenario database, bound master to detail, and the rules that hold whenever
// a record is inserted, edited, saved, deleted or cancelled, in whatever window:
// protection of predefined records, the confirmation questions, defaults of new
// records, rows created along with a new record, the run bookkeeping, validations,
// and the clean-up of run files.
//
// The connection itself is made elsewhere; the module works on the open named
// connection it is given.
#include "database/TDataset.h"
#include "UserInterface.h"

#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class IClock;
struct TTableDefaults;

class TdmVelda : public QObject {
public:
    // Builds the table objects. When the connection is already open the module is
    // ready at once (prompts on); otherwise call AfterConnect once it is.
    TdmVelda(IUserInterface& ui, const IClock& clock, const QString& connectionName = QStringLiteral("theDatabase"),
             QObject* parent = nullptr);
    ~TdmVelda() override;

    // The connection is open: switch prompts on and seed the generator of the
    // change-detection values.
    void AfterConnect();
    bool Connected() const;
    QSqlDatabase Database() const;
    const QString& ConnectionName() const { return m_connection; }
    IUserInterface& UI() const { return m_ui; }

    // Posts pending changes (with the usual questions) and closes every table, e.g.
    // before another database is opened. Closes in spite of a refused post.
    void CloseTables();

    // ---- table objects --------------------------------------------------------------
    // The shared table object of a table (name in any letter case); EAssertion when
    // the module has none.
    TDataset& Table(const QString& tableName) const;
    TDataset* FindTable(const QString& tableName) const;
    QStringList TableNames() const;
    // A second, unbound table object for background work (owned by the module, made
    // on first use), with the table's own rules but no master binding and no rows
    // created along with its records.
    TDataset& UnboundTable(const QString& tableName);
    // An independent plain table object without any rules, owned by the caller.
    std::unique_ptr<TDataset> NewPlainTable(const QString& tableName) const;

    // ---- prompts and notes --------------------------------------------------------------
    // Callers switch prompts off immediately before one programmatic insert, post or
    // delete; the save and delete rules switch them on again. Prefer TPromptsOff.
    void SetPromptsOff() { m_promptsOn = false; }
    void SetPromptsOn() { m_promptsOn = true; }
    bool PromptsAreOn() const { return m_promptsOn; }
    // Lines shown above the next save question.
    QStringList& PendingNotes() { return m_pendingNotes; }
    // Switches prompts on whenever the application goes idle, so that a forgotten
    // SetPromptsOn never silences the next user action.
    void SwitchPromptsOnWhenIdle();

    // If the runs table is being edited or inserted, post it (with the save
    // question); otherwise switch prompts on.
    void PostPendingRun();

    // ---- services ---------------------------------------------------------------------
    // MAX(column) + 1 over the table; 1 for an empty table.
    int NewID(const QString& table, const QString& column) const;

    // Copies every row of `table` whose `keyColumn` equals `fromKey` into a new row
    // with `toKey`, all other columns as they are (LOCKED becomes "No"). All rows are
    // written in one transaction. `progress` hears (records scanned, records copied)
    // before the first row and after every row. Returns the number copied.
    using TCopyProgress = std::function<void(int scanned, int copied)>;
    int CopyDetailRows(const QString& table, const QString& keyColumn, const QString& fromKey, const QString& toKey,
                       const TCopyProgress& progress = {});
    int CopyDetailRows(const QString& table, const QString& keyColumn, qint32 fromKey, qint32 toKey,
                       const TCopyProgress& progress = {});

    // Inside one transaction the highest key of a table is always the last one this
    // transaction drew (records other users add stay out of its sight), so a long
    // batch need not look it up for every record. While counting on, new keys of
    // `table` follow the first one drawn. Only inside a running transaction; prefer
    // TConsecutiveKeys.
    void BeginConsecutiveKeys(const QString& table);
    void EndConsecutiveKeys(const QString& table);

    // The rows every saved run gets along with it (print options, output depths,
    // initial contents), per table, without their RUNID.
    struct TRunRows {
        QString table;
        QList<QVariantMap> rows;
    };
    std::vector<TRunRows> NewRunRows();
    // Writes those rows, with the defaults of new records, for runs saved without them
    // (through an unbound table object): a few statements for any number of runs.
    void CreateRunRows(const QList<qint32>& runIds);

    // Every deposition scheme other than "NO" has at least one deposition; otherwise
    // the error box "Depositions should consist of at least one date." and false.
    bool CheckDepositions();

    // Whether the current record of `table` is predefined: its own LOCKED is "Yes",
    // or, for a table without LOCKED, its master record's.
    bool RecordLocked(const TDataset& table) const;

    // The run directory whose files of a deleted run are removed (after the delete
    // has been committed). Without it, or a deleter of one's own, files stay.
    void SetRunDirectory(const QString& runDirectory);
    void SetRunFilesDeleter(std::function<void(qint32 runId)> deleter) { m_runFilesDeleter = std::move(deleter); }

    // How the module declares its tables (bindings, order, which rules apply).
    struct TTableDef;

private:
    TDataset& AddTable(const TTableDef& def);
    void InstallRules(TDataset& table, bool shared);
    void InstallTableRules(TDataset& table, bool shared);
    // A delete that cascades to runs (a crop calendar, a scheme, a location) takes
    // their files along, as a run deleted on its own does.
    void RemoveFilesOfCascadedRuns(TDataset& table);
    QSet<qint32> ExistingRunIds() const;
    // A new run's ID may be one a deleted run had: its files are not the new run's.
    void RemoveFilesOfUnusedRunId(qint32 runId) const;
    void RefuseLocked() const;
    void AskSave(TDataset& table);
    void PostPartner(const QString& partner, const QString& note);
    void ApplyDefaults(TDataset& table);
    int DrawKey(const TTableDefaults& defaults) const;
    TPostErrorAction RedrawTakenKey(TDataset& table, const EDatabaseError& error);
    void BeforePostRules(TDataset& table);
    void AfterPostRules(TDataset& table);
    void CreateRunRows(TDataset& runs);
    void CreateLocationRows(TDataset& locations);
    void CreateSoilProfileRows(TDataset& profiles);
    void CreateCropRows(TDataset& crops);
    void CreateCropStageRows(TDataset& cropRows);
    void DeleteProjectRuns(TDataset& projects);
    void QueueRunFileDeletion(qint32 runId);
    int CopyRows(const QString& table, const QString& keyColumn, const QVariant& fromKey, const QVariant& toKey,
                 const TCopyProgress& progress);

    IUserInterface& m_ui;
    const IClock& m_clock;
    QString m_connection;
    bool m_promptsOn = false;
    QStringList m_pendingNotes;
    QRandomGenerator m_random;
    std::vector<std::unique_ptr<TDataset>> m_tables;
    std::map<QString, TDataset*> m_byName; // upper-case name
    std::map<QString, std::unique_ptr<TDataset>> m_unbound;
    std::function<void(qint32)> m_runFilesDeleter;
    qint32 m_deletingRunId = 0;
    QSet<qint32> m_runsBeforeDelete;
    // The key drawn for the record each table object is inserting, and how often it
    // has been drawn again because someone else took it first.
    struct TDrawnKey {
        int key = 0;
        int redraws = 0;
    };
    static constexpr int kKeyRedraws = 5;
    std::map<const TDataset*, TDrawnKey> m_drawnKeys;
    // Per upper-case table name: the last key drawn while counting on (0: none yet).
    mutable std::map<QString, int> m_consecutiveKeys;
    QMetaObject::Connection m_idleConnection;
};

// Prompts off for the lifetime of the object (one programmatic change), on again
// afterwards, also when the change fails.
class TPromptsOff {
public:
    explicit TPromptsOff(TdmVelda& dm) : m_dm(dm) { m_dm.SetPromptsOff(); }
    ~TPromptsOff() { m_dm.SetPromptsOn(); }
    TPromptsOff(const TPromptsOff&) = delete;
    TPromptsOff& operator=(const TPromptsOff&) = delete;

private:
    TdmVelda& m_dm;
};

// Keys of one table counted on for the lifetime of the object (see
// TdmVelda::BeginConsecutiveKeys).
class TConsecutiveKeys {
public:
    TConsecutiveKeys(TdmVelda& dm, const QString& table) : m_dm(dm), m_table(table)
    {
        m_dm.BeginConsecutiveKeys(m_table);
    }
    ~TConsecutiveKeys() { m_dm.EndConsecutiveKeys(m_table); }
    TConsecutiveKeys(const TConsecutiveKeys&) = delete;
    TConsecutiveKeys& operator=(const TConsecutiveKeys&) = delete;

private:
    TdmVelda& m_dm;
    QString m_table;
};
