// Dialog templates: tables of controls in dialog units, registered by id.
//
//   static const DlgItem kProgress[] = {  // kind, id, text, x, y, cx, cy, style, exStyle
//       { Ctl::Static,   1128,     u"",       7,  7, 206,  8, SS_LEFT },
//       { Ctl::Progress, 1127,     u"",       7, 30, 206, 10, WS_BORDER },
//       { Ctl::Button,   IDCANCEL, u"Cancel", 85, 58, 50, 14, BS_PUSHBUTTON | WS_TABSTOP },
//   };
//   void RegisterResources_app()
//   {
//       PLATFORM_DIALOG(308, u"Working", DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 220, 79, kProgress);
//   }
//
// Every control gets WS_CHILD | WS_VISIBLE; NOT_VISIBLE in its style clears WS_VISIBLE. The
// template's size is the dialog's client size; all templates use the dialog font.
#pragma once

#include <platform/res/Resources.h>

#include <cstddef>
#include <vector>

struct GUID;

namespace platform::res {

struct Ctl {
    enum Kind : uint8_t {
        kStatic,
        kButton,
        kEdit,
        kListBox,
        kComboBox,
        kScrollBar,
        kSpin,
        kProgress,
        kTree,
        kTab,
        kActiveX,
        kCustom,
    };
    Kind kind = kStatic;
    const GUID* clsid = nullptr; // kActiveX: the control's CLSID (kept by reference)
    LPCTSTR className = nullptr; // kCustom: a registered window class

    static const Ctl Static, Button, Edit, ListBox, ComboBox, ScrollBar, Spin, Progress, Tree, Tab;
    static constexpr Ctl ActiveX(const GUID& clsid) { return Ctl{kActiveX, &clsid, nullptr}; }
    static constexpr Ctl Custom(LPCTSTR windowClass) { return Ctl{kCustom, nullptr, windowClass}; }

    // The window class the dialog manager creates ("STATIC", "BUTTON", ..., the custom name;
    // NULL for ActiveX entries, which the control registry creates).
    LPCTSTR ClassName() const;
};

inline constexpr Ctl Ctl::Static{Ctl::kStatic, nullptr, nullptr};
inline constexpr Ctl Ctl::Button{Ctl::kButton, nullptr, nullptr};
inline constexpr Ctl Ctl::Edit{Ctl::kEdit, nullptr, nullptr};
inline constexpr Ctl Ctl::ListBox{Ctl::kListBox, nullptr, nullptr};
inline constexpr Ctl Ctl::ComboBox{Ctl::kComboBox, nullptr, nullptr};
inline constexpr Ctl Ctl::ScrollBar{Ctl::kScrollBar, nullptr, nullptr};
inline constexpr Ctl Ctl::Spin{Ctl::kSpin, nullptr, nullptr};
inline constexpr Ctl Ctl::Progress{Ctl::kProgress, nullptr, nullptr};
inline constexpr Ctl Ctl::Tree{Ctl::kTree, nullptr, nullptr};
inline constexpr Ctl Ctl::Tab{Ctl::kTab, nullptr, nullptr};

// Clears WS_VISIBLE of a template control. It uses the bit of WS_POPUP, which no control has.
inline constexpr DWORD NOT_VISIBLE = 0x80000000u;

struct DlgItem {
    Ctl ctl;
    UINT id;
    LPCTSTR text;
    short x, y, cx, cy; // dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    UINT id = 0;
    CString caption;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0; // dialog units; cx, cy is the client size
    std::vector<DlgItem> items;
};

ResourceTable<DialogTemplate>& DialogTable();

// Adds a template (copied); FALSE and an assertion when the id is taken by another template.
BOOL AddDialog(UINT id, LPCTSTR caption, DWORD style, DWORD exStyle, short x, short y, short cx, short cy,
               const DlgItem* items, size_t count);
template <size_t N>
BOOL AddDialog(UINT id, LPCTSTR caption, DWORD style, DWORD exStyle, short x, short y, short cx, short cy,
               const DlgItem (&items)[N])
{
    return AddDialog(id, caption, style, exStyle, x, y, cx, cy, items, N);
}

const DialogTemplate* FindDialog(UINT id);

} // namespace platform::res

#define PLATFORM_DIALOG_EX(id, caption, style, exStyle, x, y, cx, cy, items)                                           \
    do {                                                                                                               \
        static bool platform_dialog_added_ = false;                                                                    \
        if (!platform_dialog_added_) {                                                                                 \
            platform_dialog_added_ = true;                                                                             \
            ::platform::res::AddDialog((id), (caption), static_cast<DWORD>(style), static_cast<DWORD>(exStyle), (x),   \
                                       (y), (cx), (cy), items);                                                        \
        }                                                                                                              \
    } while (0)

#define PLATFORM_DIALOG(id, caption, style, x, y, cx, cy, items)                                                       \
    PLATFORM_DIALOG_EX(id, caption, style, 0, x, y, cx, cy, items)
