/*
 * Shows the bytes of a store value as a hex dump in an owner-drawn list box that holds one page of
 * rows at a time. SetData measures the value and resets the position, and Refill then reads and
 * formats lines inside a read-only transaction until the page is full. The moves set m_nTopOffset
 * and have Reposition rebuild the page, except LineDown, which drops the first row and lets Refill
 * append. m_nLastOffset and m_nLastLength tell Refill where to go on. Each row owns a record that
 * Refill allocates, DrawItem paints and DeleteItem frees.
 */
#include <entrylists/HexDumpList.h>

#include <entrylists/AppServices.h>
#include <res/IdsHexDump.h>
#include <res/Text.h>
#include <store/TransactionScope.h>

#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/values/StoreValueRef.h>

#include <string>
#include <vector>

namespace {

std::string Report(UINT id)
{
    return engine::ToUtf8(CatalogueText(id));
}

// The offset part of the store address of a memory address (key) of the dump.
unsigned AddressOffset(StoreKey key)
{
    StoreRuntime a;
    a.AssignAddress(key);
    return a.GetAddressNumber();
}

} // namespace

IMPLEMENT_DYNAMIC(CHexDumpList, CPagedListBox)

BEGIN_MESSAGE_MAP(CHexDumpList, CPagedListBox)
    ON_WM_RBUTTONDOWN()
    ON_COMMAND(ID_HEXDUMP_OFFSET_MODE, OnOffsetMode)
    ON_UPDATE_COMMAND_UI(ID_HEXDUMP_OFFSET_MODE, OnUpdateOffsetMode)
END_MESSAGE_MAP()

CHexDumpList::~CHexDumpList()
{
    // The rows' records go with the window; a list destroyed without one holds none.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CFont* CHexDumpList::DumpFont() const
{
    CAppServices* pApp = CAppServices::Get();
    return pApp != nullptr ? pApp->GetAppFont(AppFonts::kFontDump) : nullptr;
}

BOOL CHexDumpList::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    if (!CListBox::Create(kListStyle, rect, pParent, nID))
        return FALSE;
    if (CFont* pFont = DumpFont())
        SetFont(pFont, TRUE);
    SetItemHeight(0, kRowHeight);
    if (!CreateScrollBar(nID))
        return FALSE;
    RefreshLayout();
    return TRUE;
}

BOOL CHexDumpList::HasFocus() const
{
    return GetSafeHwnd() != nullptr && ::GetFocus() == GetSafeHwnd();
}

// The record belongs to its row, so the pointer is good only until the row is deleted, as LineDown
// and Reposition do. Null for a row out of range or without a record.
const CHexDumpLine* CHexDumpList::GetLine(int nRow) const
{
    if (nRow < 0 || nRow >= GetCount())
        return nullptr;
    const DWORD_PTR d = GetItemData(nRow);
    if (d == 0 || d == static_cast<DWORD_PTR>(-1))
        return nullptr;
    return reinterpret_cast<const CHexDumpLine*>(d);
}

