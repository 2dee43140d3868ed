#pragma once
// A table object: one database table seen through a cursor, the way every editor
// window and the main window's run grid work on the scenario database.
//
// The rows of "SELECT * FROM <table> [WHERE master link AND filter] ORDER BY <key>"
// are held in memory; the cursor points at one of them. Changing data goes through
// the states Browse -> Edit or Insert -> Post or Cancel, with an edit buffer for the
// record being changed. Post writes one INSERT or UPDATE keyed on the primary key
// read from the database's system tables; Delete one DELETE. Text values reach the
// SQL only through QuotedSQL; identifiers come from constants or the schema.
//
// Rules hang on hooks (one function each, installed by the owner, normally the data
// module); windows observe the signals. A hook refuses an operation by throwing:
// EAbort when the user has already been told (or chose to stop), any other
// EKaldaError to report.
#include "Errors.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class IUserInterface;

enum class TDatasetState { Inactive, Browse, Edit, Insert };

QString DatasetStateName(TDatasetState state);

// The primary-key values of a record (all values when the table has no key).
struct TBookmark {
    QVariantList values;
    bool IsValid() const { return !values.isEmpty(); }
};

// What the post-error hook decides about a failed write.
enum class TPostErrorAction {
    Fail,  // raise the database error (the record stays in Edit or Insert)
    Abort, // the hook has dealt with it; end silently with EAbort
    // The hook has changed the record (a fresh key); write it again. Honoured only
    // when the post owns its transaction: inside a larger one the error is raised
    // for the owner to undo the whole change.
    Retry,
};

// SQL literal of a value as the dataset writes it: NULL, quoted text, decimal
// integers, reals in a round-trip exponent form, DATE/TIME/TIMESTAMP literals.
QString SqlLiteral(const QVariant& value);

// Raises EAssertion unless `name` is a plain SQL identifier (letters, digits, "_"
// and "$"), so that names put into statements can only be names.
void CheckIdentifier(const QString& name);

class TDataset : public QObject {
    Q_OBJECT
public:
    explicit TDataset(const QString& tableName, const QString& connectionName = QStringLiteral("theDatabase"),
                      QObject* parent = nullptr);
    ~TDataset() override;

    const QString& TableName() const { return m_table; }
    // "tbl" + table name, used in messages.
    QString Name() const { return QStringLiteral("tbl") + m_table; }
    QSqlDatabase Database() const;

    // Optional: shows the busy cursor while statements run.
    void SetUserInterface(IUserInterface* ui) { m_ui = ui; }

    // ---- hooks (installed by the owner) --------------------------------------
    using THook = std::function<void(TDataset&)>;
    THook BeforeEdit;   // before Edit; may refuse
    THook BeforeInsert; // before Insert; may refuse
    THook OnNewRecord;  // after the buffer of a new record is made and the master-link keys are set
    THook BeforePost;   // before the record is written; may refuse, change the buffer or cancel
    THook AfterPost;    // after the write, inside the same transaction
    THook BeforeDelete; // before the row is deleted, inside the delete's transaction; may refuse
    THook AfterDelete;  // after the row is deleted, inside the same transaction
    THook BeforeCancel;
    THook AfterCancel;
    THook AfterScroll;  // the cursor moved to another record (also after open and refresh)
    THook OnStateChange;
    std::function<TPostErrorAction(TDataset&, const EDatabaseError&)> OnPostError;

    // ---- structure ------------------------------------------------------------
    // The rows shown are those whose `detailFields` equal the master's current
    // `masterFields`; a new record gets the master's values in those fields.
    void SetMaster(TDataset* master, const QStringList& masterFields, const QStringList& detailFields);
    TDataset* Master() const { return m_master; }
    const QStringList& MasterFields() const { return m_masterFields; }
    const QStringList& DetailFields() const { return m_detailFields; }
    const QList<TDataset*>& Details() const { return m_details; }

    // Row order; the primary key when empty.
    void SetOrderBy(const QStringList& columns);
    const QStringList& OrderBy() const { return m_orderBy; }

    // A SQL condition on the table's columns (built by the program, values quoted
    // with QuotedSQL). Case-insensitive filters compare UPPER(column) with
    // UPPER('text') for each "column <op> 'text'" term. Applied on the next query;
    // an open table is re-queried at once.
    void SetFilter(const QString& expression, bool caseInsensitive = false);
    void ClearFilter() { SetFilter(QString()); }
    const QString& Filter() const { return m_filter; }
    bool FilterCaseInsensitive() const { return m_filterCaseInsensitive; }

    // ---- opening ----------------------------------------------------------------
    void Open();
    // Posts a pending change (with the usual rules) first.
    void Close();
    // Open when closed, refresh when open.
    void OpenOrRefresh();
    // Re-reads the rows and stays on the same record (by key) when it still exists,
    // else on the same row number. Posts a pending change first.
    void Refresh();
    bool Active() const { return m_state != TDatasetState::Inactive; }
    TDatasetState State() const { return m_state; }
    bool IsEditing() const { return m_state == TDatasetState::Edit || m_state == TDatasetState::Insert; }

    // ---- columns ------------------------------------------------------------------
    // Upper-case column names in table order (known after the first Open).
    const QStringList& FieldNames() const { return m_fields; }
    int FieldIndex(const QString& name) const; // -1 when absent
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
    QMetaType FieldType(int index) const { return m_types.value(index); }
    const QStringList& PrimaryKey() const { return m_primaryKey; }
    // Reads the column names and key without opening (used before a first Open).
    void LoadStructure();

