// The platform core types the engine uses: strings, string lists, exceptions, run-time classes.
// The engine includes the platform only through this header.
#pragma once

#include <platform/core/Core.h>