void CHexDumpList::SetData(StoreValueRef* pData, UINT nMenuId)
{
    m_nMenuId = nMenuId;
    CWaitCursor wait;
    ResetContent();

    // The size counts from the value's first byte (the engine measures the extent from the key
    // it is given, never from the block's start), so that nothing past the block is read even
    // when the key is not the block's start.
    StoreKey base = 0;
    unsigned size = 0;
    if (pData != nullptr) {
        const std::string report = Report(IDS_HEXDUMP_SIZE_REPORT);
        TransactionScope scope(u"ReadDumpSize", kAccessReadOnly, report.c_str());
        const TransactionScope::Status s = scope.Run([&](StoreTransaction&) {
            base = pData->GetKey();
            StoreKey start = 0;
            unsigned extent = 0;
            // Cleared inside the bracket because it may run more than once, and a failed attempt
            // must not leave its size behind.
            size = 0;
            if (StoreRuntime::GetObjectExtent(base, start, extent) && base >= start)
                size = extent;
        });
        if (s != TransactionScope::Committed && s != TransactionScope::Ended)
            size = 0;
    }
    m_base = base;
    m_nSize = size;

    m_nRowsPerPage = GetRowsPerPage();
    m_scrollBar.EnableWindow(TRUE);
    m_pData = pData;
    m_nTopOffset = 0;
    m_nLastOffset = 0;
    m_nLastLength = 0;
    m_bAtEnd = FALSE;
    m_nHeldRows = 0;
    // Rounds up in 64 bits: 20 bytes give 27 / 8 = 3 lines and a range of 0 to 2, while a size
    // near the 32-bit limit would otherwise wrap to almost no lines. The eight has to agree with
    // kBytesPerLine, by which ScrollTo multiplies a line number.
    const unsigned lines = (static_cast<unsigned long long>(m_nSize) + 7) / 8;
    m_scrollBar.SetRange(0, lines > 0 ? static_cast<int>(lines - 1) : 0, TRUE);
    m_scrollBar.SetPos(0, TRUE);
    Refill();
}

