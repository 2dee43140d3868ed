#pragma once
// The write side of the framework: objects put their field values in as SQL
// literals, the saver builds and runs INSERT, UPDATE and DELETE statements and the
// uniqueness checks. One per process; every write empties it again.
#include "DACValues.h"
#include "TDACItemState.h"

#include "Singleton.h"

#include <QList>
#include <QString>

class TDACDatabase;

struct _TFieldValue {
    QString Name;
    QString Value; // an SQL literal
};

class TDACSaver : public TSingleton<TDACSaver> {
    friend class TSingleton<TDACSaver>;

public:
    static QString ClassName() { return QStringLiteral("TDACSaver"); }
    ~TDACSaver() override;

    // The database written to; by default the one of TDACDatabaseConnection.
    void SetDatabase(TDACDatabase* database) { m_database = database; }
    TDACDatabase& Database() const;

    void ClearValues();
    bool HasChanges() const { return !m_changed.isEmpty(); }
    void AddValue(const QString& name, const QString& literal);
    void AddChanged(const QString& name, const QString& literal);

    // Each adds the literal of `now` to the values, and to the changes when it
    // differs from `read`.
    void AddString(const QString& name, const QString& read, const QString& now);
    void AddInteger(const QString& name, qint32 read, qint32 now);
    void AddFloat(const QString& name, double read, double now);
    void AddDateTime(const QString& name, const QDateTime& read, const QDateTime& now);
    void AddBoolean(const QString& name, bool read, bool now);
    // By the type of the value (a field of a table description).
    void AddDacValue(const QString& name, const DacValue& read, const DacValue& now);

    // SQL literals as the saver writes them.
    QString StringLiteral(const QString& value) const;
    QString IntegerLiteral(qint32 value) const;
    QString FloatLiteral(double value) const;
    QString DateTimeLiteral(const QDateTime& value) const;
    QString BooleanLiteral(bool value) const;

    void AssertRecordExists(const QString& table, const QString& keyField, const QString& keyLiteral);
    void InsertWithKey(const QString& table, const QString& keyField, const QString& keyLiteral);
    void InsertWithoutKey(const QString& table);
    void Update(const QString& table, const QString& keyField, const QString& keyLiteral);
    void Delete(const QString& table, const QString& keyField, const QString& keyLiteral);
    bool IsUnique(const QString& table, TDACItemState itemState);

    const QList<_TFieldValue>& Values() const { return m_values; }
    const QList<_TFieldValue>& Changed() const { return m_changed; }

private:
    explicit TDACSaver(TDACDatabase* database = nullptr);
    QString Msg(const char* operation, const QString& text) const;

    TDACDatabase* m_database = nullptr;
    QList<_TFieldValue> m_values;
    QList<_TFieldValue> m_changed;
};
