#pragma once
// Whether stored results still mean what they meant: substances live in the
// plug-in, where users change or delete them, and application schemes can be
// edited while assessments use them.
//
// Each operation reads and saves through lists of its own, so assessments of
// locked projects (read-only in the windows) are kept right as well.
#include <QString>

class IKIMOClient;
class IUserInterface;

// Compares every assessment's stored substance checksum with the plug-in's. A
// changed checksum takes away the valid results and is stored; a substance the
// plug-in no longer has leaves "<empty>" as the GUID of an assessment that had
// valid results. Tells the user which assessments lost results (changed, then
// deleted substances). True when any did.
bool RevalidateSubstances(IKIMOClient& kimo, IUserInterface& ui);

// Whether any assessment of any project uses the scheme.
bool SchemeIsUsed(qint32 schemeId);

// What a change of the scheme puts at stake, seen from one assessment:
// 0 nothing (no other user, no valid results of this one), 1 only this
// assessment's valid results, 2 other assessments use it without valid results,
// 3 valid results of other assessments.
int SchemeUsage(qint32 schemeId, qint32 assessmentId);

// Every assessment that uses the scheme loses its valid results (and is saved).
void InvalidateSchemeResults(qint32 schemeId);

// The texts RevalidateSubstances shows, each followed by the captions as comma text.
inline const QString kChangedSubstancesText =
    QStringLiteral("Results of next assessments are invalid because used substance has changed: ");
inline const QString kDeletedSubstancesText =
    QStringLiteral("Results of next assessments are invalid because used substance is deleted: ");
// The GUID left on an assessment whose substance was deleted.
inline const QString kDeletedSubstanceGuid = QStringLiteral("<empty>");