// Sets the column widths once, from the first line it is given, and keeps them while
// m_nOffsetWidth is not negative. DrawItem places the columns by these widths; the 10 added pixels
// keep them apart.
void CHexDumpList::Measure(const CHexDumpLine& line)
{
    if (m_nOffsetWidth >= 0 || GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    CFont* pOld = nullptr;
    if (CFont* pFont = DumpFont())
        pOld = dc.SelectObject(pFont);
    m_nOffsetWidth = dc.GetTextExtent(line.strOffset).cx + 10;
    m_nBytesWidth = dc.GetTextExtent(line.strBytes).cx + 10;
    if (pOld != nullptr)
        dc.SelectObject(pOld);
}

// Fills the three texts of a line from nCount bytes; a count of 0 leaves just the offset. In
// address mode it calls AddressOffset, which the code here does only inside a transaction, so call
// this from within one.
void CHexDumpList::FormatLine(const unsigned char* pBytes, unsigned nOffset, unsigned nCount, CHexDumpLine& line)
{
    if (m_bByteOffsets)
        line.strOffset.Format(CatalogueText(IDS_HEXDUMP_OFFSET_FORMAT), nOffset);
    else
        line.strOffset.Format(CatalogueText(IDS_HEXDUMP_ADDRESS_FORMAT), AddressOffset(m_base + nOffset));
    line.strBytes.Empty();
    line.strChars.Empty();
    const CString byteFormat = CatalogueText(IDS_HEXDUMP_BYTE_FORMAT);
    if (byteFormat != m_strByteFormat || m_byteTexts[0].IsEmpty()) {
        // each byte value formatted once, not once a byte shown
        m_strByteFormat = byteFormat;
        for (unsigned v = 0; v < 256; ++v)
            m_byteTexts[v].Format(byteFormat, v);
    }
    for (unsigned i = 0; i < nCount; ++i) {
        line.strBytes += m_byteTexts[pBytes[i]];
        line.strChars += CharOf(pBytes[i]);
    }
    Measure(line);
}

// Appends lines after the last one read until the page is full or the value ends. It does not
// insert above, so moving up needs Reposition. Without data, a window or room it does nothing.
void CHexDumpList::Refill()
{
    if (m_pData == nullptr || GetSafeHwnd() == nullptr || m_nHeldRows >= m_nRowsPerPage)
        return;

    // The attempt collects its lines; they are added after the bracket, so that a retried
    // attempt leaves nothing behind.
    struct Made {
        std::vector<CHexDumpLine> lines;
        unsigned lastOffset = 0;
        unsigned lastLength = 0;
        BOOL atEnd = FALSE;
        BOOL fault = FALSE;
    } made;
    const int room = m_nRowsPerPage - m_nHeldRows;
    const std::string report = Report(IDS_HEXDUMP_FILL_REPORT);
    TransactionScope scope(u"ReadDumpLines", kAccessReadOnly, report.c_str());
    try {
        scope.Run([&](StoreTransaction&) {
            made = Made{};
            made.lastOffset = m_nLastOffset;
            made.lastLength = m_nLastLength;
            made.atEnd = m_bAtEnd;
            unsigned next = m_nLastOffset + m_nLastLength;
            StoreErrorTrap fault(StoreRuntime::g_readFaultCategory);
            try {
                while (!made.atEnd && static_cast<int>(made.lines.size()) < room) {
                    unsigned char bytes[kBytesPerLine] = {};
                    unsigned n = kBytesPerLine;
                    // True for the line that reaches the end. With 8 bytes a line and a size of
                    // 20, the line at 16 gets n = 4; with a size of 16, the line at 8 is full and
                    // already the last, so no empty one follows. A size of 0 gives one line
                    // without bytes. The wider type keeps the sum from wrapping.
                    if (static_cast<unsigned long long>(next) + kBytesPerLine >= m_nSize) {
                        n = m_nSize > next ? m_nSize - next : 0;
                        made.atEnd = TRUE;
                    }
                    StoreRuntime::ReadBytes(m_base + next, n, bytes);
                    CHexDumpLine line;
                    FormatLine(bytes, next, n, line);
                    made.lines.push_back(line);
                    made.lastOffset = next;
                    made.lastLength = n;
                    next += n;
                }
            } catch (StoreException* e) {
                // A read fault ends the dump but keeps the lines already collected; any other
                // exception leaves the bracket and is caught outside it.
                if (!fault.Designates(*e))
                    throw;
                fault.Acknowledge();
                e->Delete();
                made.fault = TRUE;
                made.atEnd = TRUE;
            }
        });
    } catch (StoreException* e) {
        // Any other store failure while the lines are read ends them as a read fault does.
        e->Delete();
        made.fault = TRUE;
        made.atEnd = TRUE;
    }
    // The lines of an attempt that did not complete are dropped, and the members still hold the
    // old place, from which a later call can go on.
    if (!made.fault && scope.GetStatus() != TransactionScope::Committed && scope.GetStatus() != TransactionScope::Ended)
        return;

    for (const CHexDumpLine& l : made.lines) {
        auto* p = new CHexDumpLine(l);
        // The record's pointer is passed where a string is expected, which works for an
        // owner-drawn list without LBS_HASSTRINGS; with that style the list would read the record
        // as characters.
        const int i = AddString(reinterpret_cast<LPCTSTR>(p));
        SetItemDataPtr(i, p);
        ++m_nHeldRows;
    }
    m_nLastOffset = made.lastOffset;
    m_nLastLength = made.lastLength;
    m_bAtEnd = made.atEnd;
    // A row of catalogue texts after the readable lines marks where reading stopped. m_bAtEnd is
    // set by then, so LineDown and PageDown go no further.
    if (made.fault) {
        auto* p = new CHexDumpLine;
        p->strOffset = CatalogueText(IDS_HEXDUMP_FAULT_OFFSET);
        p->strBytes = CatalogueText(IDS_HEXDUMP_FAULT_BYTES);
        p->strChars = CatalogueText(IDS_HEXDUMP_FAULT_CHARS);
        Measure(*p);
        const int i = AddString(reinterpret_cast<LPCTSTR>(p));
        SetItemDataPtr(i, p);
        ++m_nHeldRows;
    }
}

// Rebuilds the page from m_nTopOffset, which the caller sets first. A last length of 0 makes
// Refill start at the top offset itself, and m_bAtEnd must be cleared or Refill would read
// nothing.
void CHexDumpList::Reposition()
{
    CWaitCursor wait;
    m_nLastOffset = m_nTopOffset;
    m_nLastLength = 0;
    m_bAtEnd = FALSE;
    ResetContent();
    m_nHeldRows = 0;
    Refill();
}

void CHexDumpList::LineDown()
{
    if (GetCount() == 0 || m_bAtEnd)
        return;
    DeleteString(0);
    Refill();
    m_nTopOffset += kBytesPerLine;
}

void CHexDumpList::PageDown()
{
    if (m_bAtEnd)
        return;
    // The last row shown becomes the first: with 10 rows of 8 bytes from offset 0, the new top is
    // 72.
    m_nTopOffset = m_nLastOffset;
    Reposition();
}

void CHexDumpList::LineUp()
{
    if (m_nTopOffset == 0)
        return;
    m_nTopOffset -= kBytesPerLine;
    Reposition();
}

void CHexDumpList::PageUp()
{
    if (m_nTopOffset == 0)
        return;
    // One row less than a page, to match PageDown: 10 rows of 8 bytes give a step of 72, so a top
    // of 200 becomes 128, and one of 40 stops at 0 instead of wrapping.
    const unsigned rows = m_nRowsPerPage > 1 ? static_cast<unsigned>(m_nRowsPerPage - 1) : 0;
    const unsigned step = rows * kBytesPerLine;
    m_nTopOffset = m_nTopOffset > step ? m_nTopOffset - step : 0;
    Reposition();
}

void CHexDumpList::ScrollTo(int nPos)
{
    // A position outside the object's lines keeps to them.
    const unsigned lines = (static_cast<unsigned long long>(m_nSize) + 7) / 8;
    unsigned pos = nPos < 0 ? 0 : static_cast<unsigned>(nPos);
    if (lines > 0 && pos >= lines)
        pos = lines - 1;
    m_nTopOffset = pos * kBytesPerLine;
    Reposition();
}

CString CHexDumpList::GetPositionText(int nPos)
{
    const unsigned offset = static_cast<unsigned>(nPos < 0 ? 0 : nPos) * kBytesPerLine;
    unsigned a = 0;
    if (m_pData != nullptr) {
        const std::string report = Report(IDS_HEXDUMP_TIP_REPORT);
        TransactionScope scope(u"ReadDumpPosition", kAccessReadOnly, report.c_str());
        if (scope.Run([&](StoreTransaction&) { a = AddressOffset(m_base + offset); }) != TransactionScope::Committed)
            a = 0;
    }
    CString text;
    // The two formats take the numbers in opposite order, the current mode's own first; a changed
    // catalogue text has to keep to that.
    if (m_bByteOffsets)
        text.Format(CatalogueText(IDS_HEXDUMP_TIP_BYTES), offset, a);
    else
        text.Format(CatalogueText(IDS_HEXDUMP_TIP_ADDRESS), a, offset);
    return text;
}

int CHexDumpList::GetRequiredWidth()
{
    int w = 0;
    if (GetSafeHwnd() != nullptr) {
        CClientDC dc(this);
        CFont* pOld = nullptr;
        if (CFont* pFont = DumpFont())
            pOld = dc.SelectObject(pFont);
        w = dc.GetTextExtent(CatalogueText(IDS_HEXDUMP_SAMPLE_LINE)).cx;
        if (pOld != nullptr)
            dc.SelectObject(pOld);
    }
    return w + GetVScrollWidth();
}

void CHexDumpList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kRowHeight;
}

