/*
 * Divides a window into a fixed grid of panes with bars between them that can be dragged. Ideal
 * and minimum sizes per row and column are the lasting state; Layout turns them into positions for
 * the present client size, and both RecalcLayout and HitTest use its result, so panes and bars
 * agree. A drag runs from button down through mouse moves to button up and only inverts a line on
 * screen; the new ideal size is stored at the end. CreateStatic comes first, then CreateView for
 * each cell.
 */
#include <platform/frame/Splitter.h>

#include <platform/gdi/CDC.h>
#include <platform/gdi/SysColors.h>
#include <platform/wnd/WinApp.h>
#include <platform/wnd/WndDC.h>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

// Accepts 1 to 16 rows and columns.
BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16)
        return FALSE;
    // The tables must be filled before CreateEx, since a size message during creation leads to
    // RecalcLayout, which indexes them.
    m_nRows = nRows;
    m_nCols = nCols;
    m_rows.assign(size_t(nRows), Info{});
    m_cols.assign(size_t(nCols), Info{});
    return CreateEx(
        0,
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
        nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

// Fills one cell and fails if it is outside the grid or already taken. The pane is known
// afterwards only by its control id, from which GetPane finds it again.
BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols || !pViewClass || GetPane(row, col))
        return FALSE;
    CObject* obj = pViewClass->CreateObject();
    auto* wnd = dynamic_cast<CWnd*>(obj);
    // The created object may be of a class that is no window; it is then deleted here, as nobody
    // else owns it.
    if (!wnd) {
        delete obj;
        return FALSE;
    }
    // Views share the sizes of their row and column, so the view created last in a column decides
    // its ideal width.
    m_cols[size_t(col)].ideal = sizeInit.cx;
    m_rows[size_t(row)].ideal = sizeInit.cy;
    // A view that cannot be created deletes itself.
    if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                     UINT(IdFromRowCol(row, col)), pContext))
        return FALSE;
    RecalcLayout();
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols)
        return nullptr;
    return GetDlgItem(IdFromRowCol(row, col));
}

// Compares handles, so only the pane itself counts, not a window inside it. The outputs are
// written only on success.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol)
{
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (CWnd* p = GetPane(r, c); p && pWnd && p->GetSafeHwnd() == pWnd->GetSafeHwnd()) {
                if (pRow)
                    *pRow = r;
                if (pCol)
                    *pCol = c;
                return TRUE;
            }
    return FALSE;
}

// Negative sizes become 0 and the current size is kept. The panes do not move until RecalcLayout
// is called.
void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col >= 0 && col < m_nCols)
        m_cols[size_t(col)] = Info{std::max(0, cxIdeal), std::max(0, cxMin), m_cols[size_t(col)].cur};
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row >= 0 && row < m_nRows)
        m_rows[size_t(row)] = Info{std::max(0, cyIdeal), std::max(0, cyMin), m_rows[size_t(row)].cur};
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col >= 0 && col < m_nCols) {
        cxCur = m_cols[size_t(col)].cur;
        cxMin = m_cols[size_t(col)].min;
    }
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    cyCur = cyMin = 0;
    if (row >= 0 && row < m_nRows) {
        cyCur = m_rows[size_t(row)].cur;
        cyMin = m_rows[size_t(row)].min;
    }
}

