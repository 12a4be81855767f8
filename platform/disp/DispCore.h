// The core types the dispatch layer builds on (scalars, CString, the exception family).
#pragma once

#include <QHash> // (before CString.h, which hashes QStrings)
#include <platform/core/CString.h>
#include <platform/core/Exceptions.h>

#include <cstdint>

// HRESULT and SCODE (from the exception family) are wider than 32 bits here: every code is
// written through HResult() so that failure codes stay negative.
constexpr HRESULT HResult(uint32_t bits)
{
    return static_cast<HRESULT>(static_cast<int32_t>(bits));
}
