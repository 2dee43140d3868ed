#pragma once
// The Zolvar stand-in's water body: a ditch next to the paddy that receives
// spray drift (the input's loadings) and the paddy's overflow (Velda's hand-over
// file), in which the parent decays and sorbs to the sediment.
#include "EngineInput.h"
#include "SideFiles.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>

struct TZolvarScenario {
    QString Stem, Code, MeteoStation;
    QDate Start, End;
    double DT50Water = 0, DT50Sediment = 0; // d
    double KomSed = 0;                      // L.kg-1
    double TemRefTra = 20, MolEntTra = 54;  // C, kJ.mol-1
    std::map<QDate, double> Loadings;       // mg.m-2 of ditch surface
    std::map<QDate, double> Temperature;    // C, daily mean
    std::map<QDate, double> Rain;           // mm
    std::map<QDate, double> Runoff;         // mm from the paddy
    std::map<QDate, double> RunoffMass;     // g.ha-1 of paddy
};

struct TZolvarResult {
    double MaxWater = 0, TwaWater = 0;         // ug.L-1
    double MaxSediment = 0, TwaSediment = 0;   // ug.kg-1 dry sediment
    QDate MaxWaterDate, MaxSedimentDate;
    double DriftLoad = 0, RunoffLoad = 0;      // mg.m-2 of ditch
    int MeanTemperatureDays = 0;
};

// The keys and stems the Zolvar input reader recognises.
TInputKeys ZolvarInputKeys();

// Reads the input, its weather and rain files and the hand-over file; every
// problem goes to `errors`.
TZolvarScenario ReadZolvarScenario(const TEngineInput& input, const QString& stem, const QString& folder,
                                   QStringList& errors);

TZolvarResult RunZolvarModel(const TZolvarScenario& scenario);

// What the model leaves out or assumes, for the log.
QStringList ZolvarSimplifications();

void WriteZolvarSummary(const QString& path, const TZolvarScenario& scenario, const TZolvarResult& result);
