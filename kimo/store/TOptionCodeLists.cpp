/*
 * Fills each option list with its codes and captions in code order, then runs CheckLists. The
 * header's Is... tests compare ItemCode against the same code texts, so a code changed here must
 * change there as well.
 */
#include "TOptionCodeLists.h"

TOptCofFreCode::TOptCofFreCode()
{
    AddItem(QStringLiteral("1"), QStringLiteral("Kf, user defined"));
    AddItem(QStringLiteral("2"), QStringLiteral("Kom, pH-dependent"));
    AddItem(QStringLiteral("3"), QStringLiteral("Kom, pH-independent"));
    CheckLists();
}

TOptDspCrp::TOptDspCrp()
{
    AddItem(QStringLiteral("1"), QStringLiteral("Lumped"));
    AddItem(QStringLiteral("2"), QStringLiteral("Specified"));
    AddItem(QStringLiteral("3"), QStringLiteral("Calculated"));
    CheckLists();
}

TOptCntLiqTraMea::TOptCntLiqTraMea()
{
    AddItem(QStringLiteral("1"), QStringLiteral("Relative to soil"));
    AddItem(QStringLiteral("2"), QStringLiteral("Relative to field capacity"));
    CheckLists();
}
