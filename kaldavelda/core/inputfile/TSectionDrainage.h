/*
 * Declares the drainage/infiltration section: the base class gets code "4b" and its title.
 */
#pragma once
#include "inputfile/TSection.h"

class TSectionDrainage : public TSection {
public:
    explicit TSectionDrainage(TInputContext& context) : TSection(context, QStringLiteral("4b"), QStringLiteral("Drainage/infiltration section")) {}
    void WriteBody(QStringList& lines, int runId) override;
};
