// Global memory blocks. Blocks never move while they live: GlobalLock always returns the
// same address. A moveable block's handle is an id of the handle table (it can travel
// through 32-bit arguments); a fixed block's handle is its own address.
#pragma once

#include <platform/core/Handles.h>

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_NOCOMPACT 0x0010u
#define GMEM_NODISCARD 0x0020u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_DDESHARE 0x2000u
#define GMEM_SHARE 0x2000u
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// NULL when the size cannot be had.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// The block's address (NULL for an unknown handle); counts a lock on a moveable block.
LPVOID GlobalLock(HGLOBAL h);
// TRUE while locks remain.
BOOL GlobalUnlock(HGLOBAL h);
size_t GlobalSize(HGLOBAL h);
UINT GlobalFlags(HGLOBAL h);
// A moveable block keeps its handle (and fails with NULL while locked if it would have to
// move); a fixed block may get a new address. New bytes are zero with GMEM_ZEROINIT.
HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes, UINT flags);
// NULL on success; the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL h);
// The handle of the block that starts at p (a fixed or a moveable block's address, as
// GlobalLock returned it); NULL for any other address.
HGLOBAL GlobalHandle(LPCVOID p);

namespace platform::test {
// Number of blocks allocated and not yet freed (leak checks in tests).
size_t LiveGlobalBlocks();
} // namespace platform::test
