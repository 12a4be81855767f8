/*
 * Keeps each menu as a heap node registered under an HMENU, with popups linked by handle so that
 * freeing a menu frees the tree below it. CMenu objects are views on a node: an attached one owns
 * the menu and destroys it, while a temporary one is kept by the node itself. Edits and state
 * changes touch just this tree; Qt menus are filled from it and refilled when a popup is about to
 * show, after the owner has had WM_INITMENUPOPUP. Choices travel back to the owner as posted
 * WM_COMMAND messages, or through the return value of TrackPopupMenu.
 */
#include <platform/wnd/Menu.h>

#include <platform/core/Handles.h>

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

struct MenuNode;

// One entry of a menu. A command carries its id; a popup carries the handle of its submenu in sub
// and leaves id at 0 when built by MakeItem.
struct MenuItem {
    UINT flags = MF_STRING;
    UINT id = 0;
    CString text;
    HMENU sub = nullptr; // MF_POPUP
};

// The object behind an HMENU. permanent is the attached CMenu and is not owned here; temporary is
// made by FromHandle on demand and dies with the node.
struct MenuNode {
    std::vector<MenuItem> items;
    bool popup = false;
    CMenu* permanent = nullptr;
    std::unique_ptr<CMenu> temporary;
};

// Turns a handle into its node. Null, freed and non-menu handles give nullptr, so the callers use
// this as their validity test.
MenuNode* Node(HMENU h)
{
    uint32_t id = HandleToUlong(h);
    if (!id || platform::detail::Handles::KindOf(id) != platform::HandleKind::Menu)
        return nullptr;
    return static_cast<MenuNode*>(platform::detail::Handles::Lookup(id, platform::HandleKind::Menu));
}

// Raised by NewMenu and lowered by FreeMenu, popups included.
size_t g_liveMenus = 0;
platform::TrackMenuHook g_trackHook;
platform::PopupMenuHook g_popupHook;

// The handle table holds a plain pointer, so the node belongs to the handle until FreeMenu deletes
// it. If no handle can be had, the node is deleted here and null is returned.
HMENU NewMenu(bool popup)
{
    auto* n = new MenuNode;
    n->popup = popup;
    uint32_t id = platform::detail::Handles::Add(platform::HandleKind::Menu, n);
    if (!id) {
        delete n;
        return nullptr;
    }
    ++g_liveMenus;
    return UlongToHandle<HMENU>(id);
}

// Frees a menu and, depth first, the popups linked in it. A popup that was freed on its own
// earlier no longer resolves in Node, so its leftover handle is passed over.
void FreeMenu(HMENU h)
{
    MenuNode* n = Node(h);
    if (!n)
        return;
    // The handle goes first: from here on Node(h) finds nothing, so reaching this menu again
    // during the recursion does nothing.
    platform::detail::Handles::Remove(HandleToUlong(h));
    --g_liveMenus;
    for (MenuItem& it : n->items)
        if (it.sub)
            FreeMenu(it.sub);
    // An attached CMenu outlives the node. Without its handle cleared, its destructor and later
    // calls would still work with a freed menu's handle.
    if (n->permanent)
        n->permanent->m_hMenu = nullptr;
    if (n->temporary)
        n->temporary->m_hMenu = nullptr;
    delete n;
}

// Copies a resource menu into the tree. h must be a live menu. Nodes sit on the heap, so n stays
// valid while the recursion creates more menus.
void BuildFrom(HMENU h, const std::vector<platform::res::MenuEntry>& entries)
{
    MenuNode* n = Node(h);
    for (const auto& e : entries) {
        MenuItem it;
        it.flags = e.flags;
        it.id = e.id;
        it.text = e.text;
        if (e.flags & MF_POPUP) {
            it.sub = NewMenu(true);
            // The children are built before the item is stored, so an item enters the parent with
            // its submenu complete.
            BuildFrom(it.sub, e.children);
        }
        n->items.push_back(std::move(it));
    }
}

