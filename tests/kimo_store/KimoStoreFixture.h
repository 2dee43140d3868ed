#pragma once
// A private copy of the substances database template, connected the way the
// plug-in connects it (the connection singleton, the Yes/No texts, the saver).
#include "TestSupport.h"

#include "DACErrors.h"
#include "SubstanceFamilies.h"
#include "TDACDatabase.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <typeinfo>

// One column as the database reports it.
struct TDbColumn {
    QString name;
    int fieldType = 0; // RDB$FIELD_TYPE: 8 INTEGER, 27 DOUBLE PRECISION, 35 TIMESTAMP, 37 VARCHAR, 14 CHAR
    int length = 0;    // characters, for texts
    bool notNull = false;
};

class KimoStoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TDACDatabase& Db() const;
    QVariant Value(const QString& sql);
    QList<QVariantList> Rows(const QString& sql);
    // Runs a statement that should be refused; the driver's text, or "(accepted)".
    QString Refusal(const QString& sql);
    // The stored columns of a table in their physical order.
    QList<TDbColumn> Columns(const QString& table);

    TScratch scratch;
    QString path;
};
