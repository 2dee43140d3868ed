/*
 * Simulates a layered soil day by day from the scenario: the constructor sets the starting water,
 * temperature, compound state and evaluation years, and Run steps through each date from Start to
 * End. Each day follows a fixed order: crop state (read by Irrigation), groundwater level,
 * irrigation, the water balance (which fills the day's fluxes and uptake), soil temperature,
 * tillage, then substances, which use the fluxes, uptake, water contents and temperatures just
 * computed. Every daily amount is added to both an interval and a cumulative record, and the
 * end-of-day callback may call ResetInterval to start a new interval. Metabolite formation is held
 * in m_pendingFormation until the receiving compound is next solved.
 */
#include "VeldaModel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kGasConstant = 8.314;  // J.mol-1.K-1
constexpr double kKelvin = 273.15;
constexpr double kEvaporationDepth = 0.1; // m: soil evaporation draws on this layer
constexpr double kDampingDepth = 0.4;     // m: how fast the soil temperature follows the air

// Gives the rate factor relative to the reference temperature, with enthalpy scaled by 1000 and
// both temperatures shifted to kelvin; it is 1 at the reference. Example: enthalpy 54, temperature
// 20, reference 10 gives exp(0.78), about 2.2.
double Arrhenius(double molarEnthalpy, double temperature, double reference)
{
    return std::exp(-molarEnthalpy * 1000.0 / kGasConstant
                    * (1.0 / (temperature + kKelvin) - 1.0 / (reference + kKelvin)));
}

double Interpolate(const std::vector<TCropParRow>& rows, double dvs, double TCropParRow::*member)
{
    if (dvs <= rows.front().Dvs)
        return rows.front().*member;
    for (size_t k = 1; k < rows.size(); ++k)
        if (dvs <= rows[k].Dvs) {
            const double span = rows[k].Dvs - rows[k - 1].Dvs;
            // Two rows with the same Dvs give a zero span, and the later row's value is taken.
            const double w = span > 0 ? (dvs - rows[k - 1].Dvs) / span : 1.0;
            return rows[k - 1].*member + w * (rows[k].*member - rows[k - 1].*member);
        }
    return rows.back().*member;
}

// Whether a day lies in a day-month range that may run over the new year.
bool InDayMonthRange(const QDate& d, std::pair<int, int> from, std::pair<int, int> to)
{
    // Encodes a day as month*100+day, so 15 March becomes 315. For a range from (11,1) to (2,28),
    // a=1101 exceeds b=228, so either test is enough and 10 January (110) falls inside.
    const int x = d.month() * 100 + d.day();
    const int a = from.first * 100 + from.second;
    const int b = to.first * 100 + to.second;
    return a <= b ? (x >= a && x <= b) : (x >= a || x <= b);
}

} // namespace

// One day's inputs after scaling: rain and reference ET are divided by 1000 and multiplied by the
// scenario factors, while irrigation is used as returned by Irrigation, which also sets Sprinkler.
struct TVeldaModel::TDay {
    QDate Date;
    double Prc = 0, Irr = 0, ETref = 0;
    bool Sprinkler = false;
};

// Assigning a default object first clears every sum, Days and both start values before the vectors
// are sized.
void TVeldaTotals::Reset(size_t compartments, size_t compounds)
{
    *this = TVeldaTotals();
    Flux.assign(compartments, 0.0);
    Uptake.assign(compartments, 0.0);
    Compounds.assign(compounds, TCompoundTotals());
    for (TCompoundTotals& c : Compounds)
        c.Flux.assign(compartments, 0.0);
}

