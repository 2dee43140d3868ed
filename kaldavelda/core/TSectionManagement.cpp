#include "TSectionManagement.h"

// The body of this section is not written yet; the framing alone is.
void TSectionManagement::WriteBody(QStringList& /*lines*/, int /*runId*/) {}
