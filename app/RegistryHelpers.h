// Helpers shared by the registry and open-operation files of the application object.
#pragma once

#include <res/Text.h>

#include <platform/framework.h>

#include <vector>

namespace registry {

// Texts the application compares against or hands to the documents; never shown to the user.
inline constexpr TCHAR kStoreMarkerClass[] = u"*";   // the class text that marks a stored name
inline constexpr TCHAR kFormEntry[] = u"form";       // the entry text of forms the application opens
inline constexpr TCHAR kUnresolvedTypeMark[] = u"?"; // the mark of a type that could not be resolved
inline constexpr TCHAR kTemporarySuffix[] = u".tmp"; // names ending in it stay off the recent list

// Tells the user that a kind of window (the catalogue text nKindText names it) cannot be opened
// in this version.
void TellNotAvailable(UINT nKindText);

// The window of a handle taken before, when it still lives.
inline CWnd* LiveWindow(HWND hWnd)
{
    return ::IsWindow(hWnd) ? CWnd::FromHandlePermanent(hWnd) : nullptr;
}

} // namespace registry