TVeldaModel::TVeldaModel(const TScenario& scenario) : m_s(scenario), m_n(int(scenario.Compartments.size()))
{
    // Every compartment starts at field capacity.
    m_theta.resize(m_n);
    for (int i = 0; i < m_n; ++i)
        m_theta[i] = m_s.Compartments[i].ThetaFieldCapacity;
    m_dayFlux.assign(m_n, 0.0);
    m_dayUptake.assign(m_n, 0.0);
    m_compounds.resize(m_s.Compounds.size());
    for (TCompoundState& c : m_compounds) {
        c.Eql.assign(m_n, 0.0);
        c.Neq.assign(m_n, 0.0);
    }
    m_pendingFormation.assign(m_s.Compounds.size(), std::vector<double>(m_n, 0.0));

    // Start the soil at the mean air temperature of the first year.
    double sum = 0;
    int days = 0;
    // Averages (TMin+TMax)/2 over at most 365 weather days from the first one on or after Start;
    // without any such day, TemLboSta is used.
    for (auto it = m_s.Weather.Days.lower_bound(m_s.Start); it != m_s.Weather.Days.end() && days < 365; ++it, ++days)
        sum += (it->second.TMin + it->second.TMax) / 2;
    m_temperature.assign(m_n, days > 0 ? sum / days : m_s.TemLboSta);
    m_groundwater = m_s.GroundwaterStart;
    // Leaching is counted at the compartment bottom nearest ZTarget, not at ZTarget itself.
    m_target = m_n > 0 ? BoundaryNear(m_s.ZTarget) : 0;

    m_interval.Reset(m_n, m_s.Compounds.size());
    m_cumulative.Reset(m_n, m_s.Compounds.size());
    m_interval.StorageAtStart = m_cumulative.StorageAtStart = WaterStorage();

    // Evaluation years run from TimStart; only whole years count, unless the
    // period is shorter than one year.
    for (int k = 0;; ++k) {
        // Year k runs from the k-th anniversary of Start to the day before the next one. A period
        // of two and a half years gives two years, and the trailing part is not counted.
        const QDate from = m_s.Start.addYears(k);
        const QDate to = m_s.Start.addYears(k + 1).addDays(-1);
        if (to > m_s.End)
            break;
        m_years.push_back({from, to, 0.0, std::vector<double>(m_s.Compounds.size(), 0.0)});
    }
    if (m_years.empty())
        m_years.push_back({m_s.Start, m_s.End, 0.0, std::vector<double>(m_s.Compounds.size(), 0.0)});
}

void TVeldaModel::Run(const std::function<void(const TVeldaModel&)>& endOfDay)
{
    size_t year = 0;
    // The order of the calls below matters: Substances reads the flux, uptake and water content
    // that Water has just set, and the temperatures that Heat has just set.
    for (QDate d = m_s.Start; d <= m_s.End; d = d.addDays(1)) {
        m_date = d;
        const TWeatherDay& w = m_s.Weather.Days.at(d);
        CropState(d);

        if (!m_s.GroundwaterSeries.empty()) {
            // linear in time between the rows, constant beyond them
            auto after = m_s.GroundwaterSeries.lower_bound(d);
            double level;
            if (after == m_s.GroundwaterSeries.end())
                level = std::prev(after)->second;
            else if (after->first == d || after == m_s.GroundwaterSeries.begin())
                level = after->second;
            else {
                auto before = std::prev(after);
                const double f = double(before->first.daysTo(d)) / double(before->first.daysTo(after->first));
                level = before->second + f * (after->second - before->second);
            }
            if (m_s.GroundwaterFromHead && m_n > 0)
                level += -(m_s.Compartments.back().Top + m_s.Compartments.back().Thickness);
            m_groundwater = level;
        }

        TDay day;
        day.Date = d;
        day.Prc = w.Rain / 1000.0 * m_s.FacPrc;
        day.Irr = Irrigation(d, day.Sprinkler);
        day.ETref = w.ETref / 1000.0 * m_s.FacEvp;
        Water(day);
        Heat((w.TMin + w.TMax) / 2);
        if (auto it = m_s.Tillage.find(d); it != m_s.Tillage.end())
            Tillage(it->second);
        Substances(day);

        // Skips years that ended before today; days after the last counted year match no year and
        // add nothing.
        while (year < m_years.size() && d > m_years[year].To)
            ++year;
        if (year < m_years.size() && d >= m_years[year].From && m_n > 0) {
            m_years[year].Water += m_dayFlux[m_target];
            for (size_t c = 0; c < m_s.Compounds.size(); ++c)
                m_years[year].Mass[c] += m_lastTargetMass.empty() ? 0.0 : m_lastTargetMass[c];
        }
        ++m_interval.Days;
        ++m_cumulative.Days;
        // The callback sees the finished day, including its Days counts, and may reset the
        // interval.
        endOfDay(*this);
    }
}