// Works on one axis, 0 for columns and 1 for rows, and changes nothing. Panes before the last get
// their ideal size and the last gets the rest: with a width of 300, a first ideal of 100 and a bar
// of 4, the spans are 0 to 100 and 104 to 300.
std::vector<CSplitterWnd::Span> CSplitterWnd::Layout(int axis) const
{
    const std::vector<Info>& info = axis == 0 ? m_cols : m_rows;
    CRect rc;
    GetClientRect(&rc);
    int total = axis == 0 ? rc.Width() : rc.Height();
    size_t n = info.size();
    std::vector<Span> out(n);
    int pos = 0;
    int lastVisible = -1;
    for (size_t i = 0; i + 1 < n; ++i) {
        // A pane is hidden if its ideal size is 0 or below its minimum, or if no room is left. It
        // takes no bar either, so the next pane moves up into its place.
        const Info& in = info[i];
        if (in.ideal <= 0 || in.ideal < in.min || pos >= total)
            continue; // hidden
        out[i] = Span{pos, std::min(in.ideal, total - pos)};
        pos += out[i].size + kBarSize;
        lastVisible = int(i);
    }
    if (n == 0)
        return out;
    int rest = total - pos;
    // The last pane needs its minimum and at least one pixel. If no other pane is visible it gets
    // everything, even less than its minimum, so the window is not left empty.
    if (rest >= info[n - 1].min && rest > 0) {
        out[n - 1] = Span{pos, rest};
    } else if (lastVisible >= 0) {
        // The last pane is hidden: the pane before it reaches the end (no bar after it).
        out[size_t(lastVisible)].size = total - out[size_t(lastVisible)].pos;
    } else {
        out[n - 1] = Span{0, total};
    }
    return out;
}

// Current sizes are stored before the panes move, so a pane asking for them while being resized
// gets the new values. Cells without a pane are skipped.
void CSplitterWnd::RecalcLayout()
{
    if (!::IsWindow(m_hWnd))
        return;
    std::vector<Span> cols = Layout(0), rows = Layout(1);
    for (int c = 0; c < m_nCols; ++c)
        m_cols[size_t(c)].cur = cols[size_t(c)].size;
    for (int r = 0; r < m_nRows; ++r)
        m_rows[size_t(r)].cur = rows[size_t(r)].size;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c) {
            CWnd* pane = GetPane(r, c);
            if (!pane)
                continue;
            const Span& x = cols[size_t(c)];
            const Span& y = rows[size_t(r)];
            if (x.size <= 0 || y.size <= 0) {
                pane->ShowWindow(SW_HIDE);
                continue;
            }
            pane->MoveWindow(x.pos, y.pos, x.size, y.size);
            // SW_SHOWNA brings a hidden pane back without taking the activation from another
            // window.
            if (!pane->IsWindowVisible())
                pane->ShowWindow(SW_SHOWNA);
        }
    Invalidate();
}

// A miss gives a Hit whose axis is negative. Column bars are tried first, so where two bars cross
// the column bar is taken.
CSplitterWnd::Hit CSplitterWnd::HitTest(CPoint pt) const
{
    for (int axis = 0; axis < 2; ++axis) {
        std::vector<Span> spans = Layout(axis);
        int v = axis == 0 ? pt.x : pt.y;
        for (size_t i = 0; i + 1 < spans.size(); ++i) {
            if (spans[i].size <= 0)
                continue;
            int barStart = spans[i].pos + spans[i].size;
            // A bar exists only when a visible pane follows.
            bool follows = false;
            for (size_t j = i + 1; j < spans.size(); ++j)
                if (spans[j].size > 0)
                    follows = true;
            if (follows && v >= barStart && v < barStart + kBarSize)
                return Hit{axis, int(i)};
        }
    }
    return Hit{};
}

// Fills the whole client area; the bars are simply what the panes leave uncovered.
void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

