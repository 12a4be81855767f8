// Ids of the catalogue's texts and templates for entry panels, the object form dialog and frame, value tips and bitmap buttons (ranges 23000-23099, 22100-22149).
#pragma once

#include <platform/res/ids.h>
