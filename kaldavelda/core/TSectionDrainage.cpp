#include "TSectionDrainage.h"

// The body of this section is not written yet; the framing alone is.
void TSectionDrainage::WriteBody(QStringList& /*lines*/, int /*runId*/) {}
