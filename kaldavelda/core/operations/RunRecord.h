#pragma once
// A change the program makes to the current run on its own account: no save
// question, posted at once.
#include "Format.h"
#include "database/TDataset.h"
#include "datamodule/RunColumns.h"
#include "datamodule/TdmVelda.h"

#include <QVariant>

#include <initializer_list>
#include <utility>

using TRunValues = std::initializer_list<std::pair<const char*, QVariant>>;

inline void PostRunValues(TdmVelda& dm, TDataset& runs, TRunValues values)
{
    TPromptsOff silent(dm);
    runs.Edit();
    for (const auto& [column, value] : values)
        runs.SetValue(QLatin1String(column), value);
    runs.Post();
}

inline bool IsChosenForExecution(const TDataset& runs)
{
    return UpperAscii(runs.Text(QLatin1String(RunColumn::SelectedForExecution)).trimmed()) == QLatin1String("YES");
}
