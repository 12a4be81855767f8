/*
 * Edits one block of bytes through two panes, one showing a character for each byte and the other
 * two hex digits. The hex pane holds the block; the character pane reaches it through its partner
 * pointer, so the panes have to be linked before they work together. A key or a dropped file
 * changes the bytes first, then both panes are shown anew from them and the parent is told.
 * CShownText replaces only the lines that differ and leaves those out of view to posted messages.
 * The last class is a plain edit that reports Enter to its parent as a loss of focus.
 */
#include <forms/ByteEditors.h>

#include <entrylists/AppServices.h>

#include <res/IdsFormPanels.h>
#include <res/Text.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

const char16_t kHexDigits[] = u"0123456789ABCDEF";

CFont* BytesFont()
{
    CAppServices* pApp = CAppServices::Get();
    return pApp != nullptr ? pApp->GetAppFont(AppFonts::kFontBytes) : nullptr;
}

// Sets the bytes font on the edit itself as well as on the device context, so that the measured
// width is that of the font the pane will draw with. Without that font the context's current one
// is measured. The old font is put back before the context goes.
int LineWidth(CEdit& edit, const CString& sample)
{
    CClientDC dc(&edit);
    CFont* pOld = nullptr;
    if (CFont* pFont = BytesFont()) {
        edit.SetFont(pFont, FALSE);
        pOld = dc.SelectObject(pFont);
    }
    const CSize s = dc.GetTextExtent(sample);
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    CPoint p(s.cx, 0);
    dc.LPtoDP(&p);
    return p.x;
}

int CaretOf(const CEdit& edit)
{
    int s = 0;
    int e = 0;
    edit.GetSel(s, e);
    return s;
}

