/*
 * Declares the output-control section: the base class gets code "8" and its title.
 */
#pragma once
#include "inputfile/TSection.h"

class TSectionOutput : public TSection {
public:
    explicit TSectionOutput(TInputContext& context) : TSection(context, QStringLiteral("8"), QStringLiteral("Output control")) {}
    void WriteBody(QStringList& lines, int runId) override;
};
