#include "TSectionLBO.h"

// The body of this section is not written yet; the framing alone is.
void TSectionLBO::WriteBody(QStringList& /*lines*/, int /*runId*/) {}