    // ---- cursor --------------------------------------------------------------------
    bool IsEmpty() const { return RowCount() == 0; }
    // Rows of the table as shown, including a record being inserted.
    int RowCount() const { return int(m_rows.size()); }
    int RecordCount() const { return RowCount(); }
    // Row number of the current record, -1 when empty or closed.
    int RecNo() const { return m_current; }
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int row);

    bool Locate(const QString& column, const QVariant& value, bool caseInsensitive = false);
    bool Locate(const QStringList& columns, const QVariantList& values, bool caseInsensitive = false);
    // The value of `resultColumn` in the first row whose `column` equals `value`,
    // without moving; invalid when there is none.
    QVariant Lookup(const QString& column, const QVariant& value, const QString& resultColumn) const;

    TBookmark GetBookmark() const;
    bool GotoBookmark(const TBookmark& bookmark);

    // ---- values ---------------------------------------------------------------------
    // Of the current record (the edit buffer while editing). Unknown columns raise
    // EAssertion; on an empty table every value is null.
    QVariant Value(const QString& column) const;
    bool IsNull(const QString& column) const;
    QString Text(const QString& column) const; // "" for null
    double Real(const QString& column) const;  // raises EConvertError for null
    qint64 Integer(const QString& column) const;
    QDate Date(const QString& column) const;
    QVariantMap CurrentValues() const;
    // The value in any row, as shown (the edit buffer for the record being edited).
    QVariant RowValue(int row, int column) const;

    // Changes the edit buffer; only in Edit or Insert. The value is converted to the
    // column's type: for numbers and dates an empty text means null, texts are read
    // without the locale ("." decimal separator, dd/mm/yyyy or yyyy-mm-dd dates).
    void SetValue(const QString& column, const QVariant& value);
    bool Modified() const { return m_modified; }

    // ---- changing data -----------------------------------------------------------
    void Edit();
    void Insert();
    // Insert, then set every value of `values` whose column exists.
    void InsertWith(const QVariantMap& values);
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified pending change, cancels an unmodified one (a new record that
    // nobody touched disappears); nothing in Browse. Also for every detail.
    void CheckBrowseMode();

signals:
    void stateChanged();
    // The record is about to be saved or left: controls still holding what the user
    // typed write it into the record now.
    void updateRecord();
    void afterScroll();
    void fieldChanged(const QString& column);
    void afterPost();
    void afterCancel();
    void afterDelete();
    void afterOpen();
    void afterClose();
    // Bracket every change of the set of rows (re-query, insert, cancel of an insert,
    // delete) so that a model can reset itself.
    void rowsAboutToChange();
    void rowsChanged();
    // The values shown in one row changed (buffer edits, state changes).
    void rowDataChanged(int row);

private:
    struct Snapshot {
        QList<QVariantList> rows;
        int current = -1;
        TDatasetState state = TDatasetState::Inactive;
        QVariantList buffer;
        QVariantList original;
        QList<bool> changed;
        bool modified = false;
        int insertRow = -1;
    };

    void CheckActive() const;
    void CheckEditing() const;
    void RunHook(const THook& hook);
    void SetState(TDatasetState state);
    QString SelectSql() const;
    QString MasterCondition() const;
    QList<QVariantList> Query() const;
    void Requery(const TBookmark& keep, int fallbackRow);
    void SetCurrent(int row);
    void ScrollTo(int row);
    void DoAfterScroll();
    void CheckDetailsBrowseMode();
    void NotifyDetails();
    void MasterChanged();
    void DiscardPending();
    void DropDetailsPending();
    TBookmark BookmarkOf(const QVariantList& values) const;
    int FindRow(const TBookmark& bookmark) const;
    QString KeyCondition(const QVariantList& values) const;
    void WriteRecord();
    Snapshot TakeSnapshot() const;
    void RestoreSnapshot(const Snapshot& snapshot);
    QVariant Convert(int column, const QVariant& value) const;
    bool HasKey() const { return !m_primaryKey.isEmpty(); }

    QString m_table;
    QString m_connection;
    IUserInterface* m_ui = nullptr;

    QStringList m_fields;
    QList<QMetaType> m_types;
    QStringList m_primaryKey;
    QStringList m_orderBy;
    bool m_structureLoaded = false;

    TDataset* m_master = nullptr;
    QStringList m_masterFields;
    QStringList m_detailFields;
    QList<TDataset*> m_details;

    QString m_filter;
    bool m_filterCaseInsensitive = false;

    QList<QVariantList> m_rows;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    TDatasetState m_state = TDatasetState::Inactive;

    QVariantList m_buffer;   // the record being edited or inserted
    QVariantList m_original; // its values when the edit began (keys the UPDATE)
    QList<bool> m_changed;   // columns set since the edit began
    bool m_modified = false;
    int m_insertRow = -1;    // row of the record being inserted
};

// Goes back to the remembered record however a walk over the table ends.
class TKeepPosition {
public:
    explicit TKeepPosition(TDataset& table) : m_table(table), m_bookmark(table.GetBookmark()) {}
    ~TKeepPosition()
    {
        try {
            m_table.GotoBookmark(m_bookmark);
        } catch (...) {
            // The table was closed under us; there is no position to go back to.
        }
    }
    TKeepPosition(const TKeepPosition&) = delete;
    TKeepPosition& operator=(const TKeepPosition&) = delete;

private:
    TDataset& m_table;
    TBookmark m_bookmark;
};
