#include "GandaStoreFixture.h"
