#pragma once
// Which parts of the substances window apply to a substance, by its options.
#include <QString>
#include <QStringList>

// The sorption option groups, in the order the page shows them.
enum class TSorptionGroup { PhIndependent, PhDependent, UserDefined };

// The group for an OPTCOFFRECODE (any letter case); "Internal error" for any other.
TSorptionGroup SorptionGroup(const QString& optCofFreCode);
// objectName of each group's box.
QString SorptionGroupName(TSorptionGroup group);

// The crop-process half-life columns enabled for an OPTDSPCRP (any letter case);
// none for an unknown option.
QStringList EnabledCropProcessColumns(const QString& optDspCrp);
// All crop-process half-life columns the option decides about.
QStringList CropProcessColumns();

// The reference liquid content only counts when the experiment was not done at
// optimum moisture (OPTCNTLIQTRAREF "No").
bool LiquidContentEnabled(const QString& optCntLiqTraRef);
