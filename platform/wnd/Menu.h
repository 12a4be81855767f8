#pragma once
// Menus: a tree of items under an HMENU handle (CMenu over it), loaded from the menu tables
// of the resource registry or built by code; Qt menus are built from the tree each time they
// are shown. Commands chosen in a menu are posted to the owner window as WM_COMMAND(id, 0)
// after the menu has closed. Accelerator tables (HACCEL) are matched against key messages.

#include <platform/res/MenuTable.h>
#include <platform/wnd/CWnd.h>

class QMenu;
class QMenuBar;

// TrackPopupMenu flags.
#ifndef TPM_LEFTALIGN
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100
#endif

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    HMENU m_hMenu = nullptr;

    CMenu();
    ~CMenu() override; // destroys the menu it holds

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // The attached object, else an object kept for the handle until the menu is destroyed.
    static CMenu* PASCAL FromHandle(HMENU hMenu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // From the menu table `nIDResource`; FALSE when there is none.
    BOOL LoadMenu(UINT nIDResource);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    // DeleteMenu destroys a popup it removes; RemoveMenu keeps it.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);

    CMenu* GetSubMenu(int nPos) const;
    int GetMenuItemCount() const;
    // -1 for a popup (and for a bad position), 0 for a separator.
    UINT GetMenuItemID(int nPos) const;
    // The item's MF_ flags (a popup: its item count in the high byte); 0xFFFFFFFF when there
    // is no such item.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // Previous state (MF_CHECKED/MF_UNCHECKED, MF_ENABLED/MF_GRAYED), 0xFFFFFFFF when there is
    // no such item.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);

    // Shows the menu at the screen point. The chosen command is posted to pWnd after the menu
    // closed (with TPM_RETURNCMD it is returned instead). Popups of an owner that is not a
    // frame are not updated through the command UI (their items keep their state).
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

HMENU LoadMenu(HINSTANCE hInstance, UINT nIDResource);
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
HACCEL LoadAccelerators(HINSTANCE hInstance, UINT nIDResource);
// On WM_KEYDOWN/WM_SYSKEYDOWN matching an entry of the table (with the modifier keys now
// down): sends WM_COMMAND(MAKEWPARAM(cmd, 1), 0) to hWnd and returns TRUE.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG* lpMsg);

namespace platform {

// Builds Qt menus from a menu tree. Popups send WM_INITMENUPOPUP to `owner` before they show
// (so the owner can update the items) and are rebuilt from the tree; a chosen item posts
// WM_COMMAND(id, 0) to `owner`.
void BuildMenuBar(QMenuBar* bar, HMENU hMenu, HWND owner);
void FillQMenu(QMenu* menu, HMENU hMenu, HWND owner);
// A hook that answers TrackPopupMenu instead of showing a menu (tests): receives the menu
// and returns the chosen command (0: none). Returns the previous hook.
using TrackMenuHook = std::function<UINT(CMenu* pMenu, CWnd* pOwner)>;
TrackMenuHook SetTrackMenuHook(TrackMenuHook hook);
// A hook that sees the Qt menu TrackPopupMenu runs (no track hook set), filled and about to enter
// its loop (tests answer it from inside that loop). Returns the previous hook.
using PopupMenuHook = std::function<void(QMenu* menu)>;
PopupMenuHook SetPopupMenuHook(PopupMenuHook hook);
// The live menus (leak checks).
size_t LiveMenus();

} // namespace platform
