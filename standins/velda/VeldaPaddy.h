#pragma once
// Paddy mode of the Velda stand-in (the input names a ponding-depth file): a rice
// field under a water layer, from which the substance leaves with the overflow
// towards the surface water. The run writes the hand-over file the Zolvar
// stand-in reads (S.e2z), a summary with the paddy block, and the per-scenario
// hydrology files the paddy tool caches.
#include "EngineInput.h"
#include "SideFiles.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

struct TPaddyCompound {
    QString Code;
    double MolMas = 0; // g.mol-1
    double DT50 = 0;   // d
    double KomEql = 0; // L.kg-1
};

struct TPaddyFormation {
    int From = 0, To = 0;
    double Fraction = 0; // mol.mol-1
};

struct TPaddyApplication {
    int Month = 1, Day = 1; // every year
    QString Type;
    double Dosage = 0; // kg.ha-1
    double Extra = 0;  // interception fraction (AppCrpUsr) or depth in m (AppSolTil, AppSolInj)
};

struct TPaddyScenario {
    QString Stem, MeteoStation, SubstanceName, ApplicationScheme;
    QDate Start, End;
    TWeatherSeries Weather;
    std::map<std::pair<int, int>, double> Ponding; // (month, day) -> water depth, m
    double PondMax = 0;                            // m, the height of the bunds
    std::vector<TPaddyCompound> Compounds;         // the parent first
    std::vector<TPaddyFormation> Formations;
    std::vector<TPaddyApplication> Applications;
};

struct TPaddyDay {
    QDate Date;
    double Runoff = 0, Drainage = 0; // mm
    double RunoffMass = 0;           // g.ha-1 of the parent carried out with the overflow
};

struct TPaddyResult {
    std::vector<TPaddyDay> Days;
    int MeanWeatherDays = 0; // days the weather file does not hold
    double Applied = 0, Intercepted = 0, OutOfReach = 0; // g.ha-1 of the parent
    double Runoff = 0, Drainage = 0;                     // mm over the period
    std::vector<double> RunoffMass, DrainageMass, MaxWaterConcentration; // per compound: g.ha-1, ug.L-1
};

// Every problem goes to `errors`; the run stops when there is any.
TPaddyScenario ReadPaddyScenario(const TEngineInput& input, const QString& stem, const QString& folder,
                                 QStringList& errors, QStringList& warnings);

TPaddyResult RunPaddyModel(const TPaddyScenario& scenario);

// What the paddy model leaves out or assumes, for the log.
QStringList PaddySimplifications();

// "* …" header, the run's stem, the parent's code, then a row per day:
// "dd-Mon-yyyy runoff_mm drainage_mm mass_g_ha".
void WritePaddyHandOver(const QString& path, const TPaddyScenario& scenario, const TPaddyResult& result);

// The Header and Paddy_Summary report blocks.
void WritePaddySummary(const QString& path, const TPaddyScenario& scenario, const TPaddyResult& result);

// `<MeteoStation>.bfo` and `.swe` in `folder`: written with the yearly hydrology
// when absent, read back when present. Returns the log line saying which.
QString PaddyHydrologyFiles(const QString& folder, const TPaddyScenario& scenario, const TPaddyResult& result);