// The item at a position or with a command id (searched through popups); its menu in *owner.
MenuItem* FindItem(HMENU h, UINT nPosition, UINT nFlags, MenuNode** owner = nullptr, size_t* index = nullptr)
{
    // By position, only this menu's own items count. By command, the search goes depth first in
    // item order, so with id 7 both inside the first popup and after it, the one in the popup
    // wins. owner and index are written just on success. The returned pointer goes into a vector
    // and is void after an insert or erase in that menu.
    MenuNode* n = Node(h);
    if (!n)
        return nullptr;
    if (nFlags & MF_BYPOSITION) {
        if (nPosition >= n->items.size())
            return nullptr;
        if (owner)
            *owner = n;
        if (index)
            *index = nPosition;
        return &n->items[nPosition];
    }
    for (size_t i = 0; i < n->items.size(); ++i) {
        MenuItem& it = n->items[i];
        // Popups and separators cannot be found by command id; a popup is searched inside instead,
        // and both are reachable by position.
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == nPosition) {
            if (owner)
                *owner = n;
            if (index)
                *index = i;
            return &it;
        }
        if (it.sub)
            if (MenuItem* found = FindItem(it.sub, nPosition, nFlags, owner, index))
                return found;
    }
    return nullptr;
}

MenuItem MakeItem(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR text)
{
    MenuItem it;
    // These bits tell how to find or change an item, not what state it has, so they are not
    // stored. Otherwise they would show up among the item's flags.
    it.flags = nFlags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
    if (nFlags & MF_POPUP) {
        // For a popup the id argument carries a menu handle. The new item takes that menu over: it
        // is freed along with the parent.
        it.sub = reinterpret_cast<HMENU>(nIDNewItem);
        if (MenuNode* sub = Node(it.sub))
            sub->popup = true;
    } else {
        it.id = UINT(nIDNewItem);
    }
    if (text && !(nFlags & MF_SEPARATOR))
        it.text = text;
    return it;
}

CMenu* MenuFromHandleHook(HMENU h)
{
    return CMenu::FromHandle(h);
}

// Registers the handle-to-object function when constructed, so that message handlers can be given
// a CMenu for an HMENU.
struct InstallHook {
    InstallHook() { platform::SetMenuFromHandle(&MenuFromHandleHook); }
};

// The function-local static makes the registration happen once, on the first call. The CMenu
// constructor, FromHandle and LoadMenu call it.
void EnsureHook()
{
    static InstallHook once;
}

} // namespace

// ---- CMenu --------------------------------------------------------------------------------------

CMenu::CMenu()
{
    EnsureHook();
}

CMenu::~CMenu()
{
    if (MenuNode* n = Node(m_hMenu)) {
        // Only the attached object destroys the menu; a temporary one goes away without touching
        // it. The link is cut first so that FreeMenu does not write into an object under
        // destruction.
        if (n->permanent == this) {
            n->permanent = nullptr;
            FreeMenu(m_hMenu);
        }
    }
    m_hMenu = nullptr;
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    EnsureHook();
    MenuNode* n = Node(hMenu);
    if (!n)
        return nullptr;
    // An attached object wins over a temporary. The temporary is made once per menu, so repeated
    // calls give the same pointer until the menu is freed or an object is attached.
    if (n->permanent)
        return n->permanent;
    if (!n->temporary) {
        n->temporary = std::make_unique<CMenu>();
        n->temporary->m_hMenu = hMenu;
    }
    return n->temporary.get();
}

BOOL CMenu::CreateMenu()
{
    // A failed NewMenu gives a null handle, which Attach refuses, so creation then reports FALSE.
    return Attach(NewMenu(false));
}
BOOL CMenu::CreatePopupMenu()
{
    return Attach(NewMenu(true));
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return Attach(::LoadMenu(nullptr, nIDResource));
}

