// Resource and command ids the layer defines. Other layers append their own ids here.
//
// Ranges of string ids:
//   19000-19999          the layer's messages (19000-19099 core, 19100-19199 windows,
//                        19200-19299 drawing, 19300-19399 dispatch, 19400-19599 dialogs,
//                        19600-19999 frames and documents)
//   0xE000-0xE0FF, 0xF000-0xF1FF   framework string ids
//   20000 + 1000*(n-1) ...+999     texts of the system's subsystem n (res/StringIds.h)
#pragma once

// ---- framework string ids ----
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_SAVEFILE 0xF001
#define AFX_IDS_SAVEFILECOPY 0xF004

// ---- the core's messages ----
#include <platform/core/MessageIds.h>
