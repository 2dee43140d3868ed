#pragma once
// The option columns of SUBSTANCES and the captions of their codes.
#include "TCodeList.h"

// Sorption on soil (OptCofFreCode).
class TOptCofFreCode : public TCodeList {
public:
    TOptCofFreCode();
    QString className() const override { return QStringLiteral("TOptCofFreCode"); }
    bool IsKfUserDefined(int index) const { return ItemCode(index) == QLatin1String("1"); }
    bool IsKomPhDependent(int index) const { return ItemCode(index) == QLatin1String("2"); }
    bool IsKomPhIndependent(int index) const { return ItemCode(index) == QLatin1String("3"); }
};

// Dissipation processes on the crop canopy (OptDspCrp).
class TOptDspCrp : public TCodeList {
public:
    TOptDspCrp();
    QString className() const override { return QStringLiteral("TOptDspCrp"); }
    bool IsLumped(int index) const { return ItemCode(index) == QLatin1String("1"); }
    bool IsSpecified(int index) const { return ItemCode(index) == QLatin1String("2"); }
    bool IsCalculated(int index) const { return ItemCode(index) == QLatin1String("3"); }
};

// What the measured liquid content refers to (OptCntLiqTraMea).
class TOptCntLiqTraMea : public TCodeList {
public:
    TOptCntLiqTraMea();
    QString className() const override { return QStringLiteral("TOptCntLiqTraMea"); }
    bool IsRelativeToSoil(int index) const { return ItemCode(index) == QLatin1String("1"); }
    bool IsRelativeToFieldCapacity(int index) const { return ItemCode(index) == QLatin1String("2"); }
};
