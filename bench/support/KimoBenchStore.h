/*
 * Builds a throwaway Firebird substances store by copying a template into a temporary folder,
 * connecting the framework's connection, saver and attribute singletons to it, and filling it with
 * generated rows in one transaction. The constructor's order matters: the connection comes first,
 * Fill reads attribute ranges through TAttributeInfo, and the model versions are selected only
 * after the rows exist. The destructor releases the singletons in reverse order. Guid and Code
 * turn a substance index into its stable keys.
 */
#pragma once
// A substances database at the size of a large user database, for the benchmarks
// of the store and of the plug-in: 10,000 substances with every attribute, of
// which 0..9899 each form two metabolites (soil and water) from the 100
// substances 9900..9999, which form none. It is connected through the framework's
// singletons with Ganda's model versions selected.
#include "Format.h"
#include "ListText.h"
#include "SubstanceFamilies.h"
#include "TAttributeInfo.h"
#include "TDACDatabaseConnection.h"
#include "TDACSaver.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

inline constexpr int kSubstances = 10000;
inline constexpr int kTerminal = 100; // the last ones: metabolites without metabolites of their own

// The model versions Ganda selects: VELDA and ZOLVAR for Ganda.
inline constexpr char kGandaModelVersions[] = "MODEL=VELDA/SHELL=GANDA;1;MODEL=ZOLVAR/SHELL=GANDA;1";

using S = SubstancesTable;

// The index goes in as eight uppercase hex digits, so i = 255 gives
// {000000FF-0000-4000-8000-000000000000}.
inline QString Guid(int i) { return QStringLiteral("{%1-0000-4000-8000-000000000000}").arg(i, 8, 16, QLatin1Char('0')).toUpper(); }

// Codes of up to five characters, unique, in no particular order.
inline QString Code(int i)
{
    // 1000003 is prime and 7919 is below it, so distinct indexes below 1000003 give distinct
    // values. A value below 1000003 needs at most four base-36 digits, so every code is five
    // characters long: i = 1 gives 7919, which is 63Z, padded to S063Z.
    const int scrambled = (i * 7919) % 1000003;
    return QStringLiteral("S") + QString::number(scrambled, 36).toUpper().rightJustified(4, QLatin1Char('0'));
}

inline void Exec(QSqlQuery& query)
{
    // Throwing with the driver's text stops the constructor, so no half-filled store reaches a
    // benchmark.
    if (!query.exec())
        throw EKaldaError(QStringLiteral("benchmark store: ") + query.lastError().text());
}

struct TBenchStore {
    QTemporaryDir folder;
    QStringList guids;

    QString Path() const { return folder.filePath(QStringLiteral("kimo_db.fdb")); }

    TBenchStore()
    {
        // A lock directory already set in the environment is kept.
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            qputenv("FIREBIRD_LOCK", KV_BENCH_FIREBIRD_LOCK);
        const QString data = qEnvironmentVariableIsEmpty("KV_DATA_DIR") ? QStringLiteral(KV_BENCH_DATA_DIR)
                                                                         : qEnvironmentVariable("KV_DATA_DIR");
        const QString path = Path();
        // QFile::copy does not overwrite, so this relies on the temporary folder being fresh.
        if (!QFile::copy(QDir(data).filePath(QStringLiteral("kimo_db_template.fdb")), path))
            throw EInOutError(QStringLiteral("Cannot copy the substances database template from ") + data);
        // The copy keeps the template's permissions, which may be read-only; the database file
        // must be writable.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

        TDACDatabaseConnection::CreateSingleton();
        TDACDatabaseConnection::GetSingleton().Connect(DAC_DBTYPE_FIREBIRD, path, QString(), QString(), true);
        // Boolean columns hold the text Yes or No, matching what Fill binds.
        Database().SetTrueString(QStringLiteral("Yes"));
        Database().SetFalseString(QStringLiteral("No"));
        TDACSaver::CreateSingleton();
        TAttributeInfo::CreateSingleton();
        // Fill must follow the creation of TAttributeInfo, because it reads each attribute's
        // default and range.
        Fill();
        if (!TAttributeInfo::GetSingleton().SetModelVersions(QString::fromLatin1(kGandaModelVersions)))
            throw EKaldaError(QStringLiteral("Ganda's model versions are missing"));
    }

