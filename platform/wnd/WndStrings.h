#pragma once
// Ids of the window layer's own texts (19100-19199); the texts are in WndStrings.cpp.

#define IDS_PLATFORM_WND_UNEXPECTED 19100 // an exception of unknown kind reached a message boundary
#define IDS_PLATFORM_WND_EXCEPTION 19101  // %1: the exception's description
#define IDS_PLATFORM_WND_NO_HELP 19102    // the program has no help pages at all
#define IDS_PLATFORM_WND_MEMORY 19103     // out of memory at a message boundary
#define IDS_PLATFORM_WND_HELP_TITLE 19104 // %1: the application name; the help window's title

namespace platform {
// Adds the window layer's texts to the string table (idempotent).
void RegisterResources_wnd();
} // namespace platform
