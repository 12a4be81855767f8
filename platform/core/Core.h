// The platform's core types: everything here works without windows. The engine includes
// this header and nothing of the window layers.
#pragma once

#include <platform/core/Types.h>
#include <platform/core/Handles.h>
#include <platform/core/Geometry.h>
#include <platform/core/CString.h>
#include <platform/core/TChar.h>
#include <platform/core/Object.h>
#include <platform/core/Collections.h>
#include <platform/core/Exceptions.h>
#include <platform/core/File.h>
#include <platform/core/Archive.h>
#include <platform/core/Memory.h>
#include <platform/core/System.h>
#include <platform/core/StringTable.h>
#include <platform/core/MessageIds.h>
