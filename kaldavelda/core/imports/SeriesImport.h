#pragma once
// The time series of a location's lower boundary read from a text file chosen by the
// user: groundwater levels, or pressure heads at the bottom of the profile. Each line
// holds day, month, year and value, separated by one or more spaces; leading lines
// whose first field starts with "*" are a header.
//
// The whole file is read and checked before anything in the database changes; the
// old series is then replaced in one transaction, so a file that cannot be read, or
// a row the database refuses, leaves the old series as it was.
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class QSqlDatabase;
class TdmVelda;

enum class TSeriesKind { GroundwaterLevels, PressureHeads };

struct TSeriesPoint {
    QDate date;
    double value;
};

// The confirmation text that explains the file format and what the import erases.
QString SeriesExplanation(TSeriesKind kind, const QString& locationCode);

// Reads and checks every data line. A day, month or year that is not an integer, a
// value that is not a number with "." as decimal separator, or a date that does not
// exist raises EConvertError with the conversion's message; a file without data
// lines raises EKaldaError; a file that cannot be read EInOutError.
std::vector<TSeriesPoint> ReadSeriesFile(const QString& path);

// Replaces the location's series by `points` in one transaction. Returns the number
// of rows written. Database errors (a date twice, a location without its boundary
// row) raise EDatabaseError after the transaction was rolled back.
int ReplaceSeries(const QSqlDatabase& db, TSeriesKind kind, const QString& locationCode,
                  const std::vector<TSeriesPoint>& points);

// The import as the boundaries editor offers it: the explanation as a Yes/No
// question, the file dialog, reading, replacing, and "Imported: n record(s)". The
// data module's series table is reopened and its boundary table positioned on the
// location. False when the user declined or cancelled; failures raise.
bool ImportGroundwaterLevels(TdmVelda& dm, const QString& locationCode);
bool ImportPressureHeads(TdmVelda& dm, const QString& locationCode);
bool ImportSeries(TdmVelda& dm, TSeriesKind kind, const QString& locationCode);