void TVeldaModel::CropState(const QDate& d)
{
    // Bare-soil defaults, kept when no crop season contains the day.
    m_cropPresent = false;
    m_harvestToday = false;
    m_activeCrop = -1;
    m_lai = 0;
    m_cropFactor = 1;
    m_cover = 0;
    m_rootDepth = 0;
    m_interceptionCapacity = 0;
    for (int ci = 0; ci < int(m_s.Crops.size()) && !m_cropPresent; ++ci) {
        const TCrop& crop = m_s.Crops[ci];
        // Seasons anchored in the previous year are checked so that a season running over the new
        // year is found; the first crop that matches wins.
        for (int y = d.year() - 1; y <= d.year(); ++y) {
            // Without repetition the calendar covers the first year only.
            if (!m_s.RepeatCrops && y != m_s.Start.year() && y != m_s.Start.year() - 1)
                continue;
            const auto [emergence, harvest] = CropSeason(crop, y);
            if (d < emergence || d > harvest)
                continue;
            // Development stage runs from 0 at emergence to 2 at harvest. Example: a 100-day
            // season on day 25 gives 0.5.
            const double dvs = 2.0 * double(emergence.daysTo(d)) / double(emergence.daysTo(harvest));
            m_cropPresent = true;
            m_activeCrop = ci;
            m_harvestToday = d == harvest;
            m_lai = std::max(0.0, Interpolate(crop.Parameters, dvs, &TCropParRow::Lai));
            m_cropFactor = Interpolate(crop.Parameters, dvs, &TCropParRow::FacCrp);
            m_rootDepth = Interpolate(crop.Parameters, dvs, &TCropParRow::ZRoot);
            // Example: CofExtDif 0.5 and LAI 2 give a cover of about 0.63, which also splits the
            // remaining ET and the canopy interception of applications.
            m_cover = 1 - std::exp(-crop.CofExtDif * m_lai);
            m_interceptionCapacity = crop.CofIntCrp / 100.0 * m_lai;
            break;
        }
    }
}

double TVeldaModel::Irrigation(const QDate& d, bool& sprinkler) const
{
    const QString type = m_s.IrrigationType.toUpper();
    sprinkler = type.startsWith(QLatin1String("SPRINKLER"));
    const bool automatic = type == "SPRINKLER_AUTO" || type == "SURFACE_AUTO";
    const bool weekly = type == "SPRINKLER_WEEKLY";
    // Every other irrigation type, including unknown ones, takes the scheduled amount for the day,
    // or 0.
    if (!automatic && !weekly) {
        auto it = m_s.Irrigation.find(d);
        return it == m_s.Irrigation.end() ? 0.0 : it->second;
    }
    if (!m_cropPresent || m_n == 0)
        return 0;
    // m_activeCrop is valid here because m_cropPresent is true only when CropState set it.
    const TCrop& crop = m_s.Crops[m_activeCrop];
    if (!crop.IrrigationFrom.empty()) {
        bool inPeriod = false;
        // IrrigationFrom and IrrigationTo are paired by index; being in any one of the ranges
        // allows irrigation.
        for (size_t k = 0; k < crop.IrrigationFrom.size(); ++k)
            inPeriod = inPeriod || InDayMonthRange(d, crop.IrrigationFrom[k], crop.IrrigationTo[k]);
        if (!inPeriod)
            return 0;
    }
    // Water up to field capacity in the root zone (at least the top compartment).
    double deficit = 0, available = 0, capacity = 0;
    for (int i = 0; i < m_n; ++i) {
        const TCompartment& c = m_s.Compartments[i];
        // The first compartment always counts, even when roots are shallower than its top.
        if (i > 0 && c.Top >= m_rootDepth)
            break;
        deficit += std::max(0.0, c.ThetaFieldCapacity - m_theta[i]) * c.Thickness;
        available += std::max(0.0, m_theta[i] - c.ThetaWiltingPoint) * c.Thickness;
        capacity += (c.ThetaFieldCapacity - c.ThetaWiltingPoint) * c.Thickness;
    }
    if (weekly)
        return d.dayOfWeek() == 1 ? deficit : 0.0;
    // Example: capacity 0.06 and available 0.025 (below 0.03) return the deficit; otherwise
    // nothing is applied.
    return capacity > 0 && available < 0.5 * capacity ? deficit : 0.0;
}

