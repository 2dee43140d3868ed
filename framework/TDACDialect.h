#pragma once
// What differs between the database kinds the framework talks to. The framework
// code above this is the same for the substances file (embedded Firebird) and for
// the assessment store (an ODBC data source over SQLite).
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

// Database kind codes as hosts pass them to Connect.
inline constexpr uint8_t DAC_DBTYPE_UNKNOWN = 0;
inline constexpr uint8_t DAC_DBTYPE_FIREBIRD = 2; // embedded Firebird database file
inline constexpr uint8_t DAC_DBTYPE_ODBC = 3;     // ODBC data source name or connection string

class TDACDialect {
public:
    virtual ~TDACDialect() = default;

    virtual uint8_t Kind() const = 0;
    // The Qt SQL driver that opens this kind.
    virtual QString DriverName() const = 0;
    // What the driver is given as database name. Raises when the target is known
    // not to exist, before any attempt to open it.
    virtual QString DatabaseName(const QString& path) const = 0;
    // Driver connect options (Qt's "KEY=value;..." form), if any.
    virtual QString ConnectOptions() const { return {}; }

    // The SQL form of a date-time, without quotes.
    virtual QString DateTimeToStr(const QDateTime& value) const;
    // The SQL form of a float, without quotes: 15 significant digits, ".".
    virtual QString FloatToStr(double value) const;
    virtual QString SQLUpperCase(const QString& expression) const;

    // Statement whose column DATENOW is the server's current time; empty when the
    // database has no server clock and the local clock stands in.
    virtual QString ServerDateTimeSQL() const = 0;

    // Whether a stored Boolean text reads as true. `text` is trimmed and non-empty.
    virtual bool ReadsTrue(const QString& text, const QString& trueText) const;

    // The ID table: whether it is created on demand and how a missing counter row
    // is inserted (`quotedName` is an SQL literal).
    virtual bool CreatesIDTable() const = 0;
    virtual QString IDRowInsertSQL(const QString& quotedName) const = 0;
    // Whether Connect probes the ID table after opening.
    virtual bool ProbesIDTableOnConnect() const = 0;
    // Whether the database is a file MakeBackup can copy.
    virtual bool HasBackupFile() const = 0;
};

// The dialect of a kind code; nullptr for a code that opens nothing.
std::unique_ptr<TDACDialect> MakeDACDialect(uint8_t kind);

class TDACFirebirdDialect : public TDACDialect {
public:
    uint8_t Kind() const override { return DAC_DBTYPE_FIREBIRD; }
    QString DriverName() const override { return QStringLiteral("QIBASE"); }
    QString DatabaseName(const QString& path) const override;
    QString ServerDateTimeSQL() const override;
    bool CreatesIDTable() const override { return true; }
    QString IDRowInsertSQL(const QString& quotedName) const override;
    bool ProbesIDTableOnConnect() const override { return true; }
    bool HasBackupFile() const override { return true; }
};

// The assessment store: an ODBC data source (a DSN, or a connection string when the
// text holds "="). Date-times always carry the time, Booleans also read "1"/"-1" as
// true (SQLite turns a bare True into 1), and SYSTABLES must already exist.
class TDACODBCDialect : public TDACDialect {
public:
    uint8_t Kind() const override { return DAC_DBTYPE_ODBC; }
    QString DriverName() const override { return QStringLiteral("QODBC"); }
    QString DatabaseName(const QString& path) const override;
    QString DateTimeToStr(const QDateTime& value) const override;
    QString ServerDateTimeSQL() const override { return {}; }
    bool ReadsTrue(const QString& text, const QString& trueText) const override;
    bool CreatesIDTable() const override { return false; }
    QString IDRowInsertSQL(const QString& quotedName) const override;
    bool ProbesIDTableOnConnect() const override { return false; }
    bool HasBackupFile() const override { return false; }
};
