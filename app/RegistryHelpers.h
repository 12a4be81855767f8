// Helpers shared by the registry and open-operation files of the application object.
#pragma once

#include <res/Text.h>

#include <platform/framework.h>

#include <vector>

namespace registry {

// The text of a catalogue id.
inline CString Text(UINT nID) { return CatalogueText(nID); }
inline CString Format1(UINT nID, const CString& a) { return CatalogueText(nID, a); }
inline CString Format2(UINT nID, const CString& a, const CString& b) { return CatalogueText(nID, a, b); }

inline CString Format3(UINT nID, const CString& a, const CString& b, const CString& c)
{
    return CatalogueText(nID, a, b, c);
}

// The window handles of the frames in a list of CWnd pointers, taken before a walk that may
// close windows: a window that another one destroyed meanwhile is skipped by its handle,
// never reached through a stale pointer.
template <class T>
std::vector<HWND> HandlesOf(const CPtrList& list)
{
    std::vector<HWND> handles;
    POSITION pos = list.GetHeadPosition();
    while (pos) {
        auto* pWnd = static_cast<T*>(list.GetNext(pos));
        if (pWnd && ::IsWindow(pWnd->GetSafeHwnd()))
            handles.push_back(pWnd->GetSafeHwnd());
    }
    return handles;
}

// The window of a handle taken before, when it still lives.
inline CWnd* LiveWindow(HWND hWnd)
{
    return ::IsWindow(hWnd) ? CWnd::FromHandlePermanent(hWnd) : nullptr;
}

inline void RemoveFromList(CPtrList& list, void* p)
{
    if (POSITION pos = list.Find(p))
        list.RemoveAt(pos);
}

} // namespace registry
