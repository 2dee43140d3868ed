/*
 * Keeps stored assessment results in step with substances and application schemes.
 * RevalidateSubstances walks every project's assessments and compares each stored substance
 * checksum with the plug-in's, collecting the captions that lost results for one message per kind.
 * The scheme functions open all assessments of a scheme through OpenSchemeAssessments, whatever
 * their project. Each function builds and saves through lists of its own.
 */
#include "TSubstanceCheck.h"

#include "GandaFamilies.h"
#include "KIMOClient.h"
#include "ListText.h"
#include "UserInterface.h"

#include <QStringList>

using A = AssessmentsTable;

namespace {

// The assessments that use the scheme, in key order, editable whatever their
// project's lock.
void OpenSchemeAssessments(TdcAssessments& list, qint32 schemeId)
{
    // Filtered by scheme alone, so assessments of every project are included.
    list.SetColumnFilter(A::ApplicationSchemeId, schemeId);
    list.Open();
}

void RevalidateAssessment(TdciAssessments& assessment, IKIMOClient& kimo, QStringList& changed, QStringList& deleted)
{
    // The plug-in gives an empty checksum for a substance it no longer has; that is what marks it
    // deleted here.
    const QString checksum = kimo.GetSubstanceChecksumByGUID(assessment.get<A::SubstanceGuid>());
    const bool checksumChanged = assessment.get<A::SubstanceChecksum>() != checksum;
    // Only assessments with valid results are listed or given the deleted GUID; others are just
    // updated silently below.
    if (assessment.get<A::ValidResults>()) {
        if (checksum.isEmpty()) {
            assessment.set<A::SubstanceGuid>(kDeletedSubstanceGuid);
            deleted << assessment.get<A::Caption>();
        } else if (checksumChanged) {
            changed << assessment.get<A::Caption>();
        }
    }
    // Any checksum change clears valid results and stores the new checksum, even when there were
    // no valid results to lose.
    if (checksumChanged) {
        assessment.set<A::ValidResults>(false);
        assessment.set<A::SubstanceChecksum>(checksum);
    }
    // Also saves the "<empty>" GUID of a deleted substance whose checksum was
    // already empty.
    assessment.Save();
}

} // namespace

bool RevalidateSubstances(IKIMOClient& kimo, IUserInterface& ui)
{
    QStringList changed;
    QStringList deleted;
    TdcProjects projects;
    projects.Open();
    for (int p = 0; p < projects.Count(); ++p) {
        TdcAssessments assessments;
        // One list per project, so every project's assessments are walked, locked projects
        // included.
        assessments.SetColumnFilter(A::ProjectId, projects.ItemAt(p)->get<ProjectsTable::ProjectId>());
        assessments.Open();
        for (int i = 0; i < assessments.Count(); ++i)
            RevalidateAssessment(*assessments.ItemAt(i), kimo, changed, deleted);
    }
    if (!changed.isEmpty())
        ui.ShowInformation(kChangedSubstancesText + ListTextJoin(changed, QLatin1Char(',')));
    if (!deleted.isEmpty())
        ui.ShowInformation(kDeletedSubstancesText + ListTextJoin(deleted, QLatin1Char(',')));
    return !changed.isEmpty() || !deleted.isEmpty();
}

bool SchemeIsUsed(qint32 schemeId)
{
    TdcAssessments assessments;
    OpenSchemeAssessments(assessments, schemeId);
    return assessments.Count() > 0;
}

int SchemeUsage(qint32 schemeId, qint32 assessmentId)
{
    TdcAssessments assessments;
    OpenSchemeAssessments(assessments, schemeId);
    int usage = 0;
    for (int i = 0; i < assessments.Count(); ++i) {
        const TdciAssessments& assessment = *assessments.ItemAt(i);
        const bool valid = assessment.get<A::ValidResults>();
        // Another user with valid results sets 3, which no later row lowers; another user without
        // valid results raises 0 to 2; this assessment alone with valid results gives 1.
        if (assessment.get<A::AssessmentId>() != assessmentId) {
            if (valid)
                usage = 3;
            else if (usage == 0)
                usage = 2;
        } else if (valid) {
            if (usage == 0)
                usage = 1;
            else if (usage == 2)
                usage = 3;
        }
    }
    return usage;
}

void InvalidateSchemeResults(qint32 schemeId)
{
    TdcAssessments assessments;
    OpenSchemeAssessments(assessments, schemeId);
    for (int i = 0; i < assessments.Count(); ++i) {
        TdciAssessments& assessment = *assessments.ItemAt(i);
        // Only assessments that had valid results are changed and saved.
        if (assessment.get<A::ValidResults>()) {
            assessment.set<A::ValidResults>(false);
            assessment.Save();
        }
    }
}
