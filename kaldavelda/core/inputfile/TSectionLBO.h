/*
 * Declares the lower-boundary flux section: the base class gets code "4a" and its title.
 */
#pragma once
#include "inputfile/TSection.h"

class TSectionLBO : public TSection {
public:
    explicit TSectionLBO(TInputContext& context) : TSection(context, QStringLiteral("4a"), QStringLiteral("Lower boundary flux")) {}
    void WriteBody(QStringList& lines, int runId) override;
};
