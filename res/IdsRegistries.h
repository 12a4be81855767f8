// Ids of the catalogue's texts and templates for open documents and frames, the open operations, application commands (ranges 20850-20999).
#pragma once

#include <platform/res/ids.h>
