#include "TSectionSoil.h"

// The body of this section is not written yet; the framing alone is.
void TSectionSoil::WriteBody(QStringList& /*lines*/, int /*runId*/) {}
