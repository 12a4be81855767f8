// Ids of the catalogue's texts and templates for the store document: opening, connection and content model (ranges 25000-25099).
#pragma once

#include <platform/res/ids.h>