void TVeldaModel::Water(const TDay& day)
{
    const double storageBefore = WaterStorage();
    // Interception after Braden: saturating with the amount of water, bounded
    // by the capacity of the leaves.
    auto intercepted = [&](double water) {
        if (m_interceptionCapacity <= 0 || water <= 0)
            return 0.0;
        // Saturates towards the capacity as the water grows. Example: capacity 0.001, cover 0.6
        // and water 0.01 give 0.001*(1-1/7), about 0.00086.
        return m_interceptionCapacity * (1 - 1 / (1 + m_cover * water / m_interceptionCapacity));
    };
    const double etPotential = day.ETref * (m_cropPresent ? m_cropFactor : m_s.FacEvpSol);
    const double evpIntPrc = std::min(intercepted(day.Prc), etPotential);
    // Only sprinkler water wets the leaves, and it can use only the evaporative demand that rain
    // interception left.
    const double evpIntIrr = day.Sprinkler ? std::min(intercepted(day.Irr), etPotential - evpIntPrc) : 0.0;
    const double inf = day.Prc + day.Irr - evpIntPrc - evpIntIrr;
    const double etLeft = std::max(0.0, etPotential - evpIntPrc - evpIntIrr);
    const double trpPot = etLeft * m_cover;
    const double evpSolPot = etLeft - trpPot;

    std::vector<double> s(m_n);
    for (int i = 0; i < m_n; ++i)
        s[i] = m_theta[i] * m_s.Compartments[i].Thickness;

    // Percolation: each compartment holds water up to field capacity and passes the rest on.
    double in = inf;
    // The cascade runs before evaporation and uptake, so today's drainage is set by the water
    // present before they act. Example: 0.1 m at field capacity 0.3 holds 0.03; with 0.028 stored
    // and 0.005 arriving, 0.003 passes down.
    for (int i = 0; i < m_n; ++i) {
        const TCompartment& c = m_s.Compartments[i];
        s[i] += in;
        const double excess = std::max(0.0, s[i] - c.ThetaFieldCapacity * c.Thickness);
        s[i] -= excess;
        m_dayFlux[i] = excess;
        in = excess;
    }

    // Soil evaporation from the top layer, down to air-dry.
    double evpSol = 0;
    {
        std::vector<double> avail(m_n, 0.0);
        double total = 0;
        for (int i = 0; i < m_n; ++i) {
            const TCompartment& c = m_s.Compartments[i];
            // Only compartments starting above kEvaporationDepth give water, and the first one
            // always does.
            if (i > 0 && c.Top >= kEvaporationDepth)
                break;
            avail[i] = std::max(0.0, s[i] - m_s.Horizons[c.Horizon].ThetaRes * c.Thickness);
            total += avail[i];
        }
        evpSol = std::min(evpSolPot, total);
        if (total > 0)
            for (int i = 0; i < m_n; ++i)
                s[i] -= avail[i] / total * evpSol;
    }

    // Transpiration: root uptake in proportion to rooted thickness, reduced when
    // less than half of the available water is left, never below wilting point.
    double trp = 0;
    std::fill(m_dayUptake.begin(), m_dayUptake.end(), 0.0);
    if (trpPot > 0 && m_rootDepth > 0) {
        std::vector<double> weight(m_n, 0.0);
        double total = 0;
        for (int i = 0; i < m_n; ++i) {
            const TCompartment& c = m_s.Compartments[i];
            // Example: root depth 0.25 over 0.1 m compartments starting at 0, 0.1 and 0.2 gives
            // weights 0.1, 0.1 and 0.05.
            weight[i] = std::clamp(m_rootDepth - c.Top, 0.0, c.Thickness);
            total += weight[i];
        }
        for (int i = 0; i < m_n && total > 0; ++i) {
            if (weight[i] <= 0)
                continue;
            const TCompartment& c = m_s.Compartments[i];
            const double theta = s[i] / c.Thickness;
            const double half = 0.5 * (c.ThetaFieldCapacity - c.ThetaWiltingPoint);
            // Stress is 1 above half the available range and falls linearly to 0 at wilting point.
            // Example: field capacity 0.3, wilting point 0.1, theta 0.15 gives 0.5. Demand lost to
            // stress is not passed on to other compartments.
            const double stress = half > 0 ? std::clamp((theta - c.ThetaWiltingPoint) / half, 0.0, 1.0) : 0.0;
            const double take = std::min(trpPot * weight[i] / total * stress,
                                         std::max(0.0, s[i] - c.ThetaWiltingPoint * c.Thickness));
            s[i] -= take;
            m_dayUptake[i] = take;
            trp += take;
        }
    }

    for (int i = 0; i < m_n; ++i)
        m_theta[i] = s[i] / m_s.Compartments[i].Thickness;
    // Without compartments, all infiltration counts as leaving the bottom.
    const double lbo = m_n > 0 ? m_dayFlux[m_n - 1] : inf;
    double grw = lbo;
    // When the groundwater lies above the profile bottom, the flux at the boundary nearest its
    // depth is reported instead.
    if (m_n > 0 && -m_groundwater < m_s.Compartments.back().Top + m_s.Compartments.back().Thickness)
        grw = m_dayFlux[BoundaryNear(std::max(0.0, -m_groundwater))];
    // Accumulates, from the start, the storage change minus net inflow: infiltration less
    // evaporation, transpiration and drainage.
    m_waterError += (WaterStorage() - storageBefore) - (inf - evpSol - trp - lbo);

    AddToBoth([&](TVeldaTotals& t) {
        t.Prc += day.Prc;
        t.Irr += day.Irr;
        t.EvpIntPrc += evpIntPrc;
        t.EvpIntIrr += evpIntIrr;
        t.Inf += inf;
        t.EvpSolPot += evpSolPot;
        t.EvpSol += evpSol;
        t.TrpPot += trpPot;
        t.Trp += trp;
        t.Lbo += lbo;
        t.Grw += grw;
        for (int i = 0; i < m_n; ++i) {
            t.Flux[i] += m_dayFlux[i];
            t.Uptake[i] += m_dayUptake[i];
        }
    });
}

