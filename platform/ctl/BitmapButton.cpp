// CBitmapButton: an owner-drawn button showing one of up to four bitmaps by its state.
#include <platform/ctl/Controls.h>
#include <platform/gdi/CDC.h>
#include <platform/gdi/GdiObjects.h>

// Holds four bitmap objects for the life of the button, fills them from resources by number or by
// name, and chooses one at paint time from the item state. The up bitmap is the base: it gives the
// button its size and stands in for a state whose own bitmap is not loaded. SizeToContent
// therefore needs LoadBitmaps and a window first, and returns without effect otherwise.
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

CBitmapButton::CBitmapButton()
    : m_bitmap(new CBitmap), m_bitmapSel(new CBitmap), m_bitmapFocus(new CBitmap), m_bitmapDisabled(new CBitmap)
{}

CBitmapButton::~CBitmapButton()
{
    delete m_bitmap;
    delete m_bitmapSel;
    delete m_bitmapFocus;
    delete m_bitmapDisabled;
}

namespace {
void Reload(CBitmap* b, UINT id)
{
    // The old bitmap goes first, so a second load replaces it; id 0 leaves the object empty.
    b->DeleteObject();
    if (id)
        b->LoadBitmap(id);
}
void Reload(CBitmap* b, LPCTSTR name)
{
    b->DeleteObject();
    if (name)
        b->LoadBitmap(name);
}
} // namespace

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT sel, UINT focus, UINT disabled)
{
    Reload(m_bitmap, up);
    Reload(m_bitmapSel, sel);
    Reload(m_bitmapFocus, focus);
    Reload(m_bitmapDisabled, disabled);
    return m_bitmap->GetSafeHandle() != nullptr; // the up image is required
}

BOOL CBitmapButton::LoadBitmaps(LPCTSTR up, LPCTSTR sel, LPCTSTR focus, LPCTSTR disabled)
{
    Reload(m_bitmap, up);
    Reload(m_bitmapSel, sel);
    Reload(m_bitmapFocus, focus);
    Reload(m_bitmapDisabled, disabled);
    return m_bitmap->GetSafeHandle() != nullptr;
}

void CBitmapButton::SizeToContent()
{
    if (!m_bitmap->GetSafeHandle() || !m_hWnd)
        return;
    BITMAP bm{};
    m_bitmap->GetBitmap(&bm);
    // SWP_NOMOVE makes the two zeros ignored: only the size changes.
    SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (!dis)
        return;
    CBitmap* use = m_bitmap;
    const UINT state = dis->itemState;
    // Selected wins over focus, and focus over disabled. A pressed, focused button without a
    // selected bitmap shows the focus one.
    if ((state & ODS_SELECTED) && m_bitmapSel->GetSafeHandle())
        use = m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus->GetSafeHandle())
        use = m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled->GetSafeHandle())
        use = m_bitmapDisabled;
    if (!use->GetSafeHandle())
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    CDC mem;
    if (!dc || !mem.CreateCompatibleDC(dc))
        return;
    CBitmap* old = mem.SelectObject(use);
    const RECT& r = dis->rcItem;
    dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &mem, 0, 0, SRCCOPY);
    // Puts the old bitmap back before mem goes, so the button's bitmap is not left selected in it.
    mem.SelectObject(old);
}