    // The singletons are released in reverse order of creation, and the database is disconnected
    // before its connection singleton goes.
    ~TBenchStore()
    {
        TAttributeInfo::DestroySingleton();
        TDACSaver::DestroySingleton();
        Database().Disconnect();
        TDACDatabaseConnection::DestroySingleton();
    }

    static TDACDatabase& Database() { return TDACDatabaseConnection::GetSingleton().GetDatabase(); }

    void Fill()
    {
        const TAttributeInfo& info = TAttributeInfo::GetSingleton();
        QStringList columns;
        QStringList marks;
        for (int col = 0; col < S::ColCount; ++col) {
            columns << TrsdSubstances::Name(col);
            marks << QStringLiteral("?");
        }
        // Both inserts below share this transaction, which is committed only at the end of Fill.
        Database().StartTransaction(TDACIsolationLevel::ReadCommitted);
        QSqlQuery insert(Database().SqlDatabase());
        insert.prepare(QStringLiteral("INSERT INTO SUBSTANCES (%1) VALUES (%2)")
                           .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        const QDateTime stamp(QDate(2012, 1, 9), QTime(10, 0));
        for (int i = 0; i < kSubstances; ++i) {
            guids << Guid(i);
            insert.bindValue(S::SubstanceGuid, guids.last());
            insert.bindValue(S::SubstanceCode, Code(i));
            insert.bindValue(S::Name, QStringLiteral("Substance %1").arg(i));
            insert.bindValue(S::Locked, QStringLiteral("No"));
            insert.bindValue(S::CreationDate, stamp);
            // Each substance is one second newer than the one before, so the last is 9999 s after
            // the stamp.
            insert.bindValue(S::LastModified, stamp.addSecs(i));
            for (int col = KIMO_FIXED_SUBSTANCE_COLUMNS; col < S::ColCount; ++col) {
                const TdciAttributes& attribute = info.RequireAttribute(TdciSubstances::ColumnName(col));
                const double low = attribute.get<AttributesTable::MinValue>();
                const double high = attribute.get<AttributesTable::MaxValue>();
                double value = attribute.get<AttributesTable::DefaultValue>();
                // When no default exists and the range is known, the value lies at most 9.6 % of
                // the range above the low end; for i = 50, low 0 and high 100 it is 5.0. When
                // either bound is missing, the value cycles from 1.5 to 7.5.
                if (IsNullFloat(value))
                    value = (IsNullFloat(low) || IsNullFloat(high)) ? 1.5 + i % 7 : low + (high - low) * (i % 97) / 1000.0;
                switch (TdciSubstances::ColumnType(col)) {
                // Integer and boolean columns always take the attribute's default, not the derived
                // value.
                case DacType::Integer: insert.bindValue(col, attribute.DefaultValueAsInteger()); break;
                case DacType::Boolean: insert.bindValue(col, YesNoText(attribute.DefaultValueAsBoolean())); break;
                default: insert.bindValue(col, value); break;
                }
            }
            Exec(insert);
        }

        QSqlQuery link(Database().SqlDatabase());
        link.prepare(QStringLiteral("INSERT INTO METABOLITES (METABOLITEID,PARENTGUID,METABOLITEGUID,COMPARTMENTID,"
                                    "FRAPRTDAU) VALUES (?,?,?,?,?)"));
        int id = 0;
        for (int i = 0; i < kSubstances - kTerminal; ++i) {
            for (int k = 0; k < 2; ++k) {
                link.bindValue(0, id++);
                link.bindValue(1, guids[i]);
                // The two metabolites differ because k shifts the offset by one modulo 100; i = 5
                // with k = 1 links to substance 9906.
                link.bindValue(2, guids[kSubstances - kTerminal + (i + k) % kTerminal]);
                link.bindValue(3, k == 0 ? KIMO_COMPARTMENT_SOIL_ID : KIMO_COMPARTMENT_WATER_ID);
                link.bindValue(4, k == 0 ? 0.25 : 0.1);
                Exec(link);
            }
        }
        Database().Commit();
    }
};
