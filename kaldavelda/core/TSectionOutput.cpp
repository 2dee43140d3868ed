#include "TSectionOutput.h"

// The body of this section is not written yet; the framing alone is.
void TSectionOutput::WriteBody(QStringList& /*lines*/, int /*runId*/) {}
