/*
 * Declares the management section: the base class gets code "6" and its title.
 */
#pragma once
#include "inputfile/TSection.h"

class TSectionManagement : public TSection {
public:
    explicit TSectionManagement(TInputContext& context) : TSection(context, QStringLiteral("6"), QStringLiteral("Management section")) {}
    void WriteBody(QStringList& lines, int runId) override;
};
