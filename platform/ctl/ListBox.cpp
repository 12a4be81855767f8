// LISTBOX: a window painted by the layer. Rows are drawn by the list itself (lists of
// strings) or by the owner through WM_DRAWITEM (owner-draw styles). The owner may change the
// list from inside WM_DRAWITEM (paging): every change of content bumps a generation; a paint
// pass that sees the generation change stops, and the rest of the window is painted by one
// queued repaint.
#include <platform/ctl/CtlCommon.h>
#include <platform/ctl/ListBox.h>
#include <platform/gdi/CDC.h>
#include <platform/gdi/GdiObjects.h>
#include <platform/gdi/SysColors.h>
#include <platform/wnd/WndDC.h>

#include <QFontMetrics>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace platform::ctl {

namespace {

constexpr int kWheelRows = 3;
// Paint counts the passes in a row during which the list changed, and writes a trace line when the
// count reaches this number.
constexpr int kChangingPassWarning = 50;

// One row. The selected flag is used by both kinds of list; with single selection SetSingle keeps
// it in step with cursel. height matters in lists with variable row heights, others use the common
// height of the widget.
struct LbItem {
    QString text;
    // Starts as 0 in a list of strings, and as the lParam of the insertion in a list without
    // strings.
    DWORD_PTR data = 0;
    int height = 0;
    bool selected = false;
    // An all-ASCII text with its letters in lower case: a sorted list compares these bytes, which
    // orders as the case-insensitive comparison of the texts does (other texts: empty, ascii false).
    std::string folded;
    bool ascii = false;
};

// Fills item's folded form when its text is all ASCII.
void FoldAscii(LbItem& item)
{
    // Has to run whenever an item gets its text and before the item is compared. An item whose
    // ascii stays false is still sorted, through the slower QString comparison.
    const qsizetype n = item.text.size();
    item.folded.resize(static_cast<std::size_t>(n));
    const QChar* c = item.text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (u >= 0x80) {
            item.folded.clear();
            item.ascii = false;
            return;
        }
        // For example 'Q' (0x51) gains 0x20 and becomes 'q' (0x71); digits and punctuation stay as
        // they are.
        item.folded[static_cast<std::size_t>(i)] = static_cast<char>(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
    }
    item.ascii = true;
}

// The items in order, held in blocks of at most kBlockMax items with the index of each block's
// first item: an insertion or a removal moves the items of one block only and shifts the starts
// of the blocks after it (under a thousand numbers at 100,000 items), where one array would move
// every item after it. An index is found by a binary search over the block starts (the last
// block found is tried first, so a walk in order finds each at once).
class ItemStore {
public:
    // insert, erase and Split keep these rules: m_starts has one entry per block, the index of its
    // first item; no block stays empty; an empty store has no blocks.
    static constexpr std::size_t kBlockMax = 128;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    LbItem& operator[](std::size_t i) { return At(i); }
    // Reading a const store still updates m_last, the block found last, which is why the const has
    // to be cast away; the items are not changed by it.
    const LbItem& operator[](std::size_t i) const { return const_cast<ItemStore*>(this)->At(i); }

    void clear()
    {
        m_blocks.clear();
        m_starts.clear();
        m_count = 0;
        m_last = 0;
    }
    // Inserts before index i (i == size(): at the end).
    void insert(std::size_t i, LbItem&& item)
    {
        // The store begins without blocks and loses its last one with its last item, so the first
        // insertion makes one.
        if (m_blocks.empty()) {
            m_blocks.emplace_back();
            m_starts.push_back(0);
        }
        // BlockOf answers for existing items. An index at the end belongs to no block yet and goes
        // into the last one.
        std::size_t b = i >= m_count ? m_blocks.size() - 1 : BlockOf(i);
        std::vector<LbItem>& block = m_blocks[b];
        // If i is the start of block b, the item becomes the first of that block and the start
        // stays i, so the starts to correct begin at b + 1.
        block.insert(block.begin() + static_cast<std::ptrdiff_t>(i - m_starts[b]), std::move(item));
        ++m_count;
        std::size_t* starts = m_starts.data();
        for (std::size_t k = b + 1, n = m_starts.size(); k < n; ++k)
            ++starts[k];
        // Tested after the insertion, so a block may hold 129 items for a moment but has 128 at
        // most on return.
        if (block.size() > kBlockMax)
            Split(b);
    }
    void erase(std::size_t i)
    {
        // i must name an existing item; List::Delete checks that before it calls.
        const std::size_t b = BlockOf(i);
        std::vector<LbItem>& block = m_blocks[b];
        block.erase(block.begin() + static_cast<std::ptrdiff_t>(i - m_starts[b]));
        --m_count;
        for (std::size_t k = b + 1; k < m_starts.size(); ++k)
            --m_starts[k];
        // An empty block would have the same start as the one after it and upset the search, so it
        // goes along with its start. The blocks behind it have moved, so m_last is set back.
        if (block.empty()) {
            m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b));
            m_starts.erase(m_starts.begin() + static_cast<std::ptrdiff_t>(b));
            m_last = 0;
        }
    }

private:
    std::size_t BlockOf(std::size_t i)
    {
        // Saves the search for neighbouring lookups, as in painting or in a walk over the items.
        // If the remembered block does not hold i, the range test fails and the search runs.
        if (m_last < m_blocks.size() && i >= m_starts[m_last] && i < m_starts[m_last] + m_blocks[m_last].size())
            return m_last;
        // the last block whose start is at most i
        const std::size_t* starts = m_starts.data();
        // Keeps starts[lo] <= i and, while hi is a real block, i < starts[hi]. With starts 0, 64,
        // 129 and i = 100, mid 1 moves lo to 1, mid 2 moves hi to 2, and block 1 is the answer.
        std::size_t lo = 0, hi = m_starts.size();
        while (hi - lo > 1) {
            const std::size_t mid = (lo + hi) / 2;
            if (starts[mid] <= i)
                lo = mid;
            else
                hi = mid;
        }
        m_last = lo;
        return m_last;
    }
    LbItem& At(std::size_t i)
    {
        const std::size_t b = BlockOf(i);
        return m_blocks[b][i - m_starts[b]];
    }
    // Called with 129 items: half is 64, so the block keeps 64 and a new block after it takes 65.
    // Item indices do not change, so the existing starts stay right and one new start is added.
    void Split(std::size_t b)
    {
        std::vector<LbItem>& block = m_blocks[b];
        const std::size_t half = block.size() / 2;
        std::vector<LbItem> upper(std::make_move_iterator(block.begin() + static_cast<std::ptrdiff_t>(half)),
                                  std::make_move_iterator(block.end()));
        block.resize(half);
        const std::size_t start = m_starts[b] + half;
        // This insertion may move the blocks in memory, so the reference above must not be used
        // after it.
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
        m_starts.insert(m_starts.begin() + static_cast<std::ptrdiff_t>(b) + 1, start);
        m_last = 0;
    }

    std::vector<std::vector<LbItem>> m_blocks;
    std::vector<std::size_t> m_starts;
    std::size_t m_count = 0;
    std::size_t m_last = 0;
};

// Holds what a list has to remember between messages, while the logic is in List, which is built
// anew for a message. There are no setters: code that changes content or scroll position has to
// call Changed and invalidate by itself.
class ListBoxWidget : public Bridged<QWidget> {
public:
    ListBoxWidget(HWND h, QWidget* parent) : Bridged<QWidget>(h, parent) {}

    ItemStore items;
    // Index of the first row shown; Clamp keeps it between 0 and MaxTop.
    int top = 0;
    int cursel = -1; // single selection
    // The row with the focus mark, or -1. In a multiple-selection list LB_GETCURSEL reports it
    // too.
    int caret = -1;
    // The fixed end of a range selected with Shift, or -1.
    int anchor = -1;
    // The height of the rows unless they vary, in which case it is the starting height of a new
    // item. CreateListBox replaces the 13 by the font height.
    int itemHeight = 13;
    // Width of the rows in pixels for horizontal scrolling, set by LB_SETHORIZONTALEXTENT; at 0
    // there is nothing to scroll.
    int extent = 0;
    int xOffset = 0;
    // Wheel movement that does not yet make up a whole notch.
    int wheelRest = 0;
    // Paint compares it before and after it draws a row; a difference means that the indices and
    // positions it works with may no longer hold.
    unsigned long long generation = 0;
    // True while rows are being drawn. DrawNow then invalidates a row instead of starting a second
    // drawing inside the first.
    bool inPass = false;
    // True while UpdateBars runs. Showing or hiding a bar changes the client area, and the WM_SIZE
    // caused by that must not start UpdateBars again.
    bool inBars = false;
    int changingPasses = 0;
    // The window bars asked for at creation (the window style loses a bar's bit while the
    // bar is hidden).
    bool vBar = false;
    bool hBar = false;
    // Counts calls of DrawRow, so an owner-drawn row with the focus can count twice in one paint
    // pass.
    long long drawCount = 0;
    std::vector<int> tabStops; // pixels; empty: every 32 dialog units
};