// The list box calls this for rows removed by DeleteString, by ResetContent or with the window, so
// code that removes rows must not free the records itself.
void CHexDumpList::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    const DWORD_PTR d = lpDeleteItemStruct->itemData;
    if (d != 0 && d != static_cast<DWORD_PTR>(-1))
        delete reinterpret_cast<CHexDumpLine*>(d);
    CPagedListBox::DeleteItem(lpDeleteItemStruct);
}

void CHexDumpList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    LPDRAWITEMSTRUCT p = lpDrawItemStruct;
    if (p->itemID == static_cast<UINT>(-1) || p->itemData == 0 || p->itemData == static_cast<DWORD_PTR>(-1))
        return;
    const auto* line = reinterpret_cast<const CHexDumpLine*>(p->itemData);
    CDC* pDC = CDC::FromHandle(p->hDC);
    CFont* pOldFont = nullptr;
    if (CFont* pFont = DumpFont())
        pOldFont = pDC->SelectObject(pFont);
    CPen nullPen(PS_NULL, 0, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&nullPen);
    const COLORREF oldText = pDC->GetTextColor();
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect item(p->rcItem);
    CRect r = item;
    r.DeflateRect(1, 0);
    const int ow = m_nOffsetWidth > 0 ? m_nOffsetWidth : 0;
    auto texts = [&] {
        const int y = item.top + 2;
        pDC->TextOut(item.left + 2, y, line->strOffset);
        pDC->TextOut(item.left + ow + 2, y, line->strBytes);
        pDC->TextOut(item.left + ow + m_nBytesWidth + 2, y, line->strChars);
    };
    const BOOL bSelected = (p->itemState & ODS_SELECTED) != 0;
    // A full draw paints the row unselected first, and a selected row is then painted over in the
    // highlight colours. A change of focus alone matches none of the branches and paints nothing.
    if (p->itemAction & ODA_DRAWENTIRE) {
        CBrush window(::GetSysColor(COLOR_WINDOW));
        pDC->FillRect(&item, &window);
        texts();
    }
    if (bSelected && (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        CBrush highlight(::GetSysColor(COLOR_HIGHLIGHT));
        CRect fill(item.left + 1, item.top + 1, item.right, item.bottom);
        pDC->FillRect(&fill, &highlight);
        pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        texts();
        pDC->FrameRect(&r, &highlight);
        pDC->SetTextColor(oldText);
    } else if (!bSelected && (p->itemAction & ODA_SELECT)) {
        CBrush window(::GetSysColor(COLOR_WINDOW));
        pDC->FillRect(&r, &window);
        pDC->FrameRect(&r, &window);
        texts();
        pDC->SetTextColor(oldText);
    }
    // The device context belongs to the list, so it goes back as it came; nullPen must be out of
    // it before its destructor deletes the pen.
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(pOldPen);
    if (pOldFont != nullptr)
        pDC->SelectObject(pOldFont);
}

