/*
 * Declares the weather and irrigation section: the base class gets code "3" and its title.
 */
#pragma once
#include "inputfile/TSection.h"

/* WriteBody writes that section's lines for one run. */
class TSectionWeather : public TSection {
public:
    explicit TSectionWeather(TInputContext& context) : TSection(context, QStringLiteral("3"), QStringLiteral("Weather and irrigation section")) {}
    void WriteBody(QStringList& lines, int runId) override;
};
