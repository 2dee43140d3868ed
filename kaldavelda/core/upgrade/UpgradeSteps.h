#pragma once
// The upgrade steps built into the program: for each version v from 5 to 88 the
// caption shown to the user and the script that turns v into v+1 (or, for one step,
// the installation's upgrade file).
#include <QString>
#include <QStringList>

#include <vector>

struct TUpgradeStep {
    int from;         // the step turns this version into from + 1
    QString caption;
    QStringList script; // in the syntax of ParseUpgradeScript; empty for a file step
    bool fromFile = false;
};

// In ascending order of `from`, one step per version.
const std::vector<TUpgradeStep>& UpgradeSteps();