BOOL IsBreakAt(const TCHAR* t, int i)
{
    return t[i] == u'\r' && t[i + 1] == u'\n';
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CShownText

namespace {

// The start of every line of a text (lines end with CR LF; the last one with the text).
std::vector<int> LineStarts(const TCHAR* t, int length)
{
    std::vector<int> starts{0};
    // The loop ends one short of the length because IsBreakAt reads two characters. "AB", a line
    // break and "C" give starts 0 and 4; a text that ends with a break gets a last, empty line.
    for (int i = 0; i + 1 < length; ++i) {
        if (IsBreakAt(t, i)) {
            starts.push_back(i + 2);
            ++i;
        }
    }
    return starts;
}

// The line holding a position (the last line whose start is at or before it).
int LineOf(const std::vector<int>& starts, int pos)
{
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
}

// The lines a pane has in view: from the height of its client area and its font.
int LinesInView(CEdit& edit)
{
    CRect rc;
    edit.GetClientRect(&rc);
    CClientDC dc(&edit);
    CFont* pOld = nullptr;
    if (CFont* pFont = edit.GetFont())
        pOld = dc.SelectObject(pFont);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    const int h = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
    return rc.Height() / h + 1;
}

} // namespace

// Brings the edit from m_strShown to the given text by replacing a single range of whole lines,
// and answers whether the two now agree. On FALSE m_bPending is set, and the panes post themselves
// a message to go on with the next slice. Without a window there is nothing to do and the answer
// is TRUE.
BOOL CShownText::Show(CEdit& edit, const CString& text, Lines eLines)
{
    m_bPending = FALSE;
    if (edit.GetSafeHwnd() == nullptr)
        return TRUE;
    const int oldLength = m_strShown.GetLength();
    const int newLength = text.GetLength();
    // The comparison below holds only while m_strShown is what the edit contains. A different
    // length shows that it is not, and the text is then set whole.
    if (edit.GetWindowTextLength() != oldLength) {
        edit.SetWindowText(text);
        m_strShown = text;
        return TRUE;
    }
    const TCHAR* o = m_strShown.GetString();
    const TCHAR* n = text.GetString();
    const int common = std::min(oldLength, newLength);
    int p = 0;
    while (p < common && o[p] == n[p])
        ++p;
    if (p == oldLength && p == newLength)
        return TRUE;
    // The common end stops where the common start ends, so that a repeated character is not
    // counted twice: going from "AA" to "AAA", p is 2 and q stays 0.
    int q = 0;
    while (q < common - p && o[oldLength - 1 - q] == n[newLength - 1 - q])
        ++q;

    // The lines that differ: from the line of the first difference, up to the first line that
    // starts inside the common end (or the end of the text), in each text.
    const std::vector<int> oldStarts = LineStarts(o, oldLength);
    const std::vector<int> newStarts = LineStarts(n, newLength);
    const int first = LineOf(oldStarts, p);
    const int oldLines = static_cast<int>(oldStarts.size());
    const int newLines = static_cast<int>(newStarts.size());
    // An old line is kept when both its start and the CR LF before it lie in the common end, hence
    // the 2; the second bound keeps the line of the first difference out. From "AB", break, "CD"
    // to "AB", break, "CE", p is 5, first is 1 and kept is 0, so one line is replaced.
    const int kept = oldLines - static_cast<int>(std::lower_bound(oldStarts.begin(), oldStarts.end(),
                                                                  std::max(oldLength - q + 2, oldStarts[first] + 1)) -
                                                 oldStarts.begin());
    const int oldCount = oldLines - kept - first;
    const int newCount = newLines - kept - first;

    // Now: the lines up to the bottom of the view and the caret's line (with a margin for the
    // caret's step); the rest a slice at a time.
    int room = eLines == kAllLines ? std::max(oldCount, newCount) : kSliceLines;
    if (eLines == kLinesInView) {
        int s = 0;
        int e = 0;
        edit.GetSel(s, e);
        const int bottom = std::max(edit.GetFirstVisibleLine() + LinesInView(edit), LineOf(oldStarts, s) + 1);
        room = std::max(0, bottom + kViewMargin - first);
    }
    const int oldTaken = std::min(oldCount, room);
    const int newTaken = std::min(newCount, room);
    const BOOL whole = oldTaken == oldCount && newTaken == newCount;
    if (oldTaken == 0 && newTaken == 0) {
        m_bPending = !whole;
        return whole;
    }

    const int from = oldStarts[first];
    const BOOL oldFollows = first + oldTaken < oldLines;
    const int to = oldFollows ? oldStarts[first + oldTaken] : oldLength;
    const BOOL newFollows = first + newTaken < newLines;
    CString part = text.Mid(from, (newFollows ? newStarts[first + newTaken] : newLength) - from);
    // This can only be a partial step, so the added break goes again in a later slice, when the
    // remaining old lines are removed.
    if (oldFollows && !newFollows)
        part += u"\r\n"; // the old lines after it keep their own line

    int selStart = 0;
    int selEnd = 0;
    edit.GetSel(selStart, selEnd);
    const int firstVisible = edit.GetFirstVisibleLine();
    edit.SetSel(from, to, TRUE);
    // ReplaceSel sends no WM_SETTEXT, so m_strShown is spliced by hand below to stay equal to the
    // edit. The undo buffer is emptied, since a text restored from it would no longer match the
    // bytes.
    edit.ReplaceSel(part);
    edit.EmptyUndoBuffer();
    m_strShown = m_strShown.Left(from) + part + m_strShown.Mid(to);
    // The caret and the view stay where they were.
    edit.SetSel(selStart, selEnd, TRUE);
    const int d = firstVisible - edit.GetFirstVisibleLine();
    if (d != 0)
        edit.LineScroll(d);
    if (!whole)
        m_bPending = TRUE;
    return whole;
}

namespace ByteLayout {

// Every full line is 8 characters and CR LF, so 8 bytes give 10 characters and 10 bytes give 12. A
// last line that is full also gets its break; the caret can then stand on an empty line past the
// data.
CString CharText(const unsigned char* data, std::size_t size)
{
    CString s;
    const int n = static_cast<int>(size + 2 * (size / 8));
    LPTSTR out = s.GetBufferSetLength(n);
    for (std::size_t i = 0; i < size; ++i) {
        // One character a byte: bytes from 128 as their Latin-1 characters.
        *out++ = data[i] < 32 ? u'.' : static_cast<TCHAR>(data[i]);
        if ((i + 1) % 8 == 0) {
            *out++ = u'\r';
            *out++ = u'\n';
        }
    }
    s.ReleaseBuffer(n);
    return s;
}

CString HexText(const unsigned char* data, std::size_t size)
{
    CString s;
    // A full line takes 16 digits, 7 spaces and CR LF, 16 + 9 = 25; a byte of an unfinished line
    // takes 3 with its space. So 10 bytes need 20 + 9 + 2 = 31.
    const int n = static_cast<int>(2 * size + 9 * (size / 8) + size % 8);
    LPTSTR out = s.GetBufferSetLength(n);
    for (std::size_t i = 0; i < size; ++i) {
        *out++ = kHexDigits[data[i] >> 4];
        *out++ = kHexDigits[data[i] & 15];
        if ((i + 1) % 8 == 0) {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = u' ';
        }
    }
    s.ReleaseBuffer(n);
    return s;
}

} // namespace ByteLayout

// ---------------------------------------------------------------------------------------------
// CByteTextEdit

IMPLEMENT_DYNAMIC(CByteTextEdit, CEdit)

BEGIN_MESSAGE_MAP(CByteTextEdit, CEdit)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_BYTES_SHOW_REST, OnShowRest)
    ON_MESSAGE(WM_DROPFILES, OnDropFiles)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_VSCROLL()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_PASTE, OnBlocked)
    ON_MESSAGE(WM_CUT, OnBlocked)
    ON_MESSAGE(WM_CLEAR, OnBlocked)
    ON_MESSAGE(WM_UNDO, OnBlocked)
    ON_MESSAGE(EM_UNDO, OnBlocked)