void TVeldaModel::Heat(double air)
{
    for (int i = 0; i < m_n; ++i) {
        // Each day the soil closes this fraction of its gap to the air. Example: a midpoint at
        // 0.05 m gives 0.6*exp(-0.125), about 0.53; at 0.4 m it gives about 0.22.
        const double rate = 0.6 * std::exp(-m_s.Compartments[i].Mid / kDampingDepth);
        m_temperature[i] += rate * (air - m_temperature[i]);
    }
}

void TVeldaModel::Tillage(double depth)
{
    // Mixes each domain evenly over the tilled layer.
    for (TCompoundState& c : m_compounds)
        for (std::vector<double>* domain : {&c.Eql, &c.Neq}) {
            double mass = 0, thickness = 0;
            std::vector<double> share(m_n, 0.0);
            for (int i = 0; i < m_n; ++i) {
                const TCompartment& k = m_s.Compartments[i];
                // The fraction of each compartment above the tillage depth. Example: depth 0.15
                // over 0.1 m compartments gives 1, 0.5, 0.
                share[i] = std::clamp((depth - k.Top) / k.Thickness, 0.0, 1.0);
                mass += share[i] * (*domain)[i];
                thickness += share[i] * k.Thickness;
            }
            if (thickness <= 0)
                continue;
            for (int i = 0; i < m_n; ++i)
                (*domain)[i] = (1 - share[i]) * (*domain)[i] + mass * share[i] * m_s.Compartments[i].Thickness / thickness;
        }
}

