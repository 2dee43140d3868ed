#pragma once
// Everything one Velda run needs, read from the input file and the series files
// it names, checked, and put in the units the model computes in: metres, days,
// kilograms per square metre, cubic metres per kilogram.
#include "EngineInput.h"
#include "SideFiles.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

struct THorizon {
    double Thickness = 0; // m
    int Layers = 1;
    double OrganicMatter = 0.02; // kg.kg-1
    double PH = 7;
    double Rho = 1400;           // kg.m-3
    double ThetaSat = 0.45, ThetaRes = 0.02, Alpha = 0.02, N = 1.3; // van Genuchten, Alpha in cm-1
};

struct TCompartment {
    int Horizon = 0; // index into horizons
    double Top = 0, Thickness = 0, Mid = 0; // m below the surface
    double ThetaFieldCapacity = 0, ThetaWiltingPoint = 0;
};

enum class TSorption { PhIndependent, PhDependent, UserDefined, None };

struct TCompound {
    QString Code;
    double MolMas = 0;          // g.mol-1
    double DT50 = 0;            // d
    double TemRefTra = 20;      // C
    double MolEntTra = 65.4;    // kJ.mol-1
    bool OptimumMoisture = true;
    double ExpLiqTra = 0.7;
    double CntLiqTraRef = 0.1;  // kg.kg-1
    TSorption Sorption = TSorption::None;
    double KomEql = 0, KomAcid = 0, KomBase = 0, PKa = 7, PHCorrection = 0, KSorEql = 0; // L.kg-1
    double CofDesRat = 0;       // d-1
    double FacSorNeqEql = 0;
    double FacUpt = 0;
    double PreVapRef = 0, TemRefVap = 20, MolEntVap = 95;   // Pa, C, kJ.mol-1
    double SlbWatRef = 1000, TemRefSlb = 20, MolEntSlb = 27; // mg.L-1, C, kJ.mol-1
    double CofDifAirRef = 0.43; // m2.d-1
    double CanopyRate = std::log(2.0) / 10; // d-1, dissipation from the crop canopy
    double FacWasCrp = 0;       // m-1 of rain
    std::vector<double> FacZTra, FacZSor; // per horizon
};

struct TTransformation {
    int From = 0, To = 0;
    double Fraction = 0; // mol.mol-1
};

struct TCropParRow {
    double Dvs = 0, Lai = 0, FacCrp = 1, ZRoot = 0;
};

struct TCrop {
    QString Id;
    int EmgMonth = 1, EmgDay = 1, HarMonth = 12, HarDay = 31;
    std::vector<TCropParRow> Parameters; // by development stage
    double CofExtDif = 0.39;
    double CofIntCrp = 0.025; // cm of water per unit of LAI
    std::vector<std::pair<int, int>> IrrigationFrom, IrrigationTo; // month, day
};

enum class TApplicationTarget { SoilSurface, Injection, Incorporation, Crop };

struct TApplication {
    QDate Date;
    QString Type;
    TApplicationTarget Target = TApplicationTarget::SoilSurface;
    double Mass = 0;      // kg.m-2
    double Parameter = 0; // depth (m) or interception fraction
    bool UserFraction = false;
};

enum class TPrintMethod { Every, Month, Year };
enum class TDepthKind { Listed, All, None };

struct TPrintedVariable {
    QString Name; // spelling after "print_"
    int Line = 0;
};

struct TScenario {
    // identification
    QString Stem, RunId, RunName;
    bool RestrictedRun = false;
    QString Location, SoilType, CropCalendar, SubstanceName, ApplicationScheme, IrrigationScheme, DepositionScheme;
    QString MeteoStation;

    QDate Start, End;
    int InitYears = 0;

    // weather and water
    TWeatherSeries Weather;
    double FacPrc = 1, FacEvp = 1;
    QString IrrigationType = QStringLiteral("No");
    std::map<QDate, double> Irrigation; // m
    QString LowerBoundary;
    std::map<QDate, double> GroundwaterSeries; // m, negative below the surface
    bool GroundwaterFromHead = false;          // the series is a pressure head at the bottom
    double GroundwaterStart = -1.0;            // m
    double ThiAirBouLay = 0.01;                // m
    double TemLboSta = 10;                     // C

    // soil
    std::vector<THorizon> Horizons;
    std::vector<TCompartment> Compartments;
    double FacEvpSol = 1.0;

    // substances
    std::vector<TCompound> Compounds;
    std::vector<TTransformation> Transformations;
    std::vector<TApplication> Applications;
    std::map<QDate, double> Deposition;   // kg.m-2.d-1
    std::map<QDate, double> Tillage;      // depth in m
    double ZTarget = 1.0, ZTillage = 0.2; // m

    // crops
    std::vector<TCrop> Crops;
    bool RepeatCrops = true;

    // output
    bool WriteDetailed = false;
    bool PrintCumulatives = false;
    TPrintMethod PrintMethod = TPrintMethod::Every;
    int PrintStep = 1;
    bool TimeInYears = false;
    int RealWidth = 12, RealDigits = 4;
    TDepthKind DepthKind = TDepthKind::None;
    std::vector<double> OutputDepths; // m, positive
    std::vector<TPrintedVariable> Printed;
    std::vector<QDate> ProfileDates;
    double TargetPercentile = 90;
    bool LeachingReport = true;
};

// Reads and checks; every problem found goes to `errors` (the run stops), remarks
// the user should see go to `warnings` (the run goes on). `folder` holds the
// input file and the series files it names.
TScenario BuildScenario(const TEngineInput& input, const QString& stem, const QString& folder,
                        QStringList& errors, QStringList& warnings);

// The keys and stems the Velda input reader recognises.
TInputKeys VeldaInputKeys();

// The emergence and harvest dates of a crop in a year; the harvest may fall in
// the next year.
std::pair<QDate, QDate> CropSeason(const TCrop& crop, int year);

// Soil water content at a pressure head (cm, negative) after van Genuchten.
double ThetaAtHead(const THorizon& horizon, double headCm);
// Pressure head (cm, negative) at a water content.
double HeadAtTheta(const THorizon& horizon, double theta);