END_MESSAGE_MAP()

LRESULT CByteTextEdit::OnBlocked(WPARAM, LPARAM)
{
    // Ends the paste, cut, clear and undo messages here. Passed on, they would change the edit's
    // text and leave the bytes as they were, and the next display would compare against a wrong
    // m_strShown.
    return 0;
}

LRESULT CByteTextEdit::OnSetText(WPARAM, LPARAM lParam)
{
    // A text set whole, by the pane or from outside, is the text it shows.
    const auto* pText = reinterpret_cast<LPCTSTR>(lParam);
    m_shown.Reset(pText != nullptr ? CString(pText) : CString());
    return Default();
}

// The message is not passed on, so the edit's own menu with its paste and cut commands does not
// come up.
void CByteTextEdit::OnContextMenu(CWnd* pWnd, CPoint point)
{
    (void)pWnd;
    (void)point;
}

void CByteTextEdit::ShowBytes()
{
    ShowText(CShownText::kAllLines);
}

void CByteTextEdit::ShowEditedBytes()
{
    ShowText(CShownText::kLinesInView);
}

void CByteTextEdit::ShowText(CShownText::Lines eLines)
{
    if (m_pPartner == nullptr || GetSafeHwnd() == nullptr)
        return;
    // The whole text is built from the bytes each time; only what differs reaches the edit.
    // m_bRestPosted keeps a single message under way however many keys come in, and a failed post
    // leaves it clear, so that the next display can try again.
    if (!m_shown.Show(*this, ByteLayout::CharText(m_pPartner->GetData(), m_pPartner->GetSize()), eLines) &&
        !m_bRestPosted)
        m_bRestPosted = PostMessage(WM_BYTES_SHOW_REST);
}

LRESULT CByteTextEdit::OnShowRest(WPARAM, LPARAM)
{
    // The flag is cleared first so that ShowText can post the next slice. The rest may be settled
    // by now, for instance by a display of all lines, which is what IsPending tells.
    m_bRestPosted = FALSE;
    if (m_shown.IsPending())
        ShowText(CShownText::kSlice);
    return 0;
}