// ---- style tests --------------------------------------------------------------------------

bool OwnerDraw(DWORD style)
{
    return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
bool Variable(DWORD style)
{
    return (style & LBS_OWNERDRAWVARIABLE) != 0;
}
bool HasStrings(DWORD style)
{
    // An owner-drawn list keeps texts if it has LBS_HASSTRINGS. Without it the lParam of an
    // insertion or a search is plain item data and must not be read as a pointer to text.
    return !OwnerDraw(style) || (style & LBS_HASSTRINGS);
}
bool MultiSel(DWORD style)
{
    return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// A short-lived view of one list: its handle, its widget and the style as read by Open. A parent
// that handles a message sent from here may destroy the window and the widget with it; IsWindow(h)
// is the test that w can still be used.
struct List {
    HWND h;
    ListBoxWidget* w;
    DWORD style;

    int Count() const { return static_cast<int>(w->items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    int HeightOf(int i) const
    {
        // An index outside the list counts with the common height, which is what LB_GETITEMRECT
        // reports for row 0 of an empty list.
        return Variable(style) && Valid(i) ? w->items[static_cast<size_t>(i)].height : w->itemHeight;
    }
    RECT Client() const
    {
        RECT rc{};
        ::GetClientRect(h, &rc);
        return rc;
    }
    int ClientHeight() const { return Client().bottom; }
    int ClientWidth() const { return Client().right; }
    bool Focused() const { return ::GetFocus() == h; }

    // The top of row i relative to the client area (rows above the top index are negative).
    int RowTop(int i) const
    {
        // Equal heights take one multiplication. Variable ones are added up between the top row
        // and i, so the cost grows with the distance: top 5, i 3 and heights of 20 and 30 for rows
        // 3 and 4 give -50.
        if (!Variable(style))
            return (i - w->top) * w->itemHeight;
        int y = 0;
        if (i >= w->top) {
            for (int k = w->top; k < i; ++k)
                y += HeightOf(k);
        } else {
            for (int k = i; k < w->top; ++k)
                y -= HeightOf(k);
        }
        return y;
    }
    RECT ItemRect(int i) const
    {
        const int t = RowTop(i);
        // A row covers the whole scrollable width: a client width of 200, an extent of 500 and an
        // offset of 100 make it run from -100 to 400.
        const int right = std::max(ClientWidth(), w->extent) - w->xOffset;
        return RECT{-w->xOffset, t, right, t + HeightOf(i)};
    }
    // Rows from `from` that fit wholly in the client area (at least one).
    int FullyVisibleFrom(int from) const
    {
        // A row cut off at the bottom does not count. The minimum of one covers a row that is
        // taller than the window.
        const int ch = ClientHeight();
        int y = 0, n = 0;
        for (int i = from; i < Count(); ++i) {
            y += HeightOf(i);
            if (y > ch)
                break;
            ++n;
        }
        return std::max(1, n);
    }
    // The largest top index: the last page stays full.
    int MaxTop() const
    {
        // Adds up heights from the last row upwards while they fit. Ten rows of 13 pixels in a
        // height of 40: three take 39, a fourth would make 52, so the largest top is 7.
        const int ch = ClientHeight();
        int y = 0, first = Count();
        for (int i = Count() - 1; i >= 0; --i) {
            y += HeightOf(i);
            if (y > ch)
                break;
            first = i;
        }
        if (first == Count())
            first = Count() - 1; // not even one row fits
        // An empty list arrives here with -1 and gets 0.
        return std::max(0, first);
    }
    int Clamp(int t) const { return std::clamp(t, 0, MaxTop()); }
    bool RowVisible(int i) const
    {
        if (!Valid(i) || i < w->top)
            return false;
        // A row that shows in part at the bottom edge counts as visible.
        return RowTop(i) < ClientHeight();
    }

    void Invalidate(const RECT* r = nullptr) const { ::InvalidateRect(h, r, TRUE); }
    void InvalidateFrom(int i) const
    {
        // A change at or above the first visible row can move everything in the window. Below it,
        // the rows above i keep their places and need no repaint.
        if (i <= w->top) {
            Invalidate();
            return;
        }
        RECT rc = Client();
        rc.top = std::max(0, RowTop(i));
        // A row below the window leaves an empty area, and nothing is invalidated.
        if (rc.top < rc.bottom)
            Invalidate(&rc);
    }

    void UpdateBars() const
    {
        if (w->inBars)
            return;
        w->inBars = true;
        const bool keep = (style & LBS_DISABLENOSCROLL) != 0;
        if (w->vBar) {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (keep ? SIF_DISABLENOSCROLL : 0);
            const int maxTop = MaxTop();
            si.nMin = 0;
            // Chosen so that the last scroll position equals MaxTop: ten rows with a largest top
            // of 7 give nMax 9 and nPage 3, and 9 - 3 + 1 = 7. If everything fits the range is 0,
            // which hides the bar or, with LBS_DISABLENOSCROLL, disables it.
            si.nMax = maxTop > 0 ? Count() - 1 : 0;
            si.nPage = maxTop > 0 ? static_cast<UINT>(Count() - maxTop) : 0;
            si.nPos = w->top;
            ::SetScrollInfo(h, SB_VERT, &si, TRUE);
        }
        if (w->hBar) {
            const int cw = ClientWidth();
            // A wider window or a smaller extent can leave the offset past the end, so it is
            // pulled back before it is reported as the position.
            w->xOffset = std::clamp(w->xOffset, 0, std::max(0, w->extent - cw));
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (keep ? SIF_DISABLENOSCROLL : 0);
            si.nMin = 0;
            // The same arithmetic in pixels: the last position is extent - cw.
            si.nMax = w->extent > cw ? w->extent - 1 : 0;
            si.nPage = w->extent > cw ? static_cast<UINT>(cw) : 0;
            si.nPos = w->xOffset;
            ::SetScrollInfo(h, SB_HORZ, &si, TRUE);
        } else {
            // Without a horizontal bar the user could not scroll back, so the offset is held at 0.
            w->xOffset = 0;
        }
        w->inBars = false;
    }

    // To be called after a change of items, heights, font or scroll position, which a running
    // paint pass relies on. A selection change does not need it, as DrawNow invalidates the row
    // during a pass.
    void Changed() const { ++w->generation; }

    // Moves the top index (clamped); every visible row is drawn again.
    void SetTop(int t) const
    {
        t = Clamp(t);
        if (t == w->top)
            return;
        w->top = t;
        // Scrolling counts as a change as well, since row positions are relative to the top index.
        Changed();
        Invalidate();
        UpdateBars();
    }
    void EnsureVisible(int i) const
    {
        if (!Valid(i))
            return;
        if (i < w->top) {
            SetTop(i);
            return;
        }
        if (i < w->top + FullyVisibleFrom(w->top))
            return;
        // the smallest top that shows row i wholly
        const int ch = ClientHeight();
        // Goes up from row i while whole rows still fit, so that the row ends up at the bottom of
        // the window. With room for five equal rows and i = 12 the new top is 8.
        int y = HeightOf(i), t = i;
        while (t > 0 && y + HeightOf(t - 1) <= ch) {
            --t;
            y += HeightOf(t);
        }
        SetTop(t);
    }

    // ---- drawing ----------------------------------------------------------------------------

    void PrepareDC(CDC& dc) const
    {
        // Without a CWnd or a font of its own the list draws with the font the DC already has.
        if (CWnd* self = CWnd::FromHandle(h))
            if (CFont* font = self->GetFont())
                dc.SelectObject(font);
        dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
        dc.SetBkMode(OPAQUE);
    }

    UINT StateOf(int i) const
    {
        UINT s = 0;
        if (Valid(i) && w->items[static_cast<size_t>(i)].selected)
            s |= ODS_SELECTED;
        if (!::IsWindowEnabled(h))
            s |= ODS_DISABLED;
        // The mark needs both the caret and the keyboard, so a list without the keyboard shows no
        // focus row.
        if (i == w->caret && Focused())
            s |= ODS_FOCUS;
        return s;
    }

    void DrawText(CDC& dc, int i, const RECT& rc, UINT state) const
    {
        const bool sel = state & ODS_SELECTED;
        const COLORREF back = ::GetSysColor(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        // The whole row is filled first, so that old text and an old focus rectangle are gone
        // before the new text is drawn.
        dc.FillSolidRect(&rc, back);
        if (Valid(i)) {
            // The order of the tests decides: in a disabled list the text of a selected row is
            // grey too.
            const COLORREF oldText = dc.SetTextColor(::GetSysColor((state & ODS_DISABLED) ? COLOR_GRAYTEXT
                                                                   : sel                  ? COLOR_HIGHLIGHTTEXT
                                                                                          : COLOR_WINDOWTEXT));
            const COLORREF oldBack = dc.SetBkColor(back);
            const CString text = CString::FromQString(w->items[static_cast<size_t>(i)].text);
            if (style & LBS_USETABSTOPS) {
                std::vector<int> stops = w->tabStops;
                if (stops.empty())
                    stops.push_back(DialogUnitsToPixelsX(32));
                // Tab stops are measured from rc.left and not from the text, which begins 2 pixels
                // further in. rc.left includes the horizontal offset, so the columns scroll along
                // with the row.
                dc.TabbedTextOut(rc.left + 2, rc.top, text, text.GetLength(), static_cast<int>(stops.size()),
                                 stops.data(), rc.left);
            } else {
                dc.TextOut(rc.left + 2, rc.top, text);
            }
            // The same DC goes on to other rows in a paint pass, so the colours are put back.
            dc.SetTextColor(oldText);
            dc.SetBkColor(oldBack);
        }
        if (state & ODS_FOCUS)
            dc.DrawFocusRect(&rc);
    }

    // One row: WM_DRAWITEM to the owner, or the list's own text drawing.
    void DrawRow(CDC& dc, int i, UINT action, UINT state, const RECT& rc) const
    {
        ++w->drawCount;
        if (!OwnerDraw(style)) {
            DrawText(dc, i, rc, state);
            return;
        }
        // The record is on the stack and valid while SendMessage runs; an owner must not keep its
        // address.
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(h));
        // A row of -1, used for an empty list with the focus, becomes a UINT with all bits set,
        // and its item data is 0.
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = action;
        dis.itemState = state;
        dis.hwndItem = h;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = rc;
        dis.itemData = Valid(i) ? w->items[static_cast<size_t>(i)].data : 0;
        if (HWND parent = ::GetParent(h))
            ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }

    // ODA_SELECT / ODA_FOCUS draws outside a pass go at once into the back buffer; inside
    // the list's own pass they are only recorded (the row is painted again afterwards).
    void DrawNow(int i, UINT action) const
    {
        if (!RowVisible(i) && !(i == -1 && action == ODA_FOCUS))
            return;
        // During a pass, or while the widget is hidden, the row is invalidated and a later paint
        // draws it in the state it has by then.
        if (w->inPass || !w->isVisible()) {
            if (Valid(i)) {
                RECT rc = ItemRect(i);
                Invalidate(&rc);
            } else {
                Invalidate();
            }
            return;
        }
        CWnd* self = CWnd::FromHandle(h);
        if (!self)
            return;
        CClientDC dc(self);
        PrepareDC(dc);
        // An owner that changes the selection from inside its WM_DRAWITEM handler reaches DrawNow
        // again; with this flag those rows are invalidated and not drawn recursively.
        w->inPass = true;
        const RECT rc = Valid(i) ? ItemRect(i) : RECT{0, 0, ClientWidth(), w->itemHeight};
        const UINT state = Valid(i) ? StateOf(i) : (Focused() ? ODS_FOCUS : 0);
        // The list's own drawing covers the whole row whatever the action, so ODA_SELECT and
        // ODA_FOCUS make a difference for an owner alone.
        if (!OwnerDraw(style))
            DrawRow(dc, i, ODA_DRAWENTIRE, state, rc);
        else
            DrawRow(dc, i, action, state, rc);
        // The flag is in the widget, which may be gone if the owner destroyed the list during the
        // call.
        if (::IsWindow(h))
            w->inPass = false;
    }

    void Paint() const
    {
        CWnd* self = CWnd::FromHandle(h);
        if (!self)
            return;
        CPaintDC dc(self);
        PrepareDC(dc);
        // Noted before the first row, so that a call of Changed from inside the owner's handler
        // shows up in the comparisons below.
        const unsigned long long gen = w->generation;
        const int ch = ClientHeight();
        const int cw = ClientWidth();
        bool stopped = false;
        w->inPass = true;
        int i = w->top;
        int y = 0;
        while (i < Count() && y < ch) {
            const RECT rc = ItemRect(i);
            const UINT state = StateOf(i);
            DrawRow(dc, i, ODA_DRAWENTIRE, state, rc);
            // This test has to come first after the call: once the window is gone, w->generation
            // must not be read either.
            if (!::IsWindow(h))
                return;
            // An owner gets the focus mark as a second call. It is left out if the first call
            // changed the list, since i may then stand for another row.
            if (OwnerDraw(style) && (state & ODS_FOCUS) && w->generation == gen)
                DrawRow(dc, i, ODA_FOCUS, state, rc);
            if (!::IsWindow(h))
                return;
            if (w->generation != gen) {
                stopped = true;
                break;
            }
            // Moved on after row i is finished. After a stop y is still the top of the interrupted
            // row, so that row is painted again with the rest.
            y = rc.bottom;
            ++i;
        }
        if (stopped) {
            // The owner changed the list while drawing: what is left is painted by one
            // queued repaint (the layer records invalidations made during a pass).
            const RECT rest{0, std::max(0, y), cw, ch};
            if (rest.top < rest.bottom)
                Invalidate(&rest);
            // Tested for equality, so an owner that changes the list in pass after pass causes one
            // trace line per run and not a stream of them.
            if (++w->changingPasses == kChangingPassWarning)
                TRACE(u"list box: %d paint passes in a row changed the list's content\n", w->changingPasses);
        } else {
            // A pass without a change ends the run.
            w->changingPasses = 0;
            // Clears the area below the last row, where deleted rows may still be showing.
            if (y < ch)
                dc.FillSolidRect(0, y, cw, ch - y, ::GetSysColor(COLOR_WINDOW));
            // An empty list with the keyboard still shows the focus: an owner is asked to draw row
            // -1, otherwise the list draws the rectangle where the first row would be.
            if (Count() == 0 && Focused() && OwnerDraw(style))
                DrawRow(dc, -1, ODA_FOCUS, ODS_FOCUS, RECT{0, 0, cw, w->itemHeight});
            else if (Count() == 0 && Focused())
                dc.DrawFocusRect(CRect(0, 0, cw, w->itemHeight));
        }
        if (::IsWindow(h))
            w->inPass = false;
    }

    // ---- selection --------------------------------------------------------------------------

    // Sets the selection flag of row i, drawing the row when it changed.
    void Select(int i, bool on) const
    {
        if (!Valid(i))
            return;
        LbItem& it = w->items[static_cast<size_t>(i)];
        // SelectOnly and the range messages call this for long runs of rows and count on it to
        // redraw just those whose flag differs.
        if (it.selected == on)
            return;
        // Stored before the draw, because StateOf reads it.
        it.selected = on;
        DrawNow(i, ODA_SELECT);
    }
    void MoveCaret(int i) const
    {
        if (i == w->caret)
            return;
        const int old = w->caret;
        // Stored before the two draws, because StateOf compares with it: the old row is then drawn
        // without the focus mark and the new one with it.
        w->caret = i;
        if (Focused()) {
            DrawNow(old, ODA_FOCUS);
            DrawNow(i, ODA_FOCUS);
        }
    }
    // Single selection: row i (or none) is the selection.
    void SetSingle(int i) const
    {
        if (w->cursel != i) {
            const int old = w->cursel;
            // While the old row is redrawn no row is current, so an owner that asks LB_GETCURSEL
            // from its handler gets -1 and not a row whose flag is already cleared.
            w->cursel = -1;
            Select(old, false);
            w->cursel = i;
            Select(i, true);
        }
        // Clearing the selection leaves the caret, so the arrow keys carry on from the same place.
        if (i >= 0)
            MoveCaret(i);
    }
    // Extended selection: exactly rows a..b are selected.
    void SelectOnly(int a, int b) const
    {
        // The anchor may lie after the new row: anchor 7 and row 3 select rows 3 to 7.
        if (a > b)
            std::swap(a, b);
        for (int k = 0; k < Count(); ++k)
            Select(k, k >= a && k <= b);
    }
    std::vector<bool> Snapshot() const
    {
        // Copies the flags of the whole list, so the cost of a user action grows with the number
        // of items and not with the number of selected ones.
        std::vector<bool> s;
        s.reserve(w->items.size());
        for (std::size_t i = 0; i < w->items.size(); ++i)
            s.push_back(w->items[i].selected);
        return s;
    }

    // A user's move of the caret to row i (keys and clicks): shift extends, ctrl toggles.
    // Returns TRUE when the selection changed.
    bool UserSelect(int i, bool shift, bool ctrl, bool toggle) const
    {
        if (!Valid(i))
            return false;
        // Whole states are compared, not steps: a click on the one row that is already selected
        // ends as it began, returns false and sends no LBN_SELCHANGE.
        const std::vector<bool> before = Snapshot();
        if (!MultiSel(style)) {
            SetSingle(i);
        } else if (style & LBS_EXTENDEDSEL) {
            // Extends from the anchor, which stays put: with the anchor at 3, Shift+click on 7
            // selects 3 to 7, and a following Shift+click on 1 selects 1 to 3. Without an anchor
            // the branches below decide.
            if (shift && Valid(w->anchor)) {
                SelectOnly(w->anchor, i);
            } else if (ctrl) {
                // Ctrl with a movement key comes with toggle false: the caret and the anchor move
                // and the selection stays as it is.
                if (toggle)
                    Select(i, !w->items[static_cast<size_t>(i)].selected);
                w->anchor = i;
            } else {
                SelectOnly(i, i);
                w->anchor = i;
            }
            MoveCaret(i);
        } else { // LBS_MULTIPLESEL: clicks and the space bar toggle, keys move the caret
            if (toggle)
                Select(i, !w->items[static_cast<size_t>(i)].selected);
            w->anchor = i;
            MoveCaret(i);
        }
        EnsureVisible(i);
        return Snapshot() != before;
    }

    void NotifySelChange() const
    {
        if (style & LBS_NOTIFY)
            NotifyParent(h, LBN_SELCHANGE, false);
    }

    // ---- items --------------------------------------------------------------------------------

    QString TextOf(LPARAM l) const { return HasStrings(style) ? TextArg(l) : QString(); }

    // Asks the parent to compare by item data, for owner-drawn lists without strings. itemID1 is
    // -1 as the new item has no index yet. A negative answer puts the new item before the existing
    // one; without a parent the two count as equal.
    int Compare(DWORD_PTR newData, int existing) const
    {
        COMPAREITEMSTRUCT c{};
        c.CtlType = ODT_LISTBOX;
        c.CtlID = static_cast<UINT>(::GetDlgCtrlID(h));
        c.hwndItem = h;
        c.itemID1 = static_cast<UINT>(-1);
        c.itemData1 = newData;
        c.itemID2 = static_cast<UINT>(existing);
        c.itemData2 = w->items[static_cast<size_t>(existing)].data;
        HWND parent = ::GetParent(h);
        return parent ? static_cast<int>(::SendMessage(parent, WM_COMPAREITEM, c.CtlID, reinterpret_cast<LPARAM>(&c)))
                      : 0;
    }

    // Where a new item goes in a sorted list: after equal items.
    int SortedPosition(const LbItem& item, DWORD_PTR data) const
    {
        // Binary search in a list that is already in order. Going right on 0 ends after equal
        // items: for "B" in a, b, b, c the second b gives 0 and lo = 3, then c gives hi = 3, and
        // the result is 3.
        int lo = 0, hi = Count();
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            int r = 0;
            if (HasStrings(style)) {
                const LbItem& other = w->items[static_cast<size_t>(mid)];
                r = item.ascii && other.ascii ? item.folded.compare(other.folded)
                                              : QString::compare(item.text, other.text, Qt::CaseInsensitive);
            } else {
                r = Compare(data, mid); // the owner answers: it may destroy the list meanwhile
                if (!::IsWindow(h))
                    return -1;
            }
            if (r < 0)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    void Measure(int i, LPARAM itemData) const
    {
        MEASUREITEMSTRUCT m{};
        m.CtlType = ODT_LISTBOX;
        m.CtlID = static_cast<UINT>(::GetDlgCtrlID(h));
        // Called with -1 for the common height of a fixed-height list and with an index for one
        // new row; the message carries item 0 in the first case.
        m.itemID = static_cast<UINT>(std::max(0, i));
        m.itemWidth = static_cast<UINT>(ClientWidth());
        // The present height goes in as the default, so a parent that does not handle the message
        // leaves it unchanged.
        m.itemHeight = static_cast<UINT>(w->itemHeight);
        m.itemData = static_cast<ULONG_PTR>(itemData);
        if (HWND parent = ::GetParent(h))
            ::SendMessage(parent, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
        if (!::IsWindow(h))
            return;
        // At least 1 pixel, so that each row takes up room and the sums of heights grow from row
        // to row. The index is tested again because the parent may have removed rows meanwhile.
        if (i < 0)
            w->itemHeight = std::max(1, static_cast<int>(m.itemHeight));
        else if (Valid(i))
            w->items[static_cast<size_t>(i)].height = std::max(1, static_cast<int>(m.itemHeight));
    }

    // LB_ADDSTRING comes with sorted set and LB_INSERTSTRING without it; a list without LBS_SORT
    // appends in the first case. The result is the index the item got, or LB_ERR for a bad index
    // or for a window destroyed by the parent while it was being asked.
    LRESULT Insert(int index, LPARAM l, bool sorted) const
    {
        LbItem it;
        it.text = TextOf(l);
        // In a list without strings lParam is the item's data, and TextOf has returned an empty
        // text.
        const DWORD_PTR data = HasStrings(style) ? 0 : static_cast<DWORD_PTR>(l);
        // Done before the search for the position, which compares the folded forms.
        if (HasStrings(style))
            FoldAscii(it);
        if (sorted && (style & LBS_SORT)) {
            index = SortedPosition(it, data);
            if (index < 0)
                return LB_ERR;
        } else if (index == -1) {
            // -1 means the end of the list. Count() is allowed as an index as well and means the
            // same.
            index = Count();
        } else if (index < 0 || index > Count()) {
            return LB_ERR;
        }
        it.data = data;
        // Used as it is unless rows vary in height. In that case Measure replaces it below, after
        // the item is in the list, because it stores the answer by index.
        it.height = w->itemHeight;
        w->items.insert(static_cast<size_t>(index), std::move(it));
        // cursel, caret and anchor name rows by index, so those at or after the new row move up by
        // one. An insertion at 4 turns a selection of 4 into 5, while -1 stays -1.
        if (w->cursel >= index)
            ++w->cursel;
        if (w->caret >= index && w->caret >= 0 && Count() > 1)
            ++w->caret;
        if (w->anchor >= index && w->anchor >= 0)
            ++w->anchor;
        Changed();
        if (Variable(style)) {
            Measure(index, l);
            if (!::IsWindow(h))
                return LB_ERR;
        }
        InvalidateFrom(index);
        UpdateBars();
        return index;
    }

    void SendDelete(int i) const
    {
        // Sent while the item is still in the list, so that the owner finds its data in itemData
        // and can free it. Lists that draw themselves send nothing.
        if (!OwnerDraw(style) || !Valid(i))
            return;
        DELETEITEMSTRUCT d{};
        d.CtlType = ODT_LISTBOX;
        d.CtlID = static_cast<UINT>(::GetDlgCtrlID(h));
        d.itemID = static_cast<UINT>(i);
        d.hwndItem = h;
        d.itemData = w->items[static_cast<size_t>(i)].data;
        if (HWND parent = ::GetParent(h))
            ::SendMessage(parent, WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
    }

    LRESULT Delete(int i) const
    {
        if (!Valid(i))
            return LB_ERR;
        SendDelete(i);
        // The owner's handler may have destroyed the window or deleted items itself, so the index
        // is checked again.
        if (!::IsWindow(h) || !Valid(i))
            return LB_ERR;
        InvalidateFrom(i);
        w->items.erase(static_cast<size_t>(i));
        // Indices after the removed row move down by one, and one that named the row becomes -1:
        // deleting row 2 turns 5 into 4 and 2 into -1.
        auto shift = [&](int& v) {
            if (v > i)
                --v;
            else if (v == i)
                v = -1;
        };
        shift(w->cursel);
        // The caret keeps its place instead and lands on the row that moves up, or on the new last
        // row. Count() is already the new count, so an emptied list gives -1.
        if (w->caret == i)
            w->caret = std::min(i, Count() - 1);
        else if (w->caret > i)
            --w->caret;
        shift(w->anchor);
        w->top = Clamp(w->top);
        Changed();
        UpdateBars();
        return Count();
    }

    // WM_DELETEITEM for every item in index order, then empty.
    void Reset(bool destroying) const
    {
        // The items stay in the list during the loop, so the indices sent to the owner are valid.
        // When the window is being destroyed the loop goes on to the end, which lets the owner
        // free the data of the remaining items.
        for (int i = 0; i < Count(); ++i) {
            SendDelete(i);
            if (!::IsWindow(h) && !destroying)
                return;
        }
        w->items.clear();
        w->top = 0;
        w->cursel = -1;
        w->caret = -1;
        w->anchor = -1;
        w->xOffset = std::min(w->xOffset, 0);
        Changed();
        // A window on its way out needs neither a repaint nor bars.
        if (!destroying) {
            Invalidate();
            UpdateBars();
        }
    }

    int Find(int startAfter, const QString& text, bool exact, DWORD_PTR data) const
    {
        const int n = Count();
        if (n == 0)
            return LB_ERR;
        // The search begins after startAfter, wraps round and tries startAfter itself last: with
        // five items and startAfter 3 the order is 4, 0, 1, 2, 3. A negative index or one past the
        // end begins at 0.
        int start = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
        for (int k = 0; k < n; ++k) {
            const int i = (start + k) % n;
            const LbItem& it = w->items[static_cast<size_t>(i)];
            bool hit = false;
            if (HasStrings(style)) {
                // Case is ignored both ways; a search that is not exact accepts an item that
                // begins with the text.
                hit = exact ? QString::compare(it.text, text, Qt::CaseInsensitive) == 0
                            : it.text.startsWith(text, Qt::CaseInsensitive);
            } else if (style & LBS_SORT) {
                // In a sorted list without strings the owner decides what is equal, as it does for
                // the sort order; in an unsorted one the data values themselves must match.
                hit = Compare(data, i) == 0;
                if (!::IsWindow(h))
                    return LB_ERR;
            } else {
                hit = it.data == data;
            }
            if (hit)
                return i;
        }
        return LB_ERR;
    }

    // ---- scrolling ------------------------------------------------------------------------------

    void VScroll(UINT code) const
    {
        // Paging moves by one row less than fits, so one row stays in sight as a link between two
        // pages. The minimum of 1 keeps paging going when a single row fits. SetTop clamps the
        // targets.
        const int page = FullyVisibleFrom(w->top);
        switch (code) {
        case SB_LINEUP: SetTop(w->top - 1); break;
        case SB_LINEDOWN: SetTop(w->top + 1); break;
        case SB_PAGEUP: SetTop(w->top - std::max(1, page - 1)); break;
        case SB_PAGEDOWN: SetTop(w->top + std::max(1, page - 1)); break;
        case SB_TOP: SetTop(0); break;
        case SB_BOTTOM: SetTop(MaxTop()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The position is read from the bar because the message itself has 16 bits for it, too
            // few for lists of more than 65,536 rows.
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_TRACKPOS;
            ::GetScrollInfo(h, SB_VERT, &si);
            SetTop(si.nTrackPos);
            break;
        }
        default: break;
        }
    }

    void HScroll(UINT code) const
    {
        // The vertical code names serve here because SB_LINELEFT, SB_PAGELEFT and the others have
        // the same values. The steps are in pixels.
        const int cw = ClientWidth();
        int x = w->xOffset;
        switch (code) {
        case SB_LINEUP: x -= 8; break;
        case SB_LINEDOWN: x += 8; break;
        case SB_PAGEUP: x -= cw; break;
        case SB_PAGEDOWN: x += cw; break;
        case SB_TOP: x = 0; break;
        case SB_BOTTOM: x = w->extent; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_TRACKPOS;
            ::GetScrollInfo(h, SB_HORZ, &si);
            x = si.nTrackPos;
            break;
        }
        default: return;
        }
        x = std::clamp(x, 0, std::max(0, w->extent - cw));
        if (x == w->xOffset)
            return;
        w->xOffset = x;
        // ItemRect uses the offset, so a paint pass that is under way has to stop.
        Changed();
        Invalidate();
        UpdateBars();
    }

    // ---- input ----------------------------------------------------------------------------------

    void KeyDown(UINT vk) const
    {
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
        int target = -1;
        if (style & LBS_WANTKEYBOARDINPUT) {
            HWND parent = ::GetParent(h);
            // The parent sees the key first: -2 says that it has dealt with it, an index names the
            // row to go to, and -1 leaves the key to the list. A missing parent counts as -1.
            const LRESULT r = parent ? ::SendMessage(parent, WM_VKEYTOITEM, MAKEWPARAM(vk, std::max(0, w->caret)),
                                                     reinterpret_cast<LPARAM>(h))
                                     : -1;
            if (!::IsWindow(h) || r == -2)
                return;
            if (r >= 0)
                target = static_cast<int>(r);
        }
        // Counted after the call, as the parent may have changed the list in it.
        const int n = Count();
        if (n == 0)
            return;
        // Without a caret the keys start from the selection; with neither, the arrow and page keys
        // go to row 0.
        const int cur = Valid(w->caret) ? w->caret : (Valid(w->cursel) ? w->cursel : -1);
        const int page = FullyVisibleFrom(w->top);
        bool toggle = false;
        if (target < 0) {
            switch (vk) {
            case VK_UP: target = cur < 0 ? 0 : cur - 1; break;
            case VK_DOWN: target = cur < 0 ? 0 : cur + 1; break;
            case VK_PRIOR: target = cur < 0 ? 0 : cur - std::max(1, page - 1); break;
            case VK_NEXT: target = cur < 0 ? 0 : cur + std::max(1, page - 1); break;
            case VK_HOME: target = 0; break;
            case VK_END: target = n - 1; break;
            case VK_SPACE:
                // The space bar toggles the caret row in a multiple-selection list, or row 0 if
                // there is no caret; with single selection it does nothing.
                if (!MultiSel(style))
                    return;
                target = std::max(0, cur);
                toggle = true;
                break;
            default: return;
            }
        }
        // Brings Up on the first row, Down on the last one and an index from the parent past the
        // end back into the list.
        target = std::clamp(target, 0, n - 1);
        // extended lists: a move without shift or ctrl selects the caret row only; with ctrl
        // only the caret moves, and ctrl with the space bar toggles the caret row
        const bool changed = UserSelect(target, shift, ctrl, toggle);
        // Redrawing the rows may have called the owner, and the owner may have destroyed the
        // window.
        if (!::IsWindow(h))
            return;
        if (ctrl && (style & LBS_EXTENDEDSEL) && !toggle)
            EnsureVisible(target);
        if (changed)
            NotifySelChange();
    }

    void Char(UINT ch) const
    {
        if (style & LBS_WANTKEYBOARDINPUT) {
            HWND parent = ::GetParent(h);
            const LRESULT r = parent ? ::SendMessage(parent, WM_CHARTOITEM, MAKEWPARAM(ch, std::max(0, w->caret)),
                                                     reinterpret_cast<LPARAM>(h))
                                     : -1;
            if (!::IsWindow(h) || r == -2)
                return;
            if (r >= 0) {
                // A row named by the parent is treated as a move without Shift or Ctrl; UserSelect
                // ignores one outside the list.
                if (UserSelect(static_cast<int>(r), false, false, false))
                    NotifySelChange();
                return;
            }
        }
        // Codes below 0x20 are control characters such as Return and Escape, not text to search
        // for.
        if (!HasStrings(style) || ch < 0x20)
            return;
        // The search starts after the caret and wraps, so typing the same letter again goes on to
        // the next item that begins with it.
        const int i = Find(w->caret, QString(QChar(static_cast<char16_t>(ch))), false, 0);
        if (i >= 0 && UserSelect(i, false, false, false))
            NotifySelChange();
    }

    // The row at a client point; -1 below the last row or above the first.
    int RowAt(int y) const
    {
        if (y < 0)
            return -1;
        int t = 0;
        // Adds up heights from the top row, which works for fixed and variable rows alike, and
        // stops when the rows have left the window.
        for (int i = w->top; i < Count(); ++i) {
            const int hgt = HeightOf(i);
            if (y < t + hgt)
                return i;
            t += hgt;
            if (t > ClientHeight())
                break;
        }
        return -1;
    }

    void Click(POINT pt, UINT keys) const
    {
        const int i = RowAt(pt.y);
        // A click on the empty space below the rows changes nothing.
        if (i < 0)
            return;
        const bool shift = keys & MK_SHIFT;
        const bool ctrl = keys & MK_CONTROL;
        bool toggle = false;
        // toggle is set for a plain click in an LBS_MULTIPLESEL list and for Ctrl without Shift in
        // an extended one; with single selection it stays false.
        if (style & LBS_MULTIPLESEL)
            toggle = true;
        else if (style & LBS_EXTENDEDSEL)
            toggle = ctrl && !shift;
        if (!MultiSel(style) && ctrl && !shift && i == w->cursel) {
            // ctrl+click on the selected row of a single-selection list clears the selection
            SetSingle(-1);
            // SetSingle(-1) does not touch the caret, so it is placed on the clicked row here,
            // where the next key starts from.
            MoveCaret(i);
            if (style & LBS_NOTIFY)
                NotifyParent(h, LBN_SELCANCEL, false);
            return;
        }
        // Shift counts in extended lists alone, and Ctrl is dropped when Shift is down as well, so
        // Shift+Ctrl+click extends just as Shift+click does.
        if (UserSelect(i, shift && (style & LBS_EXTENDEDSEL), ctrl && !shift, toggle) && ::IsWindow(h))
            NotifySelChange();
    }
};

// The style is read anew on each call, so a changed style bit takes effect with the next message.
// Gives false for a handle whose widget is not a list box.
bool Open(HWND h, List* out)
{
    auto* w = WidgetAs<ListBoxWidget>(h);
    if (!w)
        return false;
    *out = List{h, w, StyleOf(h)};
    return true;
}

QWidget* CreateListBox(HWND h, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* w = new ListBoxWidget(h, parent);
    w->vBar = (static_cast<DWORD>(cs.style) & WS_VSCROLL) != 0;
    w->hBar = (static_cast<DWORD>(cs.style) & WS_HSCROLL) != 0;
    w->setFont(DialogFont());
    // The height for lists that draw themselves. The parent of an LBS_OWNERDRAWFIXED list is asked
    // for another one at WM_CREATE.
    w->itemHeight = QFontMetrics(w->font()).height();
    w->setFocusPolicy(Qt::StrongFocus);
    return w;
}

// Answers the messages that the default branch of ListBoxProc hands on. A new selection message
// needs an entry in the test there as well as a case here.
LRESULT SelectionMessage(const List& l, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListBoxWidget* w = l.w;
    const bool multi = MultiSel(l.style);
    switch (message) {
    case LB_SETCURSEL: {
        if (multi)
            return LB_ERR;
        const int i = static_cast<int>(wParam);
        // The selection is cleared and the answer is still LB_ERR, as the message is defined; a
        // caller cannot take that for a failure.
        if (i == -1) {
            l.SetSingle(-1);
            return LB_ERR;
        }
        if (!l.Valid(i))
            return LB_ERR;
        l.SetSingle(i);
        l.EnsureVisible(i);
        return i;
    }
    // In a multiple-selection list this is the caret row, whether it is selected or not.
    case LB_GETCURSEL: return multi ? (l.Valid(w->caret) ? w->caret : LB_ERR) : w->cursel;
    case LB_SETSEL: {
        if (!multi)
            return LB_ERR;
        // The index is in lParam and the new state in wParam, while LB_GETSEL has the index in
        // wParam. An index of -1 means the whole list.
        const int i = static_cast<int>(lParam);
        if (i == -1) {
            for (int k = 0; k < l.Count(); ++k)
                l.Select(k, wParam != 0);
            return LB_OKAY;
        }
        if (!l.Valid(i))
            return LB_ERR;
        l.Select(i, wParam != 0);
        return LB_OKAY;
    }
    case LB_GETSEL: {
        const int i = static_cast<int>(wParam);
        if (!l.Valid(i))
            return LB_ERR;
        return w->items[static_cast<size_t>(i)].selected ? 1 : 0;
    }
    case LB_GETSELCOUNT:
        if (!multi)
            return LB_ERR;
        {
            LRESULT n = 0;
            for (std::size_t k = 0; k < w->items.size(); ++k)
                n += w->items[k].selected ? 1 : 0;
            return n;
        }
    case LB_GETSELITEMS: {
        if (!multi)
            return LB_ERR;
        auto* out = reinterpret_cast<LPINT>(lParam);
        const int max = static_cast<int>(wParam);
        int n = 0;
        // Stops when the caller's array is full, so the result can be less than LB_GETSELCOUNT. A
        // null array gives 0.
        for (int k = 0; k < l.Count() && n < max && out; ++k)
            if (w->items[static_cast<size_t>(k)].selected)
                out[n++] = k;
        return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (!multi)
            return LB_ERR;
        int a = 0, b = 0;
        bool on = true;
        // The plain message packs two 16-bit indices and has the state in wParam. The extended one
        // has full indices and tells the state by their order: 2 and 5 select rows 2 to 5, 5 and 2
        // clear them.
        if (message == LB_SELITEMRANGE) {
            on = wParam != 0;
            a = LOWORD(lParam);
            b = HIWORD(lParam);
        } else {
            a = static_cast<int>(wParam);
            b = static_cast<int>(lParam);
            on = a <= b;
        }
        if (a > b)
            std::swap(a, b);
        // A range wholly outside the list is an error; one that sticks out at either end is cut to
        // the list.
        if (l.Count() == 0 || b < 0 || a >= l.Count())
            return LB_ERR;
        a = std::max(a, 0);
        b = std::min(b, l.Count() - 1);
        for (int k = a; k <= b; ++k)
            l.Select(k, on);
        return LB_OKAY;
    }
    case LB_SETANCHORINDEX: {
        const int i = static_cast<int>(wParam);
        if (!l.Valid(i))
            return LB_ERR;
        w->anchor = i;
        return LB_OKAY;
    }
    case LB_GETANCHORINDEX: return w->anchor;
    case LB_SETCARETINDEX: {
        const int i = static_cast<int>(wParam);
        if (!l.Valid(i))
            return LB_ERR;
        if (!multi)
            l.SetSingle(i);
        else
            l.MoveCaret(i);
        l.EnsureVisible(i);
        return LB_OKAY;
    }
    // Without a caret the answer is 0 in a multiple-selection list and the selected row, or -1, in
    // the other kind.
    case LB_GETCARETINDEX: return l.Valid(w->caret) ? w->caret : (multi ? 0 : w->cursel);
    default: return LB_ERR;
    }
}

BOOL ListBoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    List l{};
    if (!Open(h, &l))
        return FALSE;
    ListBoxWidget* w = l.w;
    switch (message) {
    case WM_CREATE:
        // One question for the whole list; with variable heights Insert asks about each new item
        // instead.
        if (l.style & LBS_OWNERDRAWFIXED)
            l.Measure(-1, 0);
        if (::IsWindow(h))
            l.UpdateBars();
        return FALSE;
    // The widget still exists at this point, so an owner gets WM_DELETEITEM for the items that are
    // left.
    case WM_DESTROY: l.Reset(true); return FALSE;
    case WM_PAINT:
        l.Paint();
        *result = 0;
        return TRUE;
    case WM_SIZE:
        // Skipped while UpdateBars is showing or hiding a bar. Otherwise a taller window may need
        // a smaller top index for its last page to stay full.
        if (!w->inBars) {
            const int t = l.Clamp(w->top);
            if (t != w->top) {
                // Set directly and not through SetTop, as UpdateBars is called below whether the
                // top has changed or not.
                w->top = t;
                l.Changed();
                l.Invalidate();
            }
            l.UpdateBars();
        }
        return FALSE;
    case WM_SETFONT:
        ApplyFont(h, wParam);
        // The heights of owner-drawn rows come from the owner and do not follow the font.
        if (!OwnerDraw(l.style)) {
            w->itemHeight = QFontMetrics(w->font()).height();
            l.Changed();
            l.Invalidate();
            l.UpdateBars();
        }
        return FALSE;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // the focus has moved already when the message arrives
        if (l.Valid(w->caret))
            l.DrawNow(w->caret, ODA_FOCUS);
        else if (l.Count() == 0)
            l.Invalidate();
        if (::IsWindow(h) && (l.style & LBS_NOTIFY))
            NotifyParent(h, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS, false);
        return FALSE;
    case WM_GETDLGCODE: *result = DLGC_WANTARROWS | DLGC_WANTCHARS; return TRUE;
    case WM_KEYDOWN:
        l.KeyDown(static_cast<UINT>(wParam));
        *result = 0;
        return TRUE;
    case WM_CHAR:
        l.Char(static_cast<UINT>(wParam));
        *result = 0;
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The focus moves first, so that the click draws the caret row with its focus mark. That
        // notifies the parent, which may destroy the list, hence the test that follows.
        if (::GetFocus() != h)
            ::SetFocus(h);
        if (!::IsWindow(h))
            return TRUE;
        // The casts to short keep the sign of a point to the left of the client area or above it.
        const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        l.Click(pt, static_cast<UINT>(wParam));
        // The second press has acted as a click already; LBN_DBLCLK follows if the point is on a
        // row and not on the empty space below.
        if (message == WM_LBUTTONDBLCLK && ::IsWindow(h) && (l.style & LBS_NOTIFY) && l.RowAt(pt.y) >= 0)
            NotifyParent(h, LBN_DBLCLK, false);
        *result = 0;
        return TRUE;
    }
    case WM_MOUSEWHEEL: {
        // Fine wheels send parts of a notch (120), which are saved up: three steps of 50 make 150,
        // so one notch scrolls up three rows and 30 are kept. The division rounds towards zero, so
        // turning the other way works alike.
        w->wheelRest += static_cast<short>(HIWORD(wParam));
        const int notches = w->wheelRest / WHEEL_DELTA;
        w->wheelRest -= notches * WHEEL_DELTA;
        if (notches)
            l.SetTop(w->top - notches * kWheelRows);
        *result = 0;
        return TRUE;
    }
    case WM_VSCROLL:
        l.VScroll(LOWORD(wParam));
        *result = 0;
        return TRUE;
    case WM_HSCROLL:
        l.HScroll(LOWORD(wParam));
        *result = 0;
        return TRUE;

    // ---- items
    case LB_ADDSTRING: *result = l.Insert(-1, lParam, true); return TRUE;
    case LB_INSERTSTRING: *result = l.Insert(static_cast<int>(wParam), lParam, false); return TRUE;
    case LB_DELETESTRING: *result = l.Delete(static_cast<int>(wParam)); return TRUE;
    case LB_RESETCONTENT:
        l.Reset(false);
        *result = 0;
        return TRUE;
    case LB_GETCOUNT: *result = l.Count(); return TRUE;
    case LB_GETTEXT: {
        const int i = static_cast<int>(wParam);
        if (!l.Valid(i) || !lParam) {
            *result = LB_ERR;
            return TRUE;
        }
        const LbItem& it = w->items[static_cast<size_t>(i)];
        if (HasStrings(l.style)) {
            // The message carries no buffer size: the caller must provide room for LB_GETTEXTLEN
            // units and a NUL. The NUL is not part of the length returned.
            auto* out = reinterpret_cast<LPTSTR>(lParam);
            for (qsizetype k = 0; k < it.text.size(); ++k)
                out[k] = static_cast<TCHAR>(it.text.at(k).unicode());
            out[it.text.size()] = 0;
            *result = it.text.size();
        } else {
            // Without strings the item data is copied out as raw bytes, and the answer is their
            // number.
            std::memcpy(reinterpret_cast<void*>(lParam), &it.data, sizeof it.data);
            *result = sizeof it.data;
        }
        return TRUE;
    }
    case LB_GETTEXTLEN: {
        const int i = static_cast<int>(wParam);
        *result = !l.Valid(i)           ? LB_ERR
                  : HasStrings(l.style) ? static_cast<LRESULT>(w->items[static_cast<size_t>(i)].text.size())
                                        : static_cast<LRESULT>(sizeof(DWORD_PTR));
        return TRUE;
    }
    case LB_GETITEMDATA: {
        // An item whose data is -1 gives the same answer as a bad index.
        const int i = static_cast<int>(wParam);
        *result = l.Valid(i) ? static_cast<LRESULT>(w->items[static_cast<size_t>(i)].data) : LB_ERR;
        return TRUE;
    }
    case LB_SETITEMDATA: {
        const int i = static_cast<int>(wParam);
        if (!l.Valid(i)) {
            *result = LB_ERR;
            return TRUE;
        }
        w->items[static_cast<size_t>(i)].data = static_cast<DWORD_PTR>(lParam);
        *result = LB_OKAY;
        return TRUE;
    }

    // ---- scrolling and geometry
    case LB_GETTOPINDEX: *result = w->top; return TRUE;
    case LB_SETTOPINDEX: {
        const int i = static_cast<int>(wParam);
        // An empty list accepts index 0; otherwise the index must name an item. SetTop clamps, so
        // the top can end up smaller than the one asked for.
        if (i < 0 || (i >= l.Count() && !(i == 0 && l.Count() == 0))) {
            *result = LB_ERR;
            return TRUE;
        }
        l.SetTop(i);
        *result = LB_OKAY;
        return TRUE;
    }
    case LB_GETHORIZONTALEXTENT: *result = w->extent; return TRUE;
    case LB_SETHORIZONTALEXTENT:
        w->extent = std::max(0, static_cast<int>(wParam));
        if (w->hBar) {
            // Comes before the repaint because it may pull the horizontal offset back into the new
            // extent.
            l.UpdateBars();
            l.Invalidate();
        }
        *result = 0;
        return TRUE;
    case LB_GETITEMHEIGHT: {
        // The index matters when heights vary; other lists give the common height for whatever
        // index is passed.
        const int i = static_cast<int>(wParam);
        *result = Variable(l.style) ? (l.Valid(i) ? l.HeightOf(i) : LB_ERR) : w->itemHeight;
        return TRUE;
    }
    case LB_SETITEMHEIGHT: {
        const int i = static_cast<int>(wParam);
        const int height = static_cast<int>(LOWORD(lParam));
        // A height of 0 is refused, since a row has to take up room.
        if (height <= 0 || (Variable(l.style) && !l.Valid(i))) {
            *result = LB_ERR;
            return TRUE;
        }
        if (Variable(l.style))
            w->items[static_cast<size_t>(i)].height = height;
        else
            w->itemHeight = height;
        // New heights change how many rows fit and with that the largest top index.
        w->top = l.Clamp(w->top);
        l.Changed();
        l.Invalidate();
        l.UpdateBars();
        *result = LB_OKAY;
        return TRUE;
    }
    case LB_GETITEMRECT: {
        const int i = static_cast<int>(wParam);
        auto* out = reinterpret_cast<LPRECT>(lParam);
        if (!out || !(l.Valid(i) || (i == 0 && l.Count() == 0))) {
            *result = LB_ERR;
            return TRUE;
        }
        *out = l.ItemRect(i);
        *result = LB_OKAY;
        return TRUE;
    }
    case LB_ITEMFROMPOINT: {
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        const RECT rc = l.Client();
        // The answer packs the nearest row into the low word and this flag into the high word, so
        // it can express rows up to 65,535.
        bool outside = x < 0 || x >= rc.right || y < 0 || y >= rc.bottom;
        int index = 0;
        if (l.Count() == 0) {
            outside = true;
        } else if (y < 0) {
            index = w->top;
        } else {
            const int row = l.RowAt(y);
            if (row >= 0) {
                index = row;
            } else {
                // below the last row shown: the last row shown (or the last item)
                index = w->top;
                // Ends on the last row that begins above the bottom edge, even if part of it is
                // cut off.
                for (int k = w->top; k < l.Count() && l.RowTop(k) < rc.bottom; ++k)
                    index = k;
                outside = true;
            }
        }
        *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(index), outside ? 1 : 0));
        return TRUE;
    }

    // ---- search and tab stops
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        // A list without strings is searched by lParam as item data; the text is empty then, and
        // Find does not look at it.
        const QString text = l.TextOf(lParam);
        const int i =
            l.Find(static_cast<int>(wParam), text, message == LB_FINDSTRINGEXACT, static_cast<DWORD_PTR>(lParam));
        if (message == LB_SELECTSTRING && i >= 0 && ::IsWindow(h)) {
            if (MultiSel(l.style)) {
                l.Select(i, true);
                l.MoveCaret(i);
            } else {
                l.SetSingle(i);
            }
            l.EnsureVisible(i);
        }
        *result = i;
        return TRUE;
    }
    case LB_SETTABSTOPS: {
        const int n = static_cast<int>(wParam);
        const auto* stops = reinterpret_cast<const int*>(lParam);
        if (n < 0 || (n > 0 && !stops)) {
            *result = FALSE;
            return TRUE;
        }
        // A count of 0 leaves no stops, which DrawText takes as the default distance of 32 dialog
        // units.
        w->tabStops.clear();
        for (int k = 0; k < n; ++k)
            w->tabStops.push_back(DialogUnitsToPixelsX(stops[k]));
        // The stops are stored, but DrawText does not use them without LBS_USETABSTOPS; FALSE
        // tells the caller so.
        if (!(l.style & LBS_USETABSTOPS)) {
            *result = FALSE;
            return TRUE;
        }
        l.Invalidate();
        *result = TRUE;
        return TRUE;
    }
    default:
        // The two range tests rely on the numbering of the messages: LB_SETSEL to LB_GETCURSEL and
        // LB_SETANCHORINDEX to LB_GETCARETINDEX follow each other without gaps.
        if ((message >= LB_SETSEL && message <= LB_GETCURSEL) || message == LB_GETSELCOUNT ||
            message == LB_GETSELITEMS || message == LB_SELITEMRANGE || message == LB_SELITEMRANGEEX ||
            (message >= LB_SETANCHORINDEX && message <= LB_GETCARETINDEX)) {
            *result = SelectionMessage(l, message, wParam, lParam);
            return TRUE;
        }
        return FALSE;
    }
}

} // namespace

