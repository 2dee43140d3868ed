#pragma once
#include "inputfile/TSection.h"

/* Declares the soil section: the base class gets code "2" and its title. */
class TSectionSoil : public TSection {
public:
    explicit TSectionSoil(TInputContext& context) : TSection(context, QStringLiteral("2"), QStringLiteral("Soil section")) {}
    void WriteBody(QStringList& lines, int runId) override;
};