int CByteTextEdit::ApplyFontGetWidth()
{
    return LineWidth(*this, u"WWWWWWWW") + 32;
}

BOOL CByteTextEdit::DeleteByte(int i)
{
    if (m_pPartner == nullptr || i < 0 || static_cast<std::size_t>(i) >= m_pPartner->m_nSize)
        return FALSE;
    unsigned char* p = m_pPartner->m_pData;
    std::memmove(p + i, p + i + 1, m_pPartner->m_nSize - i - 1);
    --m_pPartner->m_nSize;
    return TRUE;
}

// With a fixed size the byte at i is overwritten and an index at the end is refused. Otherwise i
// is cut to the size and the tail moves up: inserting at 3 into 10 bytes moves 7.
BOOL CByteTextEdit::InsertByte(int i, unsigned char b)
{
    if (m_pPartner == nullptr || i < 0)
        return FALSE;
    const std::size_t size = m_pPartner->m_nSize;
    if (static_cast<std::size_t>(i) > size)
        i = static_cast<int>(size);
    if (m_bFixedSize) {
        // Nothing is stored beyond the data.
        if (static_cast<std::size_t>(i) >= size)
            return FALSE;
        m_pPartner->m_pData[i] = b;
        return TRUE;
    }
    if (size + 1 > m_pPartner->m_nCapacity)
        m_pPartner->GrowByOne();
    unsigned char* p = m_pPartner->m_pData;
    std::memmove(p + i + 1, p + i, size - i);
    p[i] = b;
    ++m_pPartner->m_nSize;
    return TRUE;
}

// Moves the caret without telling the partner, so the two panes do not answer each other
// endlessly.
void CByteTextEdit::SetCaretFromHex(int q)
{
    const int p = ByteLayout::HexToCharPos(q);
    SetSel(p, p);
}

void CByteTextEdit::AlignPartnerScroll()
{
    if (m_pPartner == nullptr || m_pPartner->GetSafeHwnd() == nullptr)
        return;
    const int d = GetFirstVisibleLine() - m_pPartner->GetFirstVisibleLine();
    if (d != 0)
        m_pPartner->LineScroll(d);
}

void CByteTextEdit::AlignOwnScroll(UINT nKey)
{
    (void)nKey;
    if (m_pPartner == nullptr)
        return;
    const int d = m_pPartner->GetFirstVisibleLine() - GetFirstVisibleLine();
    if (d != 0)
        LineScroll(d);
}

void CByteTextEdit::NotifyOwner()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_BYTES_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CByteTextEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_BACK:
    case VK_DELETE: {
        if (m_bReadOnly || m_pPartner == nullptr)
            return;
        const int s = CaretOf(*this);
        const int size = static_cast<int>(m_pPartner->m_nSize);
        BOOL removed = FALSE;
        if (nChar == VK_DELETE) {
            removed = DeleteByte(PosToIndex(s));
        } else if (s > 0) {
            // Backspace removes the byte before the caret; in the gap after a full last line
            // that byte lies past the data, and nothing happens.
            const int i = PosToIndex(s) - 1;
            if (i < size)
                removed = DeleteByte(i);
        }
        if (!removed)
            return;
        // A line takes 10 positions. Backspace at 10, the start of the second line, removes byte 7
        // and goes to 7, over the break; elsewhere it goes back by one, and Delete leaves the
        // caret in place.
        const int caret = nChar == VK_DELETE ? s : (s % 10 == 0 ? s - 3 : s - 1);
        // Both panes are shown before the carets are set, since the positions refer to the new
        // text; the owner is told last, when bytes and carets have their new state.
        ShowEditedBytes();
        m_pPartner->ShowEditedBytes();
        SetSel(caret, caret);
        m_pPartner->SetCaretFromText(caret);
        NotifyOwner();
        return;
    }
    case VK_UP:
    case VK_DOWN:
        AlignOwnScroll(nChar);
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        if (m_pPartner != nullptr)
            m_pPartner->SetCaretFromText(CaretOf(*this));
        AlignPartnerScroll();
        return;
    case VK_HOME:
    case VK_END:
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        if (m_pPartner != nullptr)
            m_pPartner->SetCaretFromText(CaretOf(*this));
        return;
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        if (m_pPartner != nullptr)
            m_pPartner->SetCaretFromText(CaretOf(*this));
        AlignPartnerScroll();
        return;
    default:
        // Every other key is swallowed (characters come as WM_CHAR).
        return;
    }
}

void CByteTextEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    (void)nRepCnt;
    (void)nFlags;
    if (m_bReadOnly || nChar == 8 || nChar == 9 || nChar > 255 || m_pPartner == nullptr)
        return;
    if (nChar == 13 || nChar == 10 || nChar == 27)
        return;
    const int s = CaretOf(*this);
    if (!InsertByte(PosToIndex(s), static_cast<unsigned char>(nChar)))
        return;
    // At 8, the end of a full line, the new byte lands on the next line at 10, so the caret goes
    // to 11; at 7 it goes to 8.
    const int caret = (s >= 8 && (s - 8) % 10 == 0) ? s + 3 : s + 1;
    ShowEditedBytes();
    m_pPartner->ShowEditedBytes();
    SetSel(caret, caret);
    m_pPartner->SetCaretFromText(caret);
    NotifyOwner();
}

void CByteTextEdit::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CEdit::OnVScroll(nSBCode, nPos, pScrollBar);
    AlignPartnerScroll();
}

// ---------------------------------------------------------------------------------------------
// CByteHexEdit

IMPLEMENT_DYNAMIC(CByteHexEdit, CEdit)

BEGIN_MESSAGE_MAP(CByteHexEdit, CEdit)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_BYTES_SHOW_REST, OnShowRest)
    ON_MESSAGE(WM_DROPFILES, OnDropFiles)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_VSCROLL()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_PASTE, OnBlocked)
    ON_MESSAGE(WM_CUT, OnBlocked)
    ON_MESSAGE(WM_CLEAR, OnBlocked)
    ON_MESSAGE(WM_UNDO, OnBlocked)
    ON_MESSAGE(EM_UNDO, OnBlocked)
END_MESSAGE_MAP()

CByteHexEdit::~CByteHexEdit()
{
    FreeBuffer();
}

void CByteHexEdit::SetReadOnlyFlag(BOOL bReadOnly)
{
    m_bReadOnly = bReadOnly;
    if (GetSafeHwnd() != nullptr)
        DragAcceptFiles(!bReadOnly);
}

void CByteTextEdit::SetReadOnlyFlag(BOOL bReadOnly)
{
    m_bReadOnly = bReadOnly;
    if (GetSafeHwnd() != nullptr)
        DragAcceptFiles(!bReadOnly);
}

LRESULT CByteTextEdit::OnDropFiles(WPARAM wParam, LPARAM)
{
    auto hDrop = reinterpret_cast<HDROP>(wParam);
    if (m_bReadOnly)
        AfxMessageBox(CatalogueText(IDS_BYTES_DROP_READONLY), MB_ICONINFORMATION);
    else if (m_pPartner != nullptr)
        m_pPartner->TakeDroppedFile(hDrop, static_cast<std::size_t>(PosToIndex(CaretOf(*this))), m_bFixedSize);
    // TakeDroppedFile reads the name through the handle, so the handle is given back last, on the
    // refusing path too.
    DragFinish(hDrop);
    return 0;
}

LRESULT CByteHexEdit::OnDropFiles(WPARAM wParam, LPARAM)
{
    auto hDrop = reinterpret_cast<HDROP>(wParam);
    // The hex pane asks the character pane whether the size is fixed; without a partner the size
    // counts as free.
    const BOOL bFixed = m_pPartner != nullptr && m_pPartner->m_bFixedSize;
    TakeDroppedFile(hDrop, static_cast<std::size_t>(ByteLayout::HexPosToIndex(CaretOf(*this))), bFixed);
    DragFinish(hDrop);
    return 0;
}

