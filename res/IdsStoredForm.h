// Ids of the catalogue's texts and templates for the stored-object form, the panel factory, text panels and reference labels (ranges 23100-23199).
#pragma once

#include <platform/res/ids.h>
