// Ids of the catalogue's texts and templates for the store view and the store document's split frame (ranges 25100-25199).
#pragma once

#include <platform/res/ids.h>
