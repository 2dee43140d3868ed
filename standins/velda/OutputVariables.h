#pragma once
// The engine output variables: the shared table (name, flags, basic unit) that
// also feeds the scenario database's output dictionary, and what the stand-in
// computes for each of them.
#include <QByteArray>
#include <QString>

#include <vector>

class TVeldaModel;
struct TVeldaTotals;

struct TOutputVariable {
    QString Name; // VARIABLENAME: the spelling after "print_"
    QString Column;
    bool HasDepth = false;
    bool IsCompound = false;
    bool IsVerticalProfile = false;
    bool IsZolvar = false;
    QString UnitBasic;
};

// Parses the CSV table (header line with column names, comma separated, fields
// may be double-quoted). Raises EConvertError when a needed column is missing.
std::vector<TOutputVariable> ParseOutputVariables(const QByteArray& csv);
// The table compiled into the engine.
const std::vector<TOutputVariable>& OutputVariables();
const TOutputVariable* FindOutputVariable(const QString& name);

// How a value relates to the print interval.
enum class TVariableKind {
    State,             // the value at the end of the print day
    Amount,            // summed over the print interval (since the start when cumulative)
    Rate,              // mean over the interval; the total since the start when cumulative
    MeanRate,          // mean over the interval in both cases (a rate per volume)
    FluxConcentration, // mass over water passing, over the interval (since the start when cumulative)
};

struct TVariableSemantics {
    const char* Name;
    const char* Unit; // the unit the value is computed in
    TVariableKind Kind;
    bool Depth;
    bool Compound;
    bool Simulated; // false: a process this model leaves out; written as 0
};

// The stand-in's computation for a variable name (ignoring case); null when unknown.
const TVariableSemantics* FindSemantics(const QString& name);
const std::vector<TVariableSemantics>& AllSemantics();

// The value of a variable for compound `c` (or -1) at compartment `i` (or -1),
// with the print interval's totals `interval` and the totals since the start.
double VariableValue(const TVariableSemantics& v, const TVeldaModel& model, bool cumulative, int c, int i);
