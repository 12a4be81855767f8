// The tree control.
#include "ListFixture.h"
