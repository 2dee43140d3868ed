#pragma once
// A small paddy assessment and the substances the fake plug-in knows: parent PAR
// forming M1 in the soil, which forms M2.
#include "Errors.h"
#include "FakeKIMOClient.h"
#include "PaddyInputs.h"

#include <QString>
#include <QStringList>

#include <map>

inline const QString kParentGuid = QStringLiteral("{00000000-0000-0000-0000-0000000000A1}");
inline const QString kM1Guid = QStringLiteral("{00000000-0000-0000-0000-0000000000B1}");
inline const QString kM2Guid = QStringLiteral("{00000000-0000-0000-0000-0000000000B2}");

// Every attribute either engine reads, with the values the expected files show.
std::map<QString, QString> SubstanceAttributes(const QString& code, const std::map<QString, QString>& changes = {});

// PAR -> M1 -> M2 in the soil.
void AddParentWithMetabolites(TFakeKIMOClient& plugin);

// Assessment 42 on scenario "Paddy_Test" (2001 to 2003) with scheme "Scheme_A"
// and no applications; the templates are empty.
TPaddyAssessmentData PaddyAssessment();

TPaddyApplication Application(const QString& isoDateTime, const QString& code, double dosage,
                              double parameter = 0, double drift = 0);

// The lines of a file written with CR LF; a test failure when a line ends
// otherwise.
QStringList CrLfLines(const QString& path);
// An expected file under tests/ganda_inputs/golden/.
QStringList GoldenLines(const QString& name);
// Files in a folder, sorted.
QStringList FilesIn(const QString& folder);

// Fails at the first line that differs, showing both.
void ExpectSameLines(const QStringList& actual, const QStringList& expected);