void RegisterListBox()
{
    platform::WndClass c;
    c.makeObject = [] { return static_cast<CWnd*>(new CListBox); }; // what FromHandle gives for it
    c.name = CString(WC_LISTBOX);
    c.style = CS_DBLCLKS;
    // A class brush given as a system colour is the index plus one, so that colour index 0 does
    // not look like a null brush.
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    c.createWidget = &CreateListBox;
    c.classProc = &ListBoxProc;
    c.painted = true;
    c.windowBars = true;
    platform::RegisterWndClass(c);
}

} // namespace platform::ctl

// The length of the present run of paint passes during which the list changed; it goes back to 0
// with a pass that saw no change, and is 0 for a handle that is not a list box.
int platform::ListBoxChangingPasses(HWND hWndList)
{
    auto* w = ctl::WidgetAs<ctl::ListBoxWidget>(hWndList);
    return w ? w->changingPasses : 0;
}

// A running total that is not reset, so the cost of an action is the difference between two
// readings.
long long platform::ListBoxDrawCount(HWND hWndList)
{
    auto* w = ctl::WidgetAs<ctl::ListBoxWidget>(hWndList);
    return w ? w->drawCount : 0;
}

// ---- CListBox -------------------------------------------------------------------------------

namespace {
// Set by the base versions of the owner-draw members: the object did not override them, so
// the message goes on to the parent's own handler.
thread_local bool t_reachedBase = false;
} // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The window class must exist before CreateEx. Registering again is allowed, so no flag is
    // needed here.
    platform::RegisterControlClasses();
    return CreateEx(0, WC_LISTBOX, u"", dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const
{
    return static_cast<int>(SendMessage(LB_GETCOUNT));
}
// Returns the index the item got, which in a sorted list need not be the last one.
int CListBox::AddString(LPCTSTR s)
{
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)));
}
int CListBox::InsertString(int i, LPCTSTR s)
{
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
}
int CListBox::DeleteString(UINT i)
{
    return static_cast<int>(SendMessage(LB_DELETESTRING, i));
}
void CListBox::ResetContent()
{
    SendMessage(LB_RESETCONTENT);
}
// buf needs room for GetTextLen(i) units and a NUL in a list of strings; the CString form below
// sizes its buffer itself.
int CListBox::GetText(int i, LPTSTR buf) const
{
    return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf)));
}
void CListBox::GetText(int i, CString& s) const
{
    const int n = GetTextLen(i);
    if (n == LB_ERR) {
        s.Empty();
        return;
    }
    // In a list without strings GetTextLen gives the size of the item data in bytes. The extra
    // room holds that copy, and the zeroed vector makes sure that a NUL follows it.
    std::vector<TCHAR> buf(static_cast<size_t>(n) + 1 + sizeof(DWORD_PTR));
    GetText(i, buf.data());
    s = CString(buf.data());
}
int CListBox::GetTextLen(int i) const
{
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(i)));
}
DWORD_PTR CListBox::GetItemData(int i) const
{
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(i)));
}
int CListBox::SetItemData(int i, DWORD_PTR d)
{
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(d)));
}
void* CListBox::GetItemDataPtr(int i) const
{
    return reinterpret_cast<void*>(GetItemData(i));
}
int CListBox::SetItemDataPtr(int i, void* p)
{
    return SetItemData(i, reinterpret_cast<DWORD_PTR>(p));
}