// Puts n bytes at i: over the present ones for a fixed size, all or nothing, otherwise in front of
// them. 5 bytes at 3 in a block of 10 move 7 bytes from 3 to 8 and leave a size of 15. i is cut to
// the size first, so m_nSize - i cannot wrap.
BOOL CByteHexEdit::PutBytes(std::size_t i, const unsigned char* pBytes, std::size_t n, BOOL bFixedSize)
{
    if (i > m_nSize)
        i = m_nSize;
    if (bFixedSize) {
        // nothing is stored beyond the data
        if (n > m_nSize - i)
            return FALSE;
        if (n > 0)
            std::memcpy(m_pData + i, pBytes, n);
        return TRUE;
    }
    if (n == 0)
        return TRUE;
    if (m_nSize + n > m_nCapacity) {
        const std::size_t capacity = m_nSize + n + kGrowth;
        auto* p = static_cast<unsigned char*>(std::calloc(capacity, 1));
        if (p == nullptr)
            AfxThrowMemoryException();
        if (m_nSize > 0)
            std::memcpy(p, m_pData, m_nSize);
        SetBufferWithCapacity(p, m_nSize, capacity, TRUE);
    }
    std::memmove(m_pData + i + n, m_pData + i, m_nSize - i);
    std::memcpy(m_pData + i, pBytes, n);
    m_nSize += n;
    return TRUE;
}

// Reads the whole file into memory before a byte is placed, so each refusal leaves the data as it
// was. Only a drop of exactly one file is taken.
void CByteHexEdit::TakeDroppedFile(HDROP hDrop, std::size_t i, BOOL bFixedSize)
{
    if (m_bReadOnly) {
        AfxMessageBox(CatalogueText(IDS_BYTES_DROP_READONLY), MB_ICONINFORMATION);
        return;
    }
    if (DragQueryFile(hDrop, 0xFFFFFFFFu, nullptr, 0) != 1) {
        AfxMessageBox(CatalogueText(IDS_BYTES_DROP_ONE), MB_ICONINFORMATION);
        return;
    }
    const UINT n = DragQueryFile(hDrop, 0, nullptr, 0);
    std::u16string name(n, u'\0');
    DragQueryFile(hDrop, 0, name.data(), n + 1);
    const CString shown(name.c_str());
    // The file is outside input: a regular file of a bounded size, read to its announced end.
    const std::filesystem::path path(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        AfxMessageBox(CatalogueText(IDS_BYTES_DROP_NOT_FILE, shown), MB_ICONHAND);
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        AfxMessageBox(CatalogueText(IDS_BYTES_DROP_UNREAD, shown), MB_ICONHAND);
        return;
    }
    CString sizeText;
    sizeText.Format(u"%llu", static_cast<unsigned long long>(size));
    if (size > kMaxDropBytes) {
        CString most;
        most.Format(u"%u", static_cast<unsigned>(kMaxDropBytes));
        AfxMessageBox(CatalogueText(IDS_BYTES_DROP_TOO_LARGE, shown, sizeText, most), MB_ICONHAND);
        return;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in || (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) ||
        in.peek() != std::ifstream::traits_type::eof()) {
        // unreadable, or shorter or longer than it said
        AfxMessageBox(CatalogueText(IDS_BYTES_DROP_UNREAD, shown), MB_ICONHAND);
        return;
    }
    if (!PutBytes(i, bytes.data(), bytes.size(), bFixedSize)) {
        AfxMessageBox(CatalogueText(IDS_BYTES_DROP_NO_ROOM, shown, sizeText), MB_ICONHAND);
        return;
    }
    ShowEditedBytes();
    if (m_pPartner != nullptr)
        m_pPartner->ShowEditedBytes();
    NotifyOwner();
}

