#pragma once
// The data files the input file names and the engine reads next to it: the
// weather file of the station, the irrigation file of the scheme and the
// lower-boundary file of the run.
#include "inputfile/TInputContext.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// Whether a run writes, and the engine reads, an irrigation file "<scheme>.irr":
// not for the types whose irrigation the engine works out itself.
bool NeedsIrrigationFile(const QString& irrigationType);
// Whether a run writes, and the engine reads, a lower-boundary file "<RunID>.bot".
bool NeedsLowerBoundaryFile(const QString& lboNameCode);

// Writes "<directory>/<station>.met" with every day of the station, in date
// order. Raises EInOutError (bad code, file trouble), EConvertError (a missing
// value) or EDatabaseError.
void WriteWeatherFile(const QSqlDatabase& db, const QString& directory, const QString& stationCode,
                      const QDateTime& stamp);

// Writes "<scheme>.irr" into the context's folder.
void WriteIrrigationFile(TInputContext& context, const QString& schemeCode);

struct TGroundwaterEntry {
    QDate date;
    double level = 0;
};
using TGroundwaterSeries = std::vector<TGroundwaterEntry>;

// The groundwater series of the location in date order; nullopt when the query
// fails (the box is shown and the file marked incomplete).
std::optional<TGroundwaterSeries> ReadGroundwaterSeries(TInputContext& context, const QString& locationCode);

// The groundwater level at `date`, linear in days between the nearest entries
// on either side; the nearest entry when there is only one side; -99.0 for an
// empty series.
double GroundwaterLevelAt(const TGroundwaterSeries& series, const QDate& date);
double GroundwaterLevelAt(TInputContext& context, const QString& locationCode, const QDate& date);

// Writes "<RunID>.bot" into the context's folder for the types that need one
// ("GrwLev": the groundwater series cut to the simulation period; "Dirichlet":
// the pressure-head series as stored).
// A groundwater series the caller has read already may be given.
void WriteLowerBoundaryFile(TInputContext& context, int runId, const QString& locationCode,
                            const QString& lboNameCode, const TGroundwaterSeries* series = nullptr);
