#pragma once
// A substance that suits the paddy models, put straight into a copy of the
// plug-in's database file before the plug-in opens it (the template ships
// without substances): every attribute at its default or, lacking one, inside
// its bounds, so the plug-in finds it complete. Shared by the chain's end-to-end
// test and its benchmark.
#include "Errors.h"
#include "Format.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

inline const QString kPaddySubstanceGuid = QStringLiteral("{5A5A5A5A-0000-4000-8000-00000000CAFE}");
inline const QString kGandaModelVersions = QStringLiteral("MODEL=VELDA/SHELL=GANDA;1;MODEL=ZOLVAR/SHELL=GANDA;1");

namespace paddy_substance_detail {

inline QString AttributeValue(const QSqlQuery& attribute)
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

inline void Exec(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql))
        throw EDatabaseError(sql + QStringLiteral(": ") + query.lastError().text());
}

} // namespace paddy_substance_detail

// Raises EDatabaseError when the file cannot be opened or written.
inline void AddPaddySubstance(const QString& databaseFile)
{
    using namespace paddy_substance_detail;
    const QString connection = QStringLiteral("paddy_substance");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
        db.setDatabaseName(databaseFile);
        if (!db.open())
            throw EDatabaseError(databaseFile + QStringLiteral(": ") + db.lastError().text());
        QSqlQuery query(db);
        Exec(query, Format(QStringLiteral("INSERT INTO SUBSTANCES (SUBSTANCEGUID, SUBSTANCECODE, NAME, LOCKED, "
                                          "CREATIONDATE, LASTMODIFIED) VALUES (%s, 'PDY', 'Paddy demonstration', "
                                          "'No', CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)"),
                           {QuotedSQL(kPaddySubstanceGuid)}));
        Exec(query, QStringLiteral("SELECT NAME, DATATYPE, DEFAULTVALUE, MINVALUE, MAXVALUE FROM ATTRIBUTES"));
        QStringList assignments;
        while (query.next())
            assignments << query.value(0).toString() + QStringLiteral(" = ") + AttributeValue(query);
        Exec(query, QStringLiteral("UPDATE SUBSTANCES SET ") + assignments.join(QStringLiteral(", "))
                        + QStringLiteral(" WHERE SUBSTANCEGUID = ") + QuotedSQL(kPaddySubstanceGuid));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}
