/*
 * Declares section "5", the Compound section, as a TSection that supplies its own body.
 */
#pragma once
#include "TSection.h"

class TSectionCompound : public TSection {
public:
    explicit TSectionCompound(TInputContext& context) : TSection(context, QStringLiteral("5"), QStringLiteral("Compound section")) {}
    void WriteBody(QStringList& lines, int runId) override;
};
