#pragma once
// The demonstration's paddy substance, which the chain's end-to-end test and its
// benchmark put into their copy of the plug-in's database, and the host models of
// Ganda in one list text.
#include "GandaDemonstration.h"

inline const QString kGandaModelVersions = QStringLiteral("MODEL=VELDA/SHELL=GANDA;1;MODEL=ZOLVAR/SHELL=GANDA;1");
