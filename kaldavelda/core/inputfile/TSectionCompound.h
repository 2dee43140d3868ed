#pragma once
#include "inputfile/TMetaboliet.h"
#include "inputfile/TSection.h"

#include <memory>

class TSectionCompound : public TSection {
public:
    explicit TSectionCompound(TInputContext& context) : TSection(context, QStringLiteral("5"), QStringLiteral("Compound section")) {}
    ~TSectionCompound() override;
    void WriteBody(QStringList& lines, int runId) override;

private:
    // The transformation tree of the run's substance, alive only while the body is written.
    std::unique_ptr<TMetaboliet> m_tree;
};
