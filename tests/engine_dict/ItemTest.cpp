#include "DictFixture.h"
