/*
 * Declares the crop section: the base class gets code "7" and the title "Crop section".
 */
#pragma once
#include "inputfile/TSection.h"

class TSectionCrop : public TSection {
public:
    explicit TSectionCrop(TInputContext& context) : TSection(context, QStringLiteral("7"), QStringLiteral("Crop section")) {}
    void WriteBody(QStringList& lines, int runId) override;
};
