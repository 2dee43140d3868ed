#pragma once
// Reads the rows of one record-set definition, forward only, with typed readers.
#include "DACValues.h"
#include "TDACFilter.h"
#include "TDACSQLGenerator.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TDACDatabase;
class TDACRecordSetDefs;

enum TDACRecordSetState : uint8_t { rsClosed = 0, rsOpenEmpty = 1, rsOpenRow = 2 };

class TDACRecordSet {
public:
    // `fields` is {"*"} for every field of the definition, or field names in the
    // order wanted. The class name is given by the concrete record-set class, since
    // the checks of construction already name it.
    TDACRecordSet(TDACDatabase* database, bool biDirectional, const QStringList& fields,
                  const TDACRecordSetDefs& defs, const QString& className = QStringLiteral("TDACRecordSet"));
    virtual ~TDACRecordSet();
    TDACRecordSet(const TDACRecordSet&) = delete;
    TDACRecordSet& operator=(const TDACRecordSet&) = delete;

    virtual QString className() const { return m_className; }

    void Open();
    void Close();
    bool Eof() const;
    void Next();
    void AssertActive() const;
    TDACRecordSetState State() const { return m_state; }

    // The raw value of a field of the current row (a null QVariant for SQL NULL).
    QVariant Value(const QString& fieldName) const;

    // Typed readers: NULL gives "", the null integer, the null float or an invalid
    // date-time; Booleans are read as text through the database's StrToBoolean, so
    // NULL or an empty text there is an error.
    QString AsString(const QString& fieldName) const;
    qint32 AsInteger(const QString& fieldName) const;
    double AsFloat(const QString& fieldName) const;
    QDateTime AsDateTime(const QString& fieldName) const;
    bool AsBoolean(const QString& fieldName) const;
    // The reader the definition's type of the field calls for.
    DacValue AsValue(const QString& fieldName) const;
    // The same by the field's index in the definition, without looking names up:
    // for reading whole rows. The field must be among the selected ones.
    QVariant ValueAt(int fieldIndex) const;
    DacValue AsValueAt(int fieldIndex) const;

    void FilterAdd(const QString& format, const TDACFilterArgs& args) { m_generator.FilterAdd(format, args); }
    void FilterClear() { m_generator.FilterClear(); }
    void OrderByAdd(const QString& item) { m_generator.OrderByAdd({item}); }
    void OrderByClear() { m_generator.OrderByClear(); }

    const QStringList& FieldNames() const { return m_fieldNames; }
    const QStringList& SelectItems() const { return m_selectItems; }
    QStringList SQLStrings() const { return m_generator.SQLStrings(); }
    const TDACRecordSetDefs& Defs() const { return m_defs; }
    TDACDatabase& Database() const { return *m_database; }

private:
    QString Msg(const char* operation, const QString& text) const;
    // The query column of a name, or of a definition index; asserts a current row.
    int ColumnOf(const QString& fieldName) const;
    int ColumnOfField(int fieldIndex) const;
    void AssertRow(const char* operation) const;
    // The conversions of the typed readers, for a value already fetched.
    QString ToString(const QVariant& v) const;
    qint32 ToInteger(const QVariant& v, const QString& fieldName) const;
    double ToFloat(const QVariant& v, const QString& fieldName) const;
    QDateTime ToDateTime(const QVariant& v, const QString& fieldName) const;
    bool ToBoolean(const QVariant& v) const;

    QString m_className;
    TDACRecordSetState m_state = rsClosed;
    std::unique_ptr<QSqlQuery> m_query;
    // The result's columns, taken once per Open: QSqlQuery::record() builds every
    // field anew on each call, which made reading a wide row quadratic.
    QSqlRecord m_record;
    // Definition index -> query column (-1 when the field is not selected).
    std::vector<int> m_columnOfField;
    QStringList m_fieldNames;
    QStringList m_selectItems;
    TDACSQLGenerator m_generator;
    TDACDatabase* m_database = nullptr;
    const TDACRecordSetDefs& m_defs;
};
