#pragma once
// The series files an input file names: weather (.met), irrigation (.irr) and
// lower boundary (.bot). Readers collect every problem with its line number, so
// that one error report lists all of them.
#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>
#include <optional>

struct TWeatherDay {
    double Radiation = 0; // kJ.m-2
    double TMin = 0;      // C
    double TMax = 0;      // C
    double Humidity = 0;  // kPa
    double Wind = 0;      // m.s-1
    double Rain = 0;      // mm
    double ETref = 0;     // mm
};

struct TWeatherSeries {
    QString Station; // the code inside the quotes of the first data line
    std::map<QDate, TWeatherDay> Days;
};

// Lines "'CODE'  dd mm yyyy RAD Tmin Tmax HUM WIND RAIN ETref" after "*" header lines.
TWeatherSeries ReadWeatherFile(const QByteArray& content, const QString& fileName, QStringList& errors);

// "table <name>" with rows "dd-Mon-yyyy value", as in the irrigation file
// (IrrTab) and the lower-boundary file (GrwLev or h). `tableNames` lists the names
// accepted; the one found is returned through `foundName`.
std::map<QDate, double> ReadDatedTable(const QByteArray& content, const QString& fileName,
                                       const QStringList& tableNames, QString& foundName, QStringList& errors);

// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> ReadFileBytes(const QString& path);

// A row of the paddy tool's side files: "dd mm [yyyy] value ..." after "*" header
// lines (ponding depths without a year; surface-water weather and rain with one).
struct TDayRow {
    int Day = 0, Month = 0, Year = 0; // Year 0 when the rows carry none
    std::vector<double> Values;
};

// Rows with `withYear` date words and at least `values` numbers; a bad row is an
// error naming its line, a file without rows too.
std::vector<TDayRow> ReadDayRows(const QByteArray& content, const QString& fileName, bool withYear, int values,
                                 QStringList& errors);