BOOL CMenu::Attach(HMENU hMenu)
{
    MenuNode* n = Node(hMenu);
    // An object that already holds a menu refuses another one, which would otherwise leave the
    // first without its owner.
    if (!n || m_hMenu)
        return FALSE;
    n->permanent = this;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    // Ownership passes to the caller: the menu lives on, and destroying this object no longer
    // frees it.
    HMENU h = m_hMenu;
    if (MenuNode* n = Node(h); n && n->permanent == this)
        n->permanent = nullptr;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::DestroyMenu()
{
    if (!Node(m_hMenu))
        return FALSE;
    // The handle is copied out and detached first. On a temporary object, FreeMenu deletes the
    // very object this runs on, so no member may be used after that call.
    HMENU h = Detach();
    FreeMenu(h);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuNode* n = Node(m_hMenu);
    // A popup item needs a live menu handle. It is tested before anything changes, so a failed
    // call leaves the menu as it was.
    if (!n || ((nFlags & MF_POPUP) && !Node(reinterpret_cast<HMENU>(nIDNewItem))))
        return FALSE;
    n->items.push_back(MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuNode* n = Node(m_hMenu);
    if (!n || ((nFlags & MF_POPUP) && !Node(reinterpret_cast<HMENU>(nIDNewItem))))
        return FALSE;
    if (nFlags & MF_BYPOSITION) {
        // A position past the end, including -1, appends. In a menu of 3 items, position 1 inserts
        // before the second item and position 9 becomes 3.
        size_t at = nPosition == UINT(-1) || nPosition >= n->items.size() ? n->items.size() : nPosition;
        n->items.insert(n->items.begin() + long(at), MakeItem(nFlags, nIDNewItem, lpszNewItem));
        return TRUE;
    }
    MenuNode* owner = nullptr;
    size_t index = 0;
    if (!FindItem(m_hMenu, nPosition, nFlags, &owner, &index))
        return FALSE;
    // The new item goes in front of the one found, in the menu that holds it. If the command sits
    // at index 2 of a submenu, the insertion happens there and not in this menu.
    owner->items.insert(owner->items.begin() + long(index), MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuItem* it = FindItem(m_hMenu, nPosition, nFlags);
    if (!it || ((nFlags & MF_POPUP) && !Node(reinterpret_cast<HMENU>(nIDNewItem))))
        return FALSE;
    // Remembered before the item is overwritten, since the old submenu's handle is kept nowhere
    // else.
    HMENU oldSub = it->sub;
    *it = MakeItem(nFlags, nIDNewItem, lpszNewItem);
    // Setting the same submenu again, for instance to change its caption, must keep it; a replaced
    // one is freed because no item refers to it any more.
    if (oldSub && oldSub != it->sub)
        FreeMenu(oldSub);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    MenuNode* owner = nullptr;
    size_t index = 0;
    MenuItem* it = FindItem(m_hMenu, nPosition, nFlags, &owner, &index);
    if (!it)
        return FALSE;
    // Read before the erase, which makes the item pointer invalid.
    HMENU sub = it->sub;
    owner->items.erase(owner->items.begin() + long(index));
    if (sub)
        FreeMenu(sub);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    MenuNode* owner = nullptr;
    size_t index = 0;
    if (!FindItem(m_hMenu, nPosition, nFlags, &owner, &index))
        return FALSE;
    // The submenu's handle is not freed here, so from now on the caller has to destroy it or put
    // it into another menu.
    owner->items.erase(owner->items.begin() + long(index));
    return TRUE;
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    MenuNode* n = Node(m_hMenu);
    if (!n || nPos < 0 || size_t(nPos) >= n->items.size())
        return nullptr;
    // A plain command has a null sub, for which FromHandle gives nullptr.
    return FromHandle(n->items[size_t(nPos)].sub);
}

int CMenu::GetMenuItemCount() const
{
    MenuNode* n = Node(m_hMenu);
    return n ? int(n->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    MenuNode* n = Node(m_hMenu);
    if (!n || nPos < 0 || size_t(nPos) >= n->items.size())
        return UINT(-1);
    const MenuItem& it = n->items[size_t(nPos)];
    if (it.sub)
        return UINT(-1);
    return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    const MenuItem* it = FindItem(m_hMenu, nID, nFlags);
    if (!it)
        return UINT(-1);
    UINT state =
        it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK);
    // The item count goes into bits 8 to 15: a popup of 3 items adds 0x300 to its flags. Only the
    // low byte of the count fits.
    if (it->sub)
        if (MenuNode* sub = Node(it->sub))
            state |= UINT(sub->items.size() & 0xFF) << 8;
    return state;
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    const MenuItem* it = FindItem(m_hMenu, nIDItem, nFlags);
    if (!it || nMaxCount <= 0 || !lpString)
        return 0;
    // One place is kept for the terminator. With nMaxCount 4, the text "&Open" gives "&Op" and the
    // result 3. When the item is not found the buffer is left untouched.
    int n = std::min(it->text.GetLength(), nMaxCount - 1);
    for (int i = 0; i < n; ++i)
        lpString[i] = it->text[i];
    lpString[n] = 0;
    return n;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    const MenuItem* it = FindItem(m_hMenu, nIDItem, nFlags);
    // Unlike the buffer form, a missing item empties the caller's string.
    rString = it ? it->text : CString();
    return rString.GetLength();
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    // nCheck has two jobs: its position bit tells how to find the item, and its check bit is the
    // new state.
    MenuItem* it = FindItem(m_hMenu, nIDCheckItem, nCheck);
    if (!it)
        return UINT(-1);
    UINT previous = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    MenuItem* it = FindItem(m_hMenu, nIDEnableItem, nEnable);
    if (!it)
        return UINT(-1);
    UINT previous = it->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are cleared before the new ones are set, so enabling a grayed item removes
    // whichever of them it had.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT)
{
    if (!Node(m_hMenu) || !pWnd || !::IsWindow(pWnd->GetSafeHwnd()))
        return FALSE;
    // The handle is taken before the menu runs, because the window may be destroyed meanwhile; the
    // handle can still be tested afterwards.
    HWND owner = pWnd->GetSafeHwnd();
    // Popups of a frame owner are updated through the command UI before they show.
    bool update = pWnd->IsFrameWnd() != FALSE;
    UINT chosen = 0;
    if (g_trackHook) {
        if (update)
            pWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), 0);
        chosen = g_trackHook(this, pWnd);
    } else {
        // the menu leaves the focus where it was (the window whose menu it is keeps it)
        const HWND hFocus = ::GetFocus();
        QMenu menu;
        // Sent before the Qt menu is filled, so that changes the owner makes to the tree are what
        // the user sees.
        if (update)
            pWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), 0);
        // A null owner keeps the actions from posting commands themselves. The choice is read from
        // exec() instead; with an owner here it would arrive twice.
        platform::FillQMenu(&menu, m_hMenu, nullptr);
        if (g_popupHook)
            g_popupHook(&menu);
        QAction* act = menu.exec(QPoint(x, y));
        // The action's data is the command id stored by AddItems. A dismissed menu gives no action
        // and chosen stays 0.
        if (act)
            chosen = act->data().toUInt();
        if (hFocus && ::IsWindow(hFocus) && ::GetFocus() != hFocus)
            ::SetFocus(hFocus);
    }
    if (nFlags & TPM_RETURNCMD)
        return BOOL(chosen);
    // Posted rather than sent, so the command runs from the message queue after this call has
    // returned.
    if (chosen && ::IsWindow(owner))
        ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

// ---- free functions ----------------------------------------------------------------------------

HMENU LoadMenu(HINSTANCE, UINT nIDResource)
{
    EnsureHook();
    const platform::res::MenuDecl* decl = platform::res::Menus().Find(nIDResource);
    if (!decl)
        return nullptr;
    HMENU h = NewMenu(false);
    if (h)
        BuildFrom(h, decl->items);
    return h;
}

BOOL DestroyMenu(HMENU hMenu)
{
    if (!Node(hMenu))
        return FALSE;
    FreeMenu(hMenu);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    return Node(hMenu) != nullptr;
}

HACCEL LoadAccelerators(HINSTANCE, UINT nIDResource)
{
    // The handle names the table: tables live as long as the registry.
    if (!platform::res::Accelerators().Contains(nIDResource) || nIDResource == 0)
        return nullptr;
    return reinterpret_cast<HACCEL>(static_cast<uintptr_t>(nIDResource));
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG* lpMsg)
{
    if (!lpMsg || !hAccTable || !::IsWindow(hWnd))
        return FALSE;
    if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)
        return FALSE;
    const platform::res::AccelDecl* table =
        platform::res::Accelerators().Find(UINT(reinterpret_cast<uintptr_t>(hAccTable)));
    if (!table)
        return FALSE;
    bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    bool shift = ::GetKeyState(VK_SHIFT) < 0;
    // A WM_SYSKEYDOWN counts as Alt being held even when the key state does not show it.
    bool alt = ::GetKeyState(VK_MENU) < 0 || lpMsg->message == WM_SYSKEYDOWN;
    UINT vk = UINT(lpMsg->wParam);
    for (const auto& a : table->entries) {
        if (!(a.flags & FVIRTKEY))
            continue; // character entries are matched on WM_CHAR, which the program does not use
        // Modifiers have to match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
        if (a.key != vk || bool(a.flags & FCONTROL) != ctrl || bool(a.flags & FSHIFT) != shift ||
            bool(a.flags & FALT) != alt)
            continue;
        ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        // The first matching entry uses the key up, whatever the command handler did with it.
        return TRUE;
    }
    return FALSE;
}