// Inverts the pixels, so a second call at the same position removes the line. Every draw needs its
// counterpart, and m_tracking must still be set, as it gives the direction.
void CSplitterWnd::DrawTracker(int pos)
{
    CClientDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (m_tracking.axis == 0)
        dc.PatBlt(pos, 0, kBarSize, rc.Height(), DSTINVERT);
    else
        dc.PatBlt(0, pos, rc.Width(), kBarSize, DSTINVERT);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    Hit hit = HitTest(point);
    if (hit.axis < 0)
        return;
    m_tracking = hit;
    std::vector<Span> spans = Layout(hit.axis);
    // The start of the pane before the bar stays fixed during the drag; its new size is measured
    // from here.
    m_trackStart = spans[size_t(hit.index)].pos;
    m_trackPos = spans[size_t(hit.index)].pos + spans[size_t(hit.index)].size;
    m_trackOffset = (hit.axis == 0 ? point.x : point.y) - m_trackPos; // where on the bar it was taken
    SetCapture();
    DrawTracker(m_trackPos);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_tracking.axis < 0)
        return;
    CRect rc;
    GetClientRect(&rc);
    // Neither neighbour of the bar is dragged away for good: the pane before it and a last
    // pane after it keep their minimum (at least kKeptSize), so the bar stays to drag back.
    const std::vector<Info>& info = m_tracking.axis == 0 ? m_cols : m_rows;
    const size_t before = size_t(m_tracking.index);
    const int keepBefore = std::max(info[before].min, kKeptSize);
    int limit = (m_tracking.axis == 0 ? rc.Width() : rc.Height()) - kBarSize;
    // Only the bar next to the last pane has to leave room for it; panes further on are pushed
    // along or hidden by Layout.
    if (before + 2 == info.size())
        limit -= std::max(info[before + 1].min, kKeptSize);
    // If the window is too small for both neighbours, the limit falls below low. std::clamp
    // requires ordered bounds, so the upper one is raised to low and the pane before the bar wins.
    const int low = m_trackStart + keepBefore;
    int pos = std::clamp(int(m_tracking.axis == 0 ? point.x : point.y) - m_trackOffset, low, std::max(low, limit));
    if (pos == m_trackPos)
        return;
    DrawTracker(m_trackPos); // the inverted line undoes itself
    m_trackPos = pos;
    DrawTracker(m_trackPos);
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint)
{
    if (m_tracking.axis < 0)
        return;
    Hit hit = m_tracking;
    DrawTracker(m_trackPos);
    // Cleared before the capture is released, because releasing it sends WM_CAPTURECHANGED.
    // OnCaptureChanged would otherwise invert the line once more and leave it on screen.
    m_tracking = Hit{};
    ::ReleaseCapture();
    std::vector<Info>& info = hit.axis == 0 ? m_cols : m_rows;
    // A pane starting at 104 with its bar dropped at 254 gets an ideal size of 150.
    info[size_t(hit.index)].ideal = m_trackPos - m_trackStart;
    RecalcLayout();
}

// Reached in mid-drag when another window takes the capture: the line is removed and the sizes
// stay as they were.
void CSplitterWnd::OnCaptureChanged(CWnd*)
{
    if (m_tracking.axis >= 0) {
        DrawTracker(m_trackPos);
        m_tracking = Hit{};
    }
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    // During a drag the pointer may leave the bar, so the bar being dragged decides the cursor,
    // not the position.
    Hit hit = m_tracking.axis >= 0 ? m_tracking : HitTest(pt);
    // Messages passed up from a pane carry that pane as pWnd and go to the base class.
    if (pWnd == this && hit.axis >= 0) {
        ::SetCursor(::LoadCursor(nullptr, hit.axis == 0 ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// A window passed in pWnd takes precedence over row and column. A view is activated through the
// parent frame, so that the frame knows of it; any other pane just gets the focus.
void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    CWnd* pane = pWnd ? pWnd : GetPane(row, col);
    if (!pane)
        return;
    auto& link = platform::DocView();
    CFrameWnd* frame = GetParentFrame();
    CView* view = link.asView ? link.asView(pane) : nullptr;
    if (frame && view)
        frame->SetActiveView(view);
    else
        pane->SetFocus();
}

// The frame's active view is asked first, then the focus window. The result is null unless that
// window is itself one of the panes.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CFrameWnd* frame = GetParentFrame();
    CWnd* active = frame ? platform::ViewWnd(frame->GetActiveView()) : nullptr;
    if (!active)
        active = CWnd::GetFocus();
    if (!active || !IsChildPane(active, pRow, pCol))
        return nullptr;
    return active;
}
