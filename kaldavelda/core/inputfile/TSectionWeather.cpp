/*
 * Writes one run's weather and irrigation body. Three queries follow the run to its location's
 * meteo station and its irrigation scheme. They give the station code, latitude and altitude, the
 * evaporation option, and the irrigation type and scheme code. The weather file for the station is
 * written first, then the keys. Penman adds latitude and altitude. An irrigation type that needs a
 * file adds IrrigationData and writes that file. Fixed meteorological options end the section.
 */
#include "inputfile/TSectionWeather.h"

#include "inputfile/AuxiliaryFiles.h"
#include "Format.h"
#include "inputfile/SectionHelpers.h"

void TSectionWeather::WriteBody(QStringList& lines, int runId)
{
    TInputContext& c = Context();
    const QString run = QString::number(runId);

    QSqlQuery query;
    // If the query fails, station stays default. Exists() guards every read of its code.
    TRow station;
    if (c.OpenList(query, {QStringLiteral("SELECT MeteoStations.MeteoStationCode, MeteoStations.Latitude, "
                                          "MeteoStations.Altitude"),
                           QStringLiteral("FROM MeteoStations INNER JOIN (Locations INNER JOIN Runs ON "
                                          "Locations.LocationCode = Runs.LocationCode)"),
                           QStringLiteral(" ON MeteoStations.MeteoStationCode = Locations.MeteoStationCode"),
                           QStringLiteral("WHERE Runs.RunID=") + run}))
        station = TRow(query);
    const QString stationCode = station.Exists() ? station.Text(QStringLiteral("METEOSTATIONCODE")) : QString();

    QString evaporation;
    // The evaporation option is read only when the query opened and sits on a row. Otherwise it
    // stays empty.
    if (c.OpenList(query, {QStringLiteral("SELECT MeteoStations.EvaporationOptionCode"),
                           QStringLiteral("FROM MeteoStations INNER JOIN (Locations INNER JOIN Runs ON"),
                           QStringLiteral("Locations.LocationCode = Runs.LocationCode) ON MeteoStations.MeteoStationCode "
                                          "= Locations.MeteoStationCode"),
                           QStringLiteral("WHERE Runs.RunID=") + run}) &&
        query.isValid())
        evaporation = RowText(query, QStringLiteral("EVAPORATIONOPTIONCODE"));

    TRow irrigation;
    if (c.OpenList(query, {QStringLiteral("SELECT IrrigationSchemes.IrrigationTypeCode,Runs.IrrigationSchemeCode"),
                           QStringLiteral("FROM IrrigationSchemes INNER JOIN Runs ON IrrigationSchemes.IrrigationSchemeCode "
                                          "= Runs.IrrigationSchemeCode"),
                           QStringLiteral("WHERE Runs.RunID=") + run}))
        irrigation = TRow(query);
    // Both values are empty when the run has no matching irrigation scheme.
    const QString irrigationType = irrigation.Exists() ? irrigation.Text(QStringLiteral("IRRIGATIONTYPECODE")) : QString();
    const QString scheme = irrigation.Exists() ? irrigation.Text(QStringLiteral("IRRIGATIONSCHEMECODE")) : QString();

    // The weather file is written before any key, and the call is made even when stationCode is
    // empty.
    WriteWeatherFile(c.Database(), c.Directory(), stationCode, c.Now());
    lines << PadRight(stationCode, KeyColumn) + QStringLiteral("MeteoStation");
    lines << PadRight(evaporation, KeyColumn) + QStringLiteral("OptEvp");
    // Penman is matched after upper-casing. Other options write no latitude or altitude.
    if (UpperAscii(evaporation) == QLatin1String("PENMAN"))
        lines << RealField(station.Real(QStringLiteral("LATITUDE")), KeyColumn) + QStringLiteral("LatMet (degrees)")
              << RealField(station.Real(QStringLiteral("ALTITUDE")), KeyColumn) + QStringLiteral("AltMet (m)");
    // TemLboSta is a per-location real, so the run's location is looked up again here.
    const QString location = c.LookupText(QStringLiteral("Runs"), QStringLiteral("RunID"), runId, QStringLiteral("LocationCode"));
    lines << RealField(c.LookupReal(QStringLiteral("Locations"), QStringLiteral("LocationCode"), location,
                                    QStringLiteral("TemLboSta")),
                       KeyColumn) +
                 QStringLiteral("TemLboSta       (C)");
    lines << PadRight(irrigationType, KeyColumn) + QStringLiteral("OptIrr");
    // The IrrigationScheme line below is written whether or not an irrigation file is needed.
    if (NeedsIrrigationFile(irrigationType)) {
        lines << PadRight(scheme, KeyColumn) + QStringLiteral("IrrigationData");
        WriteIrrigationFile(c, scheme);
    }
    lines << PadRight(scheme, KeyColumn) + QStringLiteral("IrrigationScheme");
    // Pads a fixed value to KeyColumn and appends its key.
    auto fixed = [](const char* value, const char* key) {
        return PadRight(QLatin1String(value), KeyColumn) + QLatin1String(key);
    };
    lines << fixed("1.0", "FacPrc (-)") << fixed("0.0", "DifTem (C)") << fixed("1.0", "FacEvp (-)")
          << fixed("No", "OptRainfall") << fixed("Daily", "OptMetInp") << fixed("Laminar", "OptTraRes")
          << fixed("No", "OptRainfallEvents") << fixed("No", "OptSnow") << QStringLiteral(" ");
}