// ---- Qt menus ----------------------------------------------------------------------------------

namespace platform {

namespace {
QString QtText(const CString& text)
{
    // "&Open\tCtrl+O": the mnemonic stays, the key text becomes the shortcut column.
    return text.ToQString();
}

void AddItems(QMenu* menu, HMENU hMenu, HWND owner);

void AddPopup(QWidget* parentMenuOrBar, QMenu* sub, HMENU hSub, HWND owner)
{
    (void)parentMenuOrBar;
    // A closing menu ends its prompt.
    QObject::connect(sub, &QMenu::aboutToHide, sub, [owner]() {
        // Guarded because an exception must not travel through Qt's signal delivery. An id of 0
        // with flags 0xFFFF and no menu is the Win32 form for a closed menu.
        platform::CallGuarded([&]() {
            if (owner && ::IsWindow(owner))
                ::SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        });
    });
    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, hSub, owner]() {
        platform::CallGuarded([&]() {
            if (owner && ::IsWindow(owner))
                ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub), 0);
            // The owner's handler runs first and may edit the tree; the Qt items are then thrown
            // away and rebuilt, so they show the new state.
            sub->clear();
            AddItems(sub, hSub, owner);
        });
    });
}

void AddItems(QMenu* menu, HMENU hMenu, HWND owner)
{
    MenuNode* n = Node(hMenu);
    if (!n)
        return;
    for (const MenuItem& it : n->items) {
        if (it.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        if (it.sub) {
            QMenu* sub = menu->addMenu(QtText(it.text));
            // Filled now and again on each show, when the handler set up by AddPopup rebuilds it.
            AddItems(sub, it.sub, owner);
            AddPopup(menu, sub, it.sub, owner);
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            continue;
        }
        QAction* act = menu->addAction(QtText(it.text));
        // TrackPopupMenu reads the chosen command from here.
        act->setData(it.id);
        act->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        if (it.flags & MF_CHECKED) {
            // Qt shows a check mark only on a checkable action. The mark is a copy: clicking the
            // item does not change the tree's MF_CHECKED.
            act->setCheckable(true);
            act->setChecked(true);
        }
        if (owner) {
            // The handlers run long after this loop, when the item may have moved or gone, so they
            // capture copies instead of the item.
            UINT id = it.id;
            QObject::connect(act, &QAction::triggered, act, [owner, id]() {
                if (::IsWindow(owner))
                    ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            });
            // The item under the pointer is reported to the owner (its prompt in the status bar).
            UINT flags = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
            QObject::connect(act, &QAction::hovered, act, [owner, id, flags, hMenu]() {
                platform::CallGuarded([&]() {
                    if (::IsWindow(owner))
                        ::SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(hMenu));
                });
            });
        }
    }
}
} // namespace

