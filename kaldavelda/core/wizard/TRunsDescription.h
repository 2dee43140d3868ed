#pragma once
// What "kvbatch create-runs" reads: the runs wizard's choices, by code, in a small
// settings file, for example
//
//   [CreateRuns]
//   Crops=MAIZE,WWHEAT
//   Locations=ZANDVLIET,KORENDAL
//   Substance=DEMO
//   ApplicationScheme=DEMO_REL
//   RepeatInterval=1
//   Project=Cereals on sand and loess
//
// "Project" names a new project; "ProjectID" adds the runs to an existing one
// instead. Every key but one of the two project keys is required.
#include "wizard/TCreateRunsWizard.h"

#include <QString>
#include <QStringList>

class TIniFile;

struct TRunsDescription {
    QStringList crops;
    QStringList locations;
    QString substance;
    QString applicationScheme;
    QString repeatInterval;
    TWizardProject project;

    // Raises EKaldaError naming what is missing or wrong.
    static TRunsDescription Load(const QString& path);
    static TRunsDescription Parse(const QString& text);

    // Checks every choice against the database first, then stores them all as the
    // wizard's pages would, so that the window starts from them next time.
    void ChooseIn(TCreateRunsWizard& wizard) const;

private:
    static TRunsDescription FromIni(const TIniFile& ini);
};
