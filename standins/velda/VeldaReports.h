#pragma once
// The files the Velda stand-in leaves behind besides its log and error report
// (EngineRun.h): detailed output (S.out) and summary with report blocks (S.sum).
#include "EngineRun.h"
#include "OutputVariables.h"
#include "StandInControls.h"
#include "VeldaModel.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// Writes S.out while the model runs: time-series rows at the print interval and
// profile rows on the profile dates.
class TDetailedOutput {
public:
    TDetailedOutput(const TScenario& scenario, const QString& path, QStringList& warnings);
    void EndOfDay(const TVeldaModel& model);
    void Finish() { m_out.Close(); }

private:
    struct TColumn {
        const TVariableSemantics* Semantics;
        QString Name;
    };
    bool IsPrintDay(const QDate& date) const;
    QString Number(double value) const;
    QString TimeText(const QDate& date) const;

    const TScenario& m_s;
    TTextOut m_out;
    std::vector<TColumn> m_columns;
    bool m_profiles = false;
    std::vector<int> m_depthCompartments;
};

// The annual leaching concentrations at the target depth (ug.L-1) per compound
// over the evaluation years, and which years those are.
struct TLeachingResult {
    std::vector<TLeachingYear> Years; // evaluation years only
    int SkippedYears = 0;             // warm-up years left out
    std::vector<std::vector<double>> Concentration; // [compound][year], ug.L-1
    std::vector<double> Percentile, Maximum, Mean;  // per compound, ug.L-1
};
TLeachingResult EvaluateLeaching(const TVeldaModel& model, QStringList& warnings);

void WriteSummary(const QString& path, const TScenario& scenario, const TLeachingResult& leaching,
                  const TStandInControls& controls, QStringList& warnings);
