#pragma once
// The core types the drawing layer builds on.

#include <platform/core/Types.h>
#include <platform/core/Handles.h>
#include <platform/core/Geometry.h>
#include <platform/core/CString.h>
#include <platform/core/Object.h>
