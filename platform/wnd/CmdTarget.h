#pragma once
// Command targets: objects with a message map that receive commands, and the command-UI
// record through which menus, buttons and bars ask whether a command is available.

#include <platform/core/CString.h>
#include <platform/core/Object.h>
#include <platform/wnd/WinTypes.h>
#include <platform/disp/EventSink.h>

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

namespace platform {
struct MsgMap;
struct MsgEntry;
} // namespace platform

// What OnCmdMsg found when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    const platform::MsgEntry* pEntry = nullptr;
};

// The extra data of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    ~CCmdTarget() override;

    // Looks the command up in this object's message map (most derived class first).
    // nCode: CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra = CCmdUI*), a control notification
    // code, or MAKELONG(code, WM_NOTIFY) (pExtra = AFX_NOTIFY*). With pHandlerInfo the
    // handler is only looked for, not called. Routing overrides forward to other targets.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The wait cursor, with a nesting count.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // Static table support (see MsgMap.h).
    static const platform::MsgMap* GetThisMessageMap();
    virtual const platform::MsgMap* GetMessageMap() const;

    // Finds a message entry in the map chain of `map` (cached per map and message).
    static const platform::MsgEntry* FindMessageEntry(const platform::MsgMap* map, UINT message);

    // The event-sink map of the object's class (hosted controls' events), NULL without one.
    PLATFORM_EVENTSINK_ROOT()
};

// The state of one user-interface item (menu item, button, indicator) as its command's
// update handler sets it.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    // The base versions act on m_pOther (a window: enable, check, text); menu and bar
    // items are handled by the classes that build those items.
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes CN_UPDATE_COMMAND_UI to pTarget; with bDisableIfNoHndler an item whose command
    // has neither an update handler that enabled it nor a command handler is disabled.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

namespace platform {
// A command-UI record that only remembers what was asked: used before a menu command or
// an accelerator runs (a disabled command is not executed) and by tests.
class TestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    int m_nCheck = -1;
    bool m_bTextSet = false;
    CString m_strText;
    void Enable(BOOL bOn = TRUE) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck = 1) override { m_nCheck = nCheck; }
    void SetRadio(BOOL bOn = TRUE) override { m_nCheck = bOn ? 1 : 0; }
    void SetText(LPCTSTR lpszText) override
    {
        m_bTextSet = true;
        m_strText = lpszText;
    }
};
} // namespace platform

// RAII wait cursor.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