void FillQMenu(QMenu* menu, HMENU hMenu, HWND owner)
{
    // Adds to what the menu already contains; it does not clear it first.
    if (menu)
        AddItems(menu, hMenu, owner);
}

namespace {
// Alt and a menu's underlined letter open that menu as a click on its title does (the bar's own
// keyboard path loses the popup of a menu whose items are rebuilt as it opens).
class MenuBarMnemonics : public QObject {
public:
    static constexpr const char* kName = "storedesk-menu-mnemonics";
    explicit MenuBarMnemonics(QMenuBar* bar) : QObject(bar), m_bar(bar) { setObjectName(QLatin1String(kName)); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only shortcut events are looked at; the rest pass on to the bar.
        if (event->type() != QEvent::Shortcut)
            return false;
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        for (QAction* action : m_bar->actions()) {
            if (!action->menu() || !action->isEnabled() || !action->isVisible())
                continue;
            // For a title "&File" the mnemonic is Alt+F. Titles without a popup and disabled or
            // hidden ones were skipped above, so their keys stay with the bar.
            if (QKeySequence::mnemonic(action->text()) == key) {
                m_bar->setActiveAction(action);
                return true;
            }
        }
        return false;
    }

private:
    // The filter is a child of this bar, so the bar owns it and the pointer needs no ownership.
    QMenuBar* m_bar;
};
} // namespace

