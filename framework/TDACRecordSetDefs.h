#pragma once
// The description of one source of rows: its fields (name, expression, type,
// origin) in a fixed order, and where the rows come from and go to.
#include "DACValues.h"

#include <QString>
#include <QStringList>
#include <QList>

enum TDACFieldOrigin : uint8_t { foPersistent, foView, foExpression, foInternalID, foClientCalculated };

class TDACRecordSetDefs {
public:
    // The class name appears in every message; a derived class passes its own,
    // because fields are usually added from its constructor.
    explicit TDACRecordSetDefs(const QString& className = QStringLiteral("TDACRecordSetDefs"));
    virtual ~TDACRecordSetDefs() = default;
    TDACRecordSetDefs(const TDACRecordSetDefs&) = delete;
    TDACRecordSetDefs& operator=(const TDACRecordSetDefs&) = delete;

    virtual QString className() const { return m_className; }

    virtual void AddNormalField(const QString& name, DacType type, TDACFieldOrigin origin);
    virtual void AddExpressionField(const QString& name, DacType type, const QString& expression);

    virtual QString FieldName(int index) const;
    virtual QString FieldName(const QString& name) const;
    virtual QString FieldExpression(int index) const;
    virtual QString FieldExpression(const QString& name) const;
    virtual bool IsExpression(int index) const;
    virtual bool IsExpression(const QString& name) const;
    virtual DacType FieldType(int index) const;
    virtual DacType FieldType(const QString& name) const;
    virtual TDACFieldOrigin FieldOrigin(int index) const;
    virtual TDACFieldOrigin FieldOrigin(const QString& name) const;
    virtual QString AllFieldsText() const { return QStringLiteral("*"); }
    virtual QString FromClause() const { return {}; }
    virtual QString TableName() const { return {}; }
    virtual QString WhereClause() const { return {}; }
    virtual QString GroupByClause() const { return {}; }
    virtual QString ItemIDFieldName() const { return {}; }

    int FieldCount() const { return int(m_names.size()); }
    int IndexOf(const QString& name) const;
    int IndexOf(int index) const;
    void CheckFieldNameUniqueness(const QString& upperName) const;

private:
    QString Msg(const char* operation, const QString& text) const;

    QString m_className;
    QStringList m_names;
    QStringList m_expressions;
    QList<bool> m_isExpression;
    QList<DacType> m_types;
    QList<TDACFieldOrigin> m_origins;
};