int CListBox::GetCurSel() const
{
    return static_cast<int>(SendMessage(LB_GETCURSEL));
}
int CListBox::SetCurSel(int i)
{
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(i)));
}
int CListBox::GetSel(int i) const
{
    return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(i)));
}
// The arguments change places on the way: the state goes into wParam and the index into lParam. An
// index of -1 sets the whole list.
int CListBox::SetSel(int i, BOOL b)
{
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(b), i));
}
int CListBox::GetSelCount() const
{
    return static_cast<int>(SendMessage(LB_GETSELCOUNT));
}
int CListBox::GetSelItems(int n, LPINT out) const
{
    return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(out)));
}
// With b TRUE first must not be greater than last, because the extended message takes the reversed
// order as a request to clear the range.
int CListBox::SelItemRange(BOOL b, int first, int last)
{
    // the range message carries 16-bit indices; the extended one takes any index
    if (b)
        return static_cast<int>(SendMessage(LB_SELITEMRANGEEX, static_cast<WPARAM>(first), last));
    return static_cast<int>(SendMessage(LB_SELITEMRANGE, FALSE, MAKELPARAM(first, last)));
}
void CListBox::SetAnchorIndex(int i)
{
    SendMessage(LB_SETANCHORINDEX, static_cast<WPARAM>(i));
}
int CListBox::GetAnchorIndex() const
{
    return static_cast<int>(SendMessage(LB_GETANCHORINDEX));
}
int CListBox::SetCaretIndex(int i, BOOL bScroll)
{
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(i), bScroll));
}
int CListBox::GetCaretIndex() const
{
    return static_cast<int>(SendMessage(LB_GETCARETINDEX));
}

