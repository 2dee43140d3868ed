#include "SubstanceFamilies.h"

#include <QUuid>

QString NewSubstanceGUID()
{
    // Qt writes the hexadecimal digits in lower case.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

bool TdciSubstances::IsLocked() const
{
    TDACDatabaseClassItem::IsLocked();
    return get<SubstancesTable::Locked>();
}

TdciSubstances::Values TdciSubstances::NewValues()
{
    Values values = TdciT::NewValues();
    values[SubstancesTable::SubstanceGuid] = NewSubstanceGUID();
    return values;
}