void TVeldaModel::Substances(const TDay& day)
{
    const int nc = int(m_s.Compounds.size());
    // Cleared every day so Run never reads a stale value, even when the early return below is
    // taken.
    m_lastTargetMass.assign(nc, 0.0);
    if (nc == 0 || m_n == 0)
        return;
    // Mass entering each compartment today before transport: applications, wash-off and formation.
    std::vector<std::vector<double>> source(nc, std::vector<double>(m_n, 0.0));
    std::vector<TVeldaTotals::TCompoundTotals> today(nc);

    // Applications and deposition concern the substance itself (the first compound).
    auto spread = [&](std::vector<double>& target, double mass, double depth) {
        double thickness = 0;
        std::vector<double> share(m_n, 0.0);
        for (int i = 0; i < m_n; ++i) {
            const TCompartment& k = m_s.Compartments[i];
            share[i] = std::clamp((depth - k.Top) / k.Thickness, 0.0, 1.0) * k.Thickness;
            thickness += share[i];
        }
        // A depth at or above the surface puts everything in the top compartment.
        if (thickness <= 0) {
            target[0] += mass;
            return;
        }
        for (int i = 0; i < m_n; ++i)
            target[i] += mass * share[i] / thickness;
    };
    for (const TApplication& a : m_s.Applications) {
        if (a.Date != day.Date)
            continue;
        switch (a.Target) {
        case TApplicationTarget::SoilSurface:
            source[0][0] += a.Mass;
            today[0].AppSol += a.Mass;
            break;
        case TApplicationTarget::Injection:
            source[0][CompartmentAt(a.Parameter)] += a.Mass;
            today[0].AppSol += a.Mass;
            break;
        case TApplicationTarget::Incorporation:
            spread(source[0], a.Mass, a.Parameter);
            today[0].AppSol += a.Mass;
            break;
        case TApplicationTarget::Crop: {
            // The crop intercepts the user fraction (Parameter) or else the soil cover, nothing
            // without a crop; the rest reaches the soil surface.
            const double fraction = m_cropPresent ? (a.UserFraction ? a.Parameter : m_cover) : 0.0;
            m_compounds[0].Canopy += fraction * a.Mass;
            today[0].AppCrp += fraction * a.Mass;
            source[0][0] += (1 - fraction) * a.Mass;
            today[0].AppSol += (1 - fraction) * a.Mass;
            break;
        }
        }
    }
    if (auto it = m_s.Deposition.find(day.Date); it != m_s.Deposition.end()) {
        m_compounds[0].Canopy += m_cover * it->second;
        today[0].DepCrp += m_cover * it->second;
        source[0][0] += (1 - m_cover) * it->second;
        today[0].DepSol += (1 - m_cover) * it->second;
    }

    // Crop canopy: wash-off by rain to the soil, dissipation, removal at harvest.
    for (int c = 0; c < nc; ++c) {
        TCompoundState& state = m_compounds[c];
        const TCompound& p = m_s.Compounds[c];
        // Wash-off grows with today's scaled rain and happens before dissipation. At harvest, or
        // with no crop, whatever remains is removed, so the canopy never holds mass on bare soil.
        const double wash = state.Canopy * (1 - std::exp(-p.FacWasCrp * day.Prc));
        state.Canopy -= wash;
        source[c][0] += wash;
        today[c].WasCrp += wash;
        const double dissipated = state.Canopy * (1 - std::exp(-p.CanopyRate));
        state.Canopy -= dissipated;
        today[c].DspCrp += dissipated;
        if (m_harvestToday || !m_cropPresent) {
            today[c].HarCrp += state.Canopy;
            state.Canopy = 0;
        }
    }

    // Soil, compound by compound. Metabolites formed from a compound solved
    // later on the same day enter the soil the next day.
    for (int c = 0; c < nc; ++c) {
        const TCompound& p = m_s.Compounds[c];
        TCompoundState& state = m_compounds[c];
        for (int i = 0; i < m_n; ++i) {
            // Formation by a compound earlier in the list arrives the same day; formation by
            // itself or a later compound waits for the next day.
            source[c][i] += m_pendingFormation[c][i];
            today[c].For += m_pendingFormation[c][i];
            m_pendingFormation[c][i] = 0;
        }

        // Non-equilibrium sorption approaches its share of the equilibrium content.
        if (p.CofDesRat > 0) {
            // Each day closes this fraction of the gap to the target; a CofDesRat of 0.01 gives
            // about 0.00995.
            const double f = 1 - std::exp(-p.CofDesRat);
            for (int i = 0; i < m_n; ++i) {
                const TCompartment& k = m_s.Compartments[i];
                const double rho = m_s.Horizons[k.Horizon].Rho;
                const double conLiq = state.Eql[i] / (k.Thickness * Capacity(c, i));
                const double target = rho * k.Thickness * p.FacSorNeqEql * SorptionCoefficient(c, i) * conLiq;
                // Capped by the equilibrium mass so Eql never goes negative. A negative move, when
                // Neq exceeds its target, returns mass to Eql.
                const double move = std::min(f * (target - state.Neq[i]), state.Eql[i]);
                state.Eql[i] -= move;
                state.Neq[i] += move;
            }
        }

        // Advection, transformation, uptake and volatilisation, implicit in
        // time: one sweep from the top down, stable for any flux.
        double inflow = 0;
        // First-order rate from the half-life; DT50 10 gives about 0.069 per day.
        const double rateRef = std::log(2.0) / p.DT50;
        for (int i = 0; i < m_n; ++i) {
            const TCompartment& k = m_s.Compartments[i];
            const THorizon& h = m_s.Horizons[k.Horizon];
            const double capacity = k.Thickness * Capacity(c, i);
            double moisture = 1;
            if (!p.OptimumMoisture) {
                const double thetaRef = p.CntLiqTraRef * h.Rho / 1000.0;
                // Reduces transformation below the reference water content, raised to ExpLiqTra
                // and capped at 1.
                moisture = std::min(1.0, std::pow(std::max(m_theta[i], 0.0) / thetaRef, p.ExpLiqTra));
            }
            // The fraction of the dissolved store leaving with today's water flux. Capacity floors
            // theta at 1e-6, so it never divides by zero.
            const double a = m_dayFlux[i] / capacity;
            const double kTra = rateRef * Arrhenius(p.MolEntTra, m_temperature[i], p.TemRefTra) * moisture
                                * p.FacZTra[size_t(k.Horizon)];
            const double u = p.FacUpt * m_dayUptake[i] / capacity;
            double v = 0;
            if (i == 0) {
                const double eps = GasFraction(0);
                if (eps > 0 && p.PreVapRef > 0) {
                    // Diffusion through the top compartment falls with air-filled porosity to the
                    // power 10/3 over ThetaSat squared; the path runs through a boundary layer and
                    // half of the compartment.
                    const double diffusion = p.CofDifAirRef * std::pow(eps, 10.0 / 3.0) / (h.ThetaSat * h.ThetaSat);
                    const double resistance = m_s.ThiAirBouLay / p.CofDifAirRef + (k.Thickness / 2) / diffusion;
                    v = HenryCoefficient(c, 0) / (capacity * resistance);
                }
            }
            // Implicit step: old mass, new sources and inflow from above are shared among staying,
            // outflow and losses. Example: 1 kg with a=0.5 and kTra=0.1 keeps 0.625, passes 0.3125
            // down and transforms 0.0625, summing to 1. Only Eql moves with water.
            const double mass = (state.Eql[i] + source[c][i] + inflow) / (1 + a + kTra + u + v);
            const double out = a * mass;
            const double transformed = kTra * mass;
            state.Eql[i] = mass;
            inflow = out;
            today[c].Tra += transformed;
            today[c].Upt += u * mass;
            today[c].Vol += v * mass;
            if (i == m_target)
                m_lastTargetMass[c] = out;
            for (const TTransformation& t : m_s.Transformations)
                if (t.From == c)
                    m_pendingFormation[t.To][i] +=
                        transformed * t.Fraction * m_s.Compounds[t.To].MolMas / p.MolMas;
            // Fluxes go straight into both records, not through today, which the merge below adds.
            m_cumulative.Compounds[c].Flux[i] += out;
            m_interval.Compounds[c].Flux[i] += out;
        }
        today[c].Lbo = inflow;
    }

    AddToBoth([&](TVeldaTotals& t) {
        for (int c = 0; c < nc; ++c) {
            TVeldaTotals::TCompoundTotals& x = t.Compounds[c];
            const TVeldaTotals::TCompoundTotals& y = today[c];
            x.AppCrp += y.AppCrp;
            x.AppSol += y.AppSol;
            x.DspCrp += y.DspCrp;
            x.WasCrp += y.WasCrp;
            x.HarCrp += y.HarCrp;
            x.DepCrp += y.DepCrp;
            x.DepSol += y.DepSol;
            x.Tra += y.Tra;
            x.For += y.For;
            x.Upt += y.Upt;
            x.Vol += y.Vol;
            x.Lbo += y.Lbo;
        }
    });
}

