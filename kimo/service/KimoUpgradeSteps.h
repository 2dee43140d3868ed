#pragma once
// The upgrade steps of the substances database, kept as data: step i takes a
// database from version i to version i + 1. Every script can run again on a
// database that already has its effect (a step interrupted half-way is simply run
// once more from its start), and on the current template it changes nothing.
#include <QString>
#include <QStringList>

#include <vector>

struct TKimoUpgradeStep {
    QString name;       // the text the upgrade log shows
    QStringList script; // statements ended by <commit> (data) or <execute> (schema)
};

// Steps 1 to 31, in order (element 0 is step 1).
const std::vector<TKimoUpgradeStep>& KimoUpgradeSteps();
