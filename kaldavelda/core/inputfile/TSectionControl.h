/*
 * Declares section 1, the control section, whose body comes from the run's Runs row.
 */
#pragma once
#include "inputfile/TSection.h"

class TSectionControl : public TSection {
public:
    explicit TSectionControl(TInputContext& context) : TSection(context, QStringLiteral("1"), QStringLiteral("Control section")) {}
    void WriteBody(QStringList& lines, int runId) override;
};