void TVeldaModel::AddToBoth(const std::function<void(TVeldaTotals&)>& add)
{
    // The same increment goes to both records, so interval sums always add up to the cumulative
    // ones.
    add(m_interval);
    add(m_cumulative);
}

// Const, with m_interval mutable, so the end-of-day callback, which holds a const model, can start
// a new interval. The stored water and compound masses give its opening balance.
void TVeldaModel::ResetInterval() const
{
    TVeldaTotals fresh;
    fresh.Reset(size_t(m_n), m_s.Compounds.size());
    fresh.StorageAtStart = WaterStorage();
    for (size_t c = 0; c < m_s.Compounds.size(); ++c)
        fresh.Compounds[c].StoredAtStart = Stored(int(c));
    m_interval = fresh;
}

double TVeldaModel::WaterStorage() const
{
    double s = 0;
    for (int i = 0; i < m_n; ++i)
        s += m_theta[i] * m_s.Compartments[i].Thickness;
    return s;
}

double TVeldaModel::AirBoundaryResistance() const
{
    // Boundary-layer thickness over the first compound's reference air diffusion coefficient, with
    // a fixed value when there are no compounds.
    const double diffusion = m_s.Compounds.empty() ? 0.43 : m_s.Compounds.front().CofDifAirRef;
    return m_s.ThiAirBouLay / diffusion;
}

