#pragma once
// A change the program makes to the current run on its own account: no save
// question, posted at once.
#include "Format.h"
#include "database/TDataset.h"
#include "datamodule/RunColumns.h"
#include "datamodule/TdmVelda.h"

#include <QVariant>

#include <utility>
#include <vector>

using TRunValues = std::vector<std::pair<const char*, QVariant>>;

inline void PostRunValues(TdmVelda& dm, TDataset& runs, const TRunValues& values)
{
    TPromptsOff silent(dm);
    runs.Edit();
    for (const auto& [column, value] : values)
        runs.SetValue(QLatin1String(column), value);
    runs.Post();
}

inline bool IsChosenForExecution(const TDataset& runs)
{
    return IsYes(runs.Text(QLatin1String(RunColumn::SelectedForExecution)));
}
