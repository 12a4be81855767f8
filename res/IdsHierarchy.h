// Ids of the catalogue's texts and templates for the hierarchy diagram and its tree of items (ranges 24100-24199).
#pragma once

#include <platform/res/ids.h>
