// Ids of the catalogue's texts and templates for the store list box and view; change broadcasts and named pictures (ranges 22000-22099, 25200-25249, 20800-20849).
#pragma once

#include <platform/res/ids.h>
