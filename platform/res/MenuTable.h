// Menus and accelerator tables, declared by id inside a module's RegisterResources_<module>():
//
//   PLATFORM_MENU(124,
//       POPUP(u"&File", ITEM(u"&Open...\tCtrl+O", ID_FILE_OPEN), SEPARATOR,
//             ITEM(u"Recent File", ID_FILE_MRU_FILE1, MF_GRAYED)),
//       POPUP(u"&Window", ITEM(u"&Cascade", ID_WINDOW_CASCADE)));
//   PLATFORM_ACCEL(124, { {'O', FVIRTKEY | FCONTROL, ID_FILE_OPEN}, {VK_F1, FVIRTKEY, ID_HELP} });
//
// The tables are data only; CMenu::LoadMenu builds a menu from a menu table and the frames
// match key strokes against the accelerator tables.
#pragma once

#include <platform/res/Resources.h>

#include <initializer_list>
#include <vector>

// Menu item flags (the documented values).
#ifndef MF_STRING
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_HILITE 0x0080
#define MF_DEFAULT 0x1000
#define MF_RADIOCHECK 0x0200
#endif

// Accelerator flags.
#ifndef FVIRTKEY
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
#endif

namespace platform::res {

// One entry of a menu table: an item, a separator or a popup with its own entries.
struct MenuEntry {
    CString text;
    UINT id = 0;
    UINT flags = MF_STRING;
    std::vector<MenuEntry> children; // popups
};

struct MenuDecl {
    std::vector<MenuEntry> items; // the bar (or the popups of a context menu)
};

struct AccelEntry {
    WORD key;   // virtual key (FVIRTKEY) or character
    BYTE flags; // FVIRTKEY FSHIFT FCONTROL FALT
    WORD cmd;
};

struct AccelDecl {
    std::vector<AccelEntry> entries;
};

ResourceTable<MenuDecl>& Menus();
ResourceTable<AccelDecl>& Accelerators();

inline MenuEntry MenuItem(const char16_t* text, UINT id, UINT flags = MF_STRING)
{
    return MenuEntry{CString(text), id, flags, {}};
}
inline MenuEntry MenuSeparator()
{
    return MenuEntry{CString(), 0, MF_SEPARATOR, {}};
}
template <class... E>
MenuEntry MenuPopup(const char16_t* text, E... entries)
{
    return MenuEntry{CString(text), 0, MF_POPUP, std::vector<MenuEntry>{entries...}};
}
template <class... E>
BOOL RegisterMenu(UINT id, E... entries)
{
    if (Menus().Contains(id))
        return TRUE; // a module's registration may run more than once
    return Menus().Add(id, MenuDecl{std::vector<MenuEntry>{entries...}});
}
BOOL RegisterAccelerators(UINT id, std::initializer_list<AccelEntry> entries);

} // namespace platform::res

#define PLATFORM_MENU(id, ...) ::platform::res::RegisterMenu((id), __VA_ARGS__)
#define PLATFORM_ACCEL(id, ...) ::platform::res::RegisterAccelerators((id), __VA_ARGS__)
#define POPUP(text, ...) ::platform::res::MenuPopup(text, __VA_ARGS__)
#define ITEM(text, ...) ::platform::res::MenuItem(text, __VA_ARGS__)
#define SEPARATOR ::platform::res::MenuSeparator()
