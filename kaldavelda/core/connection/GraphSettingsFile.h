#pragma once
// The graph tool finds its own folder in "XYVelda.ini" in the WinDir folder; the
// scenario manager keeps that file current when its main window opens on a database.
#include "UserInterface.h"

#include <QString>

class TVeldaRegistry;

inline constexpr char kGraphSettingsFileName[] = "XYVelda.ini";

// Rewrites the file when its first line differs (ignoring letter case) from the graph
// tool folder. A failure to write is reported and the program goes on; the result is
// whether the file names the graph tool folder afterwards.
bool UpdateGraphSettingsFile(const TVeldaRegistry& registry, IUserInterface& ui);
