#include "TSectionCrop.h"

// The body of this section is not written yet; the framing alone is.
void TSectionCrop::WriteBody(QStringList& /*lines*/, int /*runId*/) {}