int CListBox::GetTopIndex() const
{
    return static_cast<int>(SendMessage(LB_GETTOPINDEX));
}
int CListBox::SetTopIndex(int i)
{
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(i)));
}
int CListBox::GetHorizontalExtent() const
{
    return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT));
}
void CListBox::SetHorizontalExtent(int cx)
{
    SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cx));
}
int CListBox::GetItemHeight(int i) const
{
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(i)));
}
int CListBox::SetItemHeight(int i, UINT cy)
{
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(i), MAKELPARAM(cy, 0)));
}
int CListBox::GetItemRect(int i, LPRECT r) const
{
    return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r)));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    const auto r = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(r) != 0;
    return LOWORD(r);
}

// start is the row before the first one tried, so -1 searches from the top.
int CListBox::FindString(int start, LPCTSTR s) const
{
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s)));
}
int CListBox::FindStringExact(int start, LPCTSTR s) const
{
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s)));
}
int CListBox::SelectString(int start, LPCTSTR s)
{
    return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s)));
}
BOOL CListBox::SetTabStops(int n, LPINT stops)
{
    return static_cast<BOOL>(SendMessage(LB_SETTABSTOPS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(stops)));
}
void CListBox::SetTabStops()
{
    SendMessage(LB_SETTABSTOPS, 0, 0);
}
BOOL CListBox::SetTabStops(const int& cx)
{
    // The address of the referenced value can be passed because SendMessage returns after the list
    // has copied it.
    return static_cast<BOOL>(SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&cx)));
}

// An override that calls this base version also sets the flag, and the message then goes on to the
// parent as well.
void CListBox::DrawItem(LPDRAWITEMSTRUCT)
{
    t_reachedBase = true;
}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
    t_reachedBase = true;
}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    t_reachedBase = true;
    // The value does not count: with the flag set, OnChildNotify leaves the answer to CWnd.
    return 0;
}
void CListBox::DeleteItem(LPDELETEITEMSTRUCT)
{
    t_reachedBase = true;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT r = TRUE;
    // Saved because these calls can nest: a DrawItem that changes the list can bring another
    // owner-draw message to a list box before it returns, and the inner call must not disturb the
    // outer one's flag.
    const bool saved = t_reachedBase;
    t_reachedBase = false;
    switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM: r = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); break;
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    default: t_reachedBase = saved; return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    const bool base = t_reachedBase;
    t_reachedBase = saved;
    if (base)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // r is the answer of CompareItem, or TRUE for the other three messages. A caller that does not
    // want it may pass null.
    if (pResult)
        *pResult = r;
    return TRUE;
}
