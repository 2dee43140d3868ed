#include "TSectionCompound.h"

// The body of this section is not written yet; the framing alone is.
void TSectionCompound::WriteBody(QStringList& /*lines*/, int /*runId*/) {}
