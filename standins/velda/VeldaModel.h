#pragma once
// The stand-in's leaching model: a daily water balance of a layered soil (a
// cascade of compartments filled to field capacity, with interception, soil
// evaporation and root uptake), a damped soil temperature, and per compound
// advection with linear equilibrium and non-equilibrium sorption, first-order
// transformation depending on temperature and moisture, formation of metabolites,
// root uptake, volatilisation, crop-canopy processes, tillage and deposition.
//
// Small and plain, but every number it reports comes from this computation.
#include "VeldaScenario.h"

#include <functional>
#include <vector>

// Amounts summed over a span of days (m of water, kg.m-2 of substance).
struct TVeldaTotals {
    int Days = 0;
    // water
    double Prc = 0, Irr = 0, EvpIntPrc = 0, EvpIntIrr = 0, Inf = 0, EvpSolPot = 0, EvpSol = 0, TrpPot = 0, Trp = 0,
           Lbo = 0, Grw = 0;
    double StorageAtStart = 0;      // m
    std::vector<double> Flux;       // m, per compartment bottom
    std::vector<double> Uptake;     // m, per compartment
    // substance, per compound
    struct TCompoundTotals {
        double AppCrp = 0, AppSol = 0, DspCrp = 0, WasCrp = 0, HarCrp = 0, DepCrp = 0, DepSol = 0, Tra = 0, For = 0,
               Upt = 0, Vol = 0, Lbo = 0;
        double StoredAtStart = 0;   // kg.m-2 in the soil profile
        std::vector<double> Flux;   // kg.m-2 per compartment bottom
    };
    std::vector<TCompoundTotals> Compounds;

    void Reset(size_t compartments, size_t compounds);
};

struct TCompoundState {
    std::vector<double> Eql; // kg.m-2 per compartment, equilibrium domain (liquid, gas and sorbed)
    std::vector<double> Neq; // kg.m-2 per compartment, non-equilibrium domain
    double Canopy = 0;       // kg.m-2 on the crop
};

// Leaching at the target depth per evaluation year.
struct TLeachingYear {
    QDate From, To;
    double Water = 0;          // m
    std::vector<double> Mass;  // kg.m-2 per compound
};

class TVeldaModel {
public:
    explicit TVeldaModel(const TScenario& scenario);

    // Simulates from TimStart to TimEnd; `endOfDay` is called after every day.
    void Run(const std::function<void(const TVeldaModel&)>& endOfDay);

    const TScenario& Scenario() const { return m_s; }
    const QDate& Date() const { return m_date; }

    // state at the end of the current day
    const std::vector<double>& Theta() const { return m_theta; }
    const std::vector<double>& Temperature() const { return m_temperature; }
    const TCompoundState& Compound(int c) const { return m_compounds[c]; }
    double Lai() const { return m_lai; }
    double CropFactor() const { return m_cropFactor; }
    double SoilCover() const { return m_cover; }
    double RootDepth() const { return m_rootDepth; }
    double GroundwaterLevel() const { return m_groundwater; } // m, negative below the surface
    double WaterStorage() const;                                  // m in the profile
    double WaterBalanceError() const { return m_waterError; }    // m, since the start
    double AirBoundaryResistance() const;                          // d.m-1

    // derived per compartment
    double SorptionCoefficient(int c, int i) const; // m3.kg-1
    double HenryCoefficient(int c, int i) const;    // -
    double Capacity(int c, int i) const;            // m3.m-3: liquid, gas and sorbed equilibrium storage
    double ConLiq(int c, int i) const;              // kg.m-3
    double PressureHead(int i) const;               // m
    double GasFraction(int i) const;                // m3.m-3
    double Stored(int c) const;                     // kg.m-2 in the profile
    // Mass of a compound in the domain(s) above a depth, partial compartments pro rata.
    double StoredAbove(int c, double depth, bool eql, bool neq) const;
    int CompartmentAt(double depth) const;          // the compartment holding the depth
    int BoundaryNear(double depth) const;           // compartment whose bottom is nearest

    // sums since the last ResetInterval and since the start
    const TVeldaTotals& Interval() const { return m_interval; }
    const TVeldaTotals& Cumulative() const { return m_cumulative; }
    void ResetInterval() const;

    const std::vector<TLeachingYear>& LeachingYears() const { return m_years; }
    int TargetBoundary() const { return m_target; }

private:
    struct TDay;
    void CropState(const QDate& date);
    double Irrigation(const QDate& date, bool& sprinkler) const;
    void Water(const TDay& day);
    void Heat(double airTemperature);
    void Tillage(double depth);
    void Substances(const TDay& day);
    void AddToBoth(const std::function<void(TVeldaTotals&)>& add);

    const TScenario& m_s;
    int m_n = 0;
    QDate m_date;
    std::vector<double> m_theta, m_temperature;
    std::vector<double> m_dayFlux, m_dayUptake;
    std::vector<double> m_lastTargetMass; // kg.m-2 per compound across the target depth today
    std::vector<TCompoundState> m_compounds;
    std::vector<std::vector<double>> m_pendingFormation; // per compound, per compartment
    std::vector<double> m_layerThetaRef;
    double m_lai = 0, m_cropFactor = 1, m_cover = 0, m_rootDepth = 0, m_groundwater = 0;
    double m_interceptionCapacity = 0; // m of water
    bool m_cropPresent = false, m_harvestToday = false;
    int m_activeCrop = -1;
    double m_waterError = 0;
    mutable TVeldaTotals m_interval;
    TVeldaTotals m_cumulative;
    std::vector<TLeachingYear> m_years;
    int m_target = 0;
};

// The p-th percentile (0..100) of the values, interpolated between ranks.
double Percentile(std::vector<double> values, double p);
