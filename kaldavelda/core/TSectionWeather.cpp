#include "TSectionWeather.h"

// The body of this section is not written yet; the framing alone is.
void TSectionWeather::WriteBody(QStringList& /*lines*/, int /*runId*/) {}
