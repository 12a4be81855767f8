// The framework's test kit as the program's tests see it: include this header (with
// platform/framework.h) and link platform_test. Each part of the kit adds its include below.
#pragma once

#include <platform/test/AppKit.h>
#include <platform/test/RecordingDC.h>
