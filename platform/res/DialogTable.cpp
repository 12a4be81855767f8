/*
 * Maps control kinds to window class names and keeps the dialog templates in one table by id,
 * which AddDialog fills and FindDialog reads.
 */
#include <platform/res/DialogTable.h>

namespace platform::res {

LPCTSTR Ctl::ClassName() const
{
    switch (kind) {
    case kStatic: return u"STATIC";
    case kButton: return u"BUTTON";
    case kEdit: return u"EDIT";
    case kListBox: return u"LISTBOX";
    case kComboBox: return u"COMBOBOX";
    case kScrollBar: return u"SCROLLBAR";
    case kSpin: return u"msctls_updown32";
    case kProgress: return u"msctls_progress32";
    case kTree: return u"SysTreeView32";
    case kTab: return u"SysTabControl32";
    case kCustom: return className;
    case kActiveX: return nullptr;
    }
    // Reached only when kind holds a value outside the enum; the switch has no default.
    return nullptr;
}

ResourceTable<DialogTemplate>& DialogTable()
{
    static ResourceTable<DialogTemplate> table("dialog");
    return table;
}

BOOL AddDialog(UINT id, LPCTSTR caption, DWORD style, DWORD exStyle, short x, short y, short cx, short cy,
               const DlgItem* items, size_t count)
{
    DialogTemplate t;
    t.id = id;
    t.caption = caption ? CString(caption) : CString();
    t.style = style;
    t.exStyle = exStyle;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    // With null items the list stays empty, whatever count says.
    if (items)
        t.items.assign(items, items + count);
    // Copying the items copies only their pointers, so each text, class name and CLSID must
    // outlive the table.
    return DialogTable().Add(id, std::move(t));
}

const DialogTemplate* FindDialog(UINT id)
{
    return DialogTable().Find(id);
}

} // namespace platform::res