void BuildMenuBar(QMenuBar* bar, HMENU hMenu, HWND owner)
{
    if (!bar)
        return;
    // the filter has no meta-object of its own: it is found by its name, once per bar
    if (!bar->findChild<QObject*>(QLatin1String(MenuBarMnemonics::kName), Qt::FindDirectChildrenOnly))
        bar->installEventFilter(new MenuBarMnemonics(bar));
    // Cleared before the handle is tested, so a null or freed menu leaves the bar empty.
    bar->clear();
    MenuNode* n = Node(hMenu);
    if (!n)
        return;
    for (const MenuItem& it : n->items) {
        if (it.sub) {
            QMenu* sub = bar->addMenu(QtText(it.text));
            AddItems(sub, it.sub, owner);
            AddPopup(bar, sub, it.sub, owner);
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        } else if (!(it.flags & MF_SEPARATOR)) {
            QAction* act = bar->addAction(QtText(it.text));
            UINT id = it.id;
            QObject::connect(act, &QAction::triggered, act, [owner, id]() {
                if (::IsWindow(owner))
                    ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            });
        }
    }
}

TrackMenuHook SetTrackMenuHook(TrackMenuHook hook)
{
    // The old hook is handed back so that a caller can put it in place again when done.
    TrackMenuHook previous = std::move(g_trackHook);
    g_trackHook = std::move(hook);
    return previous;
}

PopupMenuHook SetPopupMenuHook(PopupMenuHook hook)
{
    PopupMenuHook previous = std::move(g_popupHook);
    g_popupHook = std::move(hook);
    return previous;
}

size_t LiveMenus()
{
    return g_liveMenus;
}

} // namespace platform