void CHexDumpList::ToggleOffsetMode()
{
    m_bByteOffsets = !m_bByteOffsets;
    // The row texts were formatted in the old mode, so the page is built again at the same offset.
    Reposition();
}

void CHexDumpList::OnOffsetMode()
{
    ToggleOffsetMode();
}

void CHexDumpList::OnUpdateOffsetMode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pData != nullptr);
    pCmdUI->SetText(CatalogueText(m_bByteOffsets ? IDS_HEXDUMP_SHOW_ADDRESSES : IDS_HEXDUMP_SHOW_OFFSETS));
}

// Activates the child window and takes the focus before the menu opens, and does both even when
// there is no menu to show. The main window owns the popup, so a chosen command goes there first.
void CHexDumpList::OnRButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    if (CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, GetParentFrame()))
        pChild->MDIActivate();
    SetFocus();
    CMenu menu;
    if (m_nMenuId == 0 || !menu.LoadMenu(m_nMenuId))
        return;
    if (CMenu* pPopup = menu.GetSubMenu(0)) {
        pPopup->ModifyMenu(ID_HEXDUMP_OFFSET_MODE, MF_BYCOMMAND | MF_STRING, ID_HEXDUMP_OFFSET_MODE,
                           CatalogueText(m_bByteOffsets ? IDS_HEXDUMP_SHOW_ADDRESSES : IDS_HEXDUMP_SHOW_OFFSETS));
        POINT pt{0, 0};
        ::GetCursorPos(&pt);
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, AfxGetMainWnd());
    }
    menu.DestroyMenu();
}
