#pragma once
// Test controls of the stand-in engines: tests of the calling programs provoke
// every outcome (errors, interruptions, crashes, slow runs) through these.
//
// Each control comes from the environment variable <PREFIX>_<NAME> or from an
// input line "<value> StandIn_<Name>"; the environment wins. The mode may be a
// list per file stem: "17=error,18=interrupt".
#include "EngineInput.h"

#include <QString>

struct TStandInControls {
    enum class TMode { Success, Error, Err12, EmptyErr, Crash, Hang, Interrupt, NoOut, NoSum, Exit, NoMarker, NoE2z };

    TMode Mode = TMode::Success;
    int ErrorLines = 3;   // Error
    int ExitCode = 0;     // Exit
    int DelayMs = 0;
    int ErrBytes = 0;     // the error text is made at least this long
    QString ProjectSummary = QStringLiteral("auto"); // auto, always, never
    int Results = -1;     // number of Result_ keys; -1: one per compound
    QStringList Problems; // controls that could not be understood
};

// The input keys that carry controls ("StandIn_Mode", ...).
QStringList StandInControlKeys();

// Reads the controls for the run whose input file stem is `stem`.
// `prefix` is "VELDA_STANDIN" or "ZOLVAR_STANDIN".
TStandInControls ReadStandInControls(const QString& prefix, const QString& stem, const TEngineInput* input);