double TVeldaModel::SorptionCoefficient(int c, int i) const
{
    const TCompound& p = m_s.Compounds[c];
    const TCompartment& k = m_s.Compartments[i];
    const THorizon& h = m_s.Horizons[k.Horizon];
    const double factor = p.FacZSor[size_t(k.Horizon)];
    switch (p.Sorption) {
    case TSorption::PhIndependent:
        return p.KomEql * h.OrganicMatter * factor / 1000.0;
    case TSorption::PhDependent: {
        // Fraction of the acid form. Example: pH 6, no correction and pKa 5 give 1/11, about 0.09.
        const double acid = 1 / (1 + std::pow(10.0, h.PH - p.PHCorrection - p.PKa));
        return (acid * p.KomAcid + (1 - acid) * p.KomBase) * h.OrganicMatter * factor / 1000.0;
    }
    case TSorption::UserDefined:
        return p.KSorEql * factor / 1000.0;
    case TSorption::None:
        break;
    }
    return 0;
}

double TVeldaModel::HenryCoefficient(int c, int i) const
{
    const TCompound& p = m_s.Compounds[c];
    // A vapour pressure of zero or less gives zero, which also disables volatilisation in
    // Substances.
    if (p.PreVapRef <= 0)
        return 0;
    const double t = m_temperature[i];
    const double vapour = p.PreVapRef * Arrhenius(p.MolEntVap, t, p.TemRefVap);
    const double solubility = p.SlbWatRef * Arrhenius(p.MolEntSlb, t, p.TemRefSlb);
    return vapour * p.MolMas / (solubility * kGasConstant * (t + kKelvin));
}

double TVeldaModel::Capacity(int c, int i) const
{
    const THorizon& h = m_s.Horizons[m_s.Compartments[i].Horizon];
    // Equilibrium storage per unit volume: water, sorbed and gas phases; theta is floored so that
    // ConLiq and the advection fraction stay finite.
    return std::max(m_theta[i], 1e-6) + h.Rho * SorptionCoefficient(c, i) + GasFraction(i) * HenryCoefficient(c, i);
}

double TVeldaModel::ConLiq(int c, int i) const
{
    return m_compounds[c].Eql[i] / (m_s.Compartments[i].Thickness * Capacity(c, i));
}

double TVeldaModel::PressureHead(int i) const
{
    return HeadAtTheta(m_s.Horizons[m_s.Compartments[i].Horizon], m_theta[i]) / 100.0;
}

double TVeldaModel::GasFraction(int i) const
{
    return std::max(0.0, m_s.Horizons[m_s.Compartments[i].Horizon].ThetaSat - m_theta[i]);
}

double TVeldaModel::Stored(int c) const
{
    const TCompoundState& s = m_compounds[c];
    return std::accumulate(s.Eql.begin(), s.Eql.end(), 0.0) + std::accumulate(s.Neq.begin(), s.Neq.end(), 0.0);
}

double TVeldaModel::StoredAbove(int c, double depth, bool eql, bool neq) const
{
    double mass = 0;
    for (int i = 0; i < m_n; ++i) {
        const TCompartment& k = m_s.Compartments[i];
        // Example: depth 0.15 counts all of a compartment from 0 to 0.1 and half of one from 0.1
        // to 0.2.
        const double share = std::clamp((depth - k.Top) / k.Thickness, 0.0, 1.0);
        mass += share * ((eql ? m_compounds[c].Eql[i] : 0.0) + (neq ? m_compounds[c].Neq[i] : 0.0));
    }
    return mass;
}

int TVeldaModel::CompartmentAt(double depth) const
{
    for (int i = 0; i < m_n; ++i)
        if (depth <= m_s.Compartments[i].Top + m_s.Compartments[i].Thickness)
            return i;
    return m_n - 1;
}

int TVeldaModel::BoundaryNear(double depth) const
{
    int best = 0;
    for (int i = 1; i < m_n; ++i) {
        const TCompartment& a = m_s.Compartments[i];
        const TCompartment& b = m_s.Compartments[best];
        // The strict comparison keeps the shallower compartment on ties. Example: bottoms 0.1,
        // 0.2, 0.3 and depth 0.26 give index 2.
        if (std::abs(a.Top + a.Thickness - depth) < std::abs(b.Top + b.Thickness - depth))
            best = i;
    }
    return best;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The copy passed by value is sorted, so the caller's data is untouched. Example: 1 to 5 at p
    // 90 gives rank 3.6, so 4 + 0.6*1 = 4.6.
    const double rank = p / 100.0 * double(values.size() - 1);
    const size_t lower = size_t(std::floor(rank));
    const size_t upper = std::min(lower + 1, values.size() - 1);
    return values[lower] + (rank - double(lower)) * (values[upper] - values[lower]);
}