LRESULT CByteHexEdit::OnBlocked(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CByteHexEdit::OnSetText(WPARAM, LPARAM lParam)
{
    // A text set whole, by the pane or from outside, is the text it shows.
    const auto* pText = reinterpret_cast<LPCTSTR>(lParam);
    m_shown.Reset(pText != nullptr ? CString(pText) : CString());
    return Default();
}

void CByteHexEdit::OnContextMenu(CWnd* pWnd, CPoint point)
{
    (void)pWnd;
    (void)point;
}

void CByteHexEdit::SetBuffer(unsigned char* pData, std::size_t nSize, BOOL bOwned)
{
    // The capacity stays what it was for the same block; a new block holds its size.
    const std::size_t capacity = pData == m_pData ? std::max(m_nCapacity, nSize) : nSize;
    SetBufferWithCapacity(pData, nSize, capacity, bOwned);
}

// Takes over a block; with bOwned it must come from malloc or calloc, because it is freed with
// std::free. The former block is freed only when it is another one and the pane's own. The
// capacity is never set below the size.
void CByteHexEdit::SetBufferWithCapacity(unsigned char* pData, std::size_t nSize, std::size_t nCapacity, BOOL bOwned)
{
    if (m_pData != nullptr && m_pData != pData && m_bOwned)
        std::free(m_pData);
    m_pData = pData;
    m_nSize = nSize;
    m_nCapacity = std::max(nCapacity, nSize);
    m_bOwned = bOwned;
}

void CByteHexEdit::AllocBuffer(std::size_t nSize)
{
    auto* p = static_cast<unsigned char*>(std::calloc(nSize + kGrowth, 1));
    if (p == nullptr)
        AfxThrowMemoryException();
    SetBufferWithCapacity(p, nSize, nSize + kGrowth, TRUE);
}

void CByteHexEdit::FreeBuffer()
{
    if (m_pData != nullptr && m_bOwned)
        std::free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_nCapacity = 0;
    m_bOwned = TRUE;
}

// Makes a block with kGrowth bytes to spare and leaves the size alone; InsertByte counts the new
// byte itself. The next allocation is then due only after kGrowth insertions.
void CByteHexEdit::GrowByOne()
{
    const std::size_t capacity = m_nSize + kGrowth;
    auto* p = static_cast<unsigned char*>(std::calloc(capacity, 1));
    if (p == nullptr)
        AfxThrowMemoryException();
    if (m_nSize > 0)
        std::memcpy(p, m_pData, m_nSize);
    // Every block the pane made is freed when it is outgrown; a block the owner lent goes back
    // to the owner untouched. The new block is the pane's.
    SetBufferWithCapacity(p, m_nSize, capacity, TRUE);
}

void CByteHexEdit::ShowBytes()
{
    ShowText(CShownText::kAllLines);
}

void CByteHexEdit::ShowEditedBytes()
{
    ShowText(CShownText::kLinesInView);
}

void CByteHexEdit::ShowText(CShownText::Lines eLines)
{
    if (GetSafeHwnd() == nullptr)
        return;
    if (!m_shown.Show(*this, ByteLayout::HexText(m_pData, m_nSize), eLines) && !m_bRestPosted)
        m_bRestPosted = PostMessage(WM_BYTES_SHOW_REST);
}

LRESULT CByteHexEdit::OnShowRest(WPARAM, LPARAM)
{
    m_bRestPosted = FALSE;
    if (m_shown.IsPending())
        ShowText(CShownText::kSlice);
    return 0;
}

int CByteHexEdit::ApplyFontGetWidth()
{
    return LineWidth(*this, u"WW WW WW WW WW WW WW WW") + 18;
}

void CByteHexEdit::SetCaretFromText(int p)
{
    const int q = ByteLayout::CharToHexPos(p);
    SetSel(q, q);
}

// Gives 0 to 255, or -1 when either character is no hex digit: '3' and 'A' give 3 x 16 + 10 = 58.
int CByteHexEdit::ParseHexPair(TCHAR hi, TCHAR lo)
{
    auto digit = [](TCHAR c) {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        return -1;
    };
    const int h = digit(hi);
    const int l = digit(lo);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

// Works on a text made from the bytes, not on the window's, which may still have lines waiting.
// With "3A 41 " and q = 2, the blank is passed, q becomes 3, and the digit 5 turns 41 into 51; the
// caret goes to 4.
BOOL CByteHexEdit::SetDigitAt(int q, TCHAR digit)
{
    CString text = ByteLayout::HexText(m_pData, m_nSize);
    const int n = text.GetLength();
    while (q < n && (text[q] == u' ' || text[q] == u'\r' || text[q] == u'\n'))
        ++q;
    if (q >= n)
        return FALSE;
    text.SetAt(q, digit);
    // A digit followed by a blank, a break or the end is the second of its pair, so the pair
    // starts one position earlier.
    const BOOL second = q + 1 >= n || text[q + 1] == u' ' || text[q + 1] == u'\r';
    const int first = second ? q - 1 : q;
    const int v = ParseHexPair(text[first], text[first + 1]);
    const int i = ByteLayout::HexPosToIndex(first);
    if (v < 0 || i < 0 || static_cast<std::size_t>(i) >= m_nSize)
        return FALSE;
    m_pData[i] = static_cast<unsigned char>(v);
    ShowEditedBytes();
    if (m_pPartner != nullptr)
        m_pPartner->ShowEditedBytes();
    SetSel(q + 1, q + 1);
    if (m_pPartner != nullptr)
        m_pPartner->SetCaretFromHex(q + 1);
    return TRUE;
}

void CByteHexEdit::AlignPartnerScroll()
{
    if (m_pPartner == nullptr || m_pPartner->GetSafeHwnd() == nullptr)
        return;
    const int d = GetFirstVisibleLine() - m_pPartner->GetFirstVisibleLine();
    if (d != 0)
        m_pPartner->LineScroll(d);
}

void CByteHexEdit::AlignOwnScroll(UINT nKey)
{
    (void)nKey;
    if (m_pPartner == nullptr)
        return;
    const int d = m_pPartner->GetFirstVisibleLine() - GetFirstVisibleLine();
    if (d != 0)
        LineScroll(d);
}

void CByteHexEdit::NotifyOwner()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_BYTES_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CByteHexEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_BACK:
    case VK_DELETE: return; // the hex pane never changes the byte count
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        if (m_pPartner != nullptr)
            m_pPartner->SetCaretFromHex(CaretOf(*this));
        AlignPartnerScroll();
        return;
    default: return;
    }
}

void CByteHexEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    (void)nRepCnt;
    (void)nFlags;
    if (m_bReadOnly)
        return;
    TCHAR c = static_cast<TCHAR>(nChar);
    // Small letters are raised to match the digits that HexText writes; characters that are no hex
    // digits are dropped. The owner is told only when a byte was stored.
    if (c >= u'a' && c <= u'f')
        c = static_cast<TCHAR>(c - u'a' + u'A');
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
        return;
    if (SetDigitAt(CaretOf(*this), c))
        NotifyOwner();
}

void CByteHexEdit::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CEdit::OnVScroll(nSBCode, nPos, pScrollBar);
    AlignPartnerScroll();
}

// ---------------------------------------------------------------------------------------------
// CEnterEdit

IMPLEMENT_DYNAMIC(CEnterEdit, CEdit)

BEGIN_MESSAGE_MAP(CEnterEdit, CEdit)
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

UINT CEnterEdit::OnGetDlgCode()
{
    // Asks for every key, since in a dialog Enter would otherwise go to the default button and not
    // reach OnChar.
    return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS;
}

void CEnterEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Enter is reported to the parent as the EN_KILLFOCUS that leaving the field would send, so
    // the parent can treat both alike while the focus stays here. The character itself goes no
    // further.
    if (nChar == 13) {
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_KILLFOCUS),
                                 reinterpret_cast<LPARAM>(GetSafeHwnd()));
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}
