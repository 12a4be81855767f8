/*
 * Keeps a table of text cells, paints it with Qt and offers it as an automation object. The
 * dispatch object stores the property values, the control holds the cell texts and does layout,
 * painting and events, and the widget passes Qt's paint and input calls on to the control. Sizes,
 * colours and selection are read back from the dispatch object at each use, so there is no second
 * copy to keep in step. OnPut checks an incoming value; OnPutDone works from the stored values,
 * brings dependent ones into line and asks for a repaint. Widget and dispatch object can outlive
 * the control, so its destructor detaches both.
 */
#include <platform/activex/GridControl.h>

#include <platform/activex/ControlDispatch.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <map>

namespace platform::activex {

namespace {

constexpr int kTwipsPerInch = 1440;
// Exclusive limit for a put row or column count: 32766 is the highest accepted, and one more still
// fits a SHORT.
constexpr SHORT kMaxCells = 0x7FFF;

// A COLORREF has red in its lowest byte, so 0x800000 becomes (0, 0, 128), a dark blue. The top
// byte is ignored.
QColor FromColorRef(LONG c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

class Grid;

// Belongs to its Qt parent, which may keep it longer than the control lives. m_grid is null from
// Detach on, and each handler tests it before use.
class GridWidget final : public QWidget {
public:
    GridWidget(Grid* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
    {
        setObjectName(QStringLiteral("Grid"));
        // Focus by click and by Tab; without it no key press would reach keyPressEvent.
        setFocusPolicy(Qt::StrongFocus);
        // Tells Qt not to clear the background first, which relies on Paint filling the whole
        // rectangle before it draws cells.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void Detach() { m_grid = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Grid* m_grid;
};

// Reference counted, so a client may hold it after the control is gone. From then on m_owner is
// null: reads, puts and method calls throw error 1, while OnPutDone just returns.
class GridDispatch final : public ControlDispatch {
public:
    explicit GridDispatch(Grid* owner);
    void Detach() { m_owner = nullptr; }

protected:
    bool OnGet(DISPID id, const std::vector<LONG>& index, COleVariant& result) override;
    void OnPut(DISPID id, const std::vector<LONG>& index, const COleVariant& value) override;
    void OnPutDone(DISPID id, const std::vector<LONG>& index) override;
    void OnMethod(DISPID id, Args& args, COleVariant& result) override;

private:
    Grid* m_owner;
};

// Holds one reference to the dispatch object and, once it has been asked for, one to the font
// object; both are given up in the destructor. The widget is only watched, not owned.
class Grid final : public OleControl {
public:
    Grid() : m_disp(new GridDispatch(this)) {}
    ~Grid() override
    {
        // The pointer is already null if Qt has deleted the widget, for instance together with its
        // parent.
        if (m_widget)
            static_cast<GridWidget*>(m_widget.data())->Detach();
        if (m_font) {
            // The callback captures this control, and a client may still hold the font object and
            // change it later, so the callback must go before our reference does.
            m_font->SetChangeCallback({});
            m_font->Release();
        }
        m_disp->Detach();
        m_disp->Release();
    }
    QWidget* CreateWidget(QWidget* parent) override
    {
        m_widget = new GridWidget(this, parent);
        return m_widget;
    }
    IDispatch* GetDispatch() override { return m_disp; }

    // These six properties are declared VT_I2 in the dispatch object, so narrowing them to SHORT
    // loses nothing.
    SHORT Rows() const { return static_cast<SHORT>(m_disp->LongValue(kGridRows)); }
    SHORT Cols() const { return static_cast<SHORT>(m_disp->LongValue(kGridCols)); }
    SHORT FixedRows() const { return static_cast<SHORT>(m_disp->LongValue(kGridFixedRows)); }
    SHORT FixedCols() const { return static_cast<SHORT>(m_disp->LongValue(kGridFixedCols)); }
    SHORT Row() const { return static_cast<SHORT>(m_disp->LongValue(kGridRow)); }
    SHORT Col() const { return static_cast<SHORT>(m_disp->LongValue(kGridCol)); }

    // A cell missing from the map reads as empty text. The position is not checked, so one outside
    // the grid reads as empty too.
    CString Text(SHORT r, SHORT c) const
    {
        auto it = m_cells.find({r, c});
        return it == m_cells.end() ? CString() : it->second;
    }
    // Empty text removes the entry, so the map holds filled cells only. Copying an empty cell over
    // a filled one therefore clears it, which the row moves in OnMethod depend on.
    void SetText(SHORT r, SHORT c, const CString& t)
    {
        if (t.IsEmpty())
            m_cells.erase({r, c});
        else
            m_cells[{r, c}] = t;
        Update();
    }
    // Cells beyond the new size go.
    void Trim()
    {
        // erase returns the next valid iterator, so entries can go during the walk. With 3 rows,
        // an entry in row 3 is dropped and one in row 2 stays.
        for (auto it = m_cells.begin(); it != m_cells.end();)
            it = it->first.first >= Rows() || it->first.second >= Cols() ? m_cells.erase(it) : std::next(it);
    }
    // A stored height of 0 stands for the default, so putting 0 brings the row back to 240 twips
    // instead of hiding it. ColWidth treats widths the same way with 960.
    LONG RowHeight(SHORT r) const
    {
        const LONG h = m_disp->LongValue(kGridRowHeight, {r});
        return h > 0 ? h : kGridDefaultRowHeight;
    }
    LONG ColWidth(SHORT c) const
    {
        const LONG w = m_disp->LongValue(kGridColWidth, {c});
        return w > 0 ? w : kGridDefaultColWidth;
    }
    // At 96 dpi the default row of 240 twips gives 240 * 96 / 1440 = 16 pixels and the default
    // column of 960 gives 64. Fractions are cut off, and 96 dpi is assumed while there is no
    // widget.
    int Px(LONG twips, bool vertical) const
    {
        const int dpi = m_widget ? (vertical ? m_widget->logicalDpiY() : m_widget->logicalDpiX()) : 96;
        return static_cast<int>(static_cast<double>(twips) * dpi / kTwipsPerInch);
    }
    int LineWidth() const { return static_cast<int>(m_disp->LongValue(kGridLineWidth)); }

    // Name and size come from the grid's properties, the four styles from the font object. Until a
    // client has asked for that object, the styles are left as Qt sets them.
    QFont Font() const
    {
        QFont f(m_disp->TextValue(kGridFontName).ToQString());
        const double pt = m_disp->Value(kGridFontSize).fltVal;
        // Qt accepts only point sizes above zero.
        if (pt > 0)
            f.setPointSizeF(pt);
        if (m_font) {
            const auto& s = m_font->GetState();
            f.setBold(s.bold);
            f.setItalic(s.italic);
            f.setUnderline(s.underline);
            f.setStrikeOut(s.strikethrough);
        }
        return f;
    }
    // Created at the first request, from the current name and size. The pointer returned carries
    // no extra reference; OnGet adds the one for its caller.
    OleFontObject* FontObject()
    {
        if (!m_font) {
            OleFontObject::State s;
            s.name = m_disp->TextValue(kGridFontName);
            // CY is a fixed-point number scaled by 10000, so 8 points become 80000.
            s.size = CY{static_cast<int64_t>(m_disp->Value(kGridFontSize).fltVal * 10000)};
            m_font = OleFontObject::Create(s, [this](DISPID id) { FontChanged(id); });
        }
        return m_font;
    }
    // The font object and the two font properties show one font.
    void SyncFontObject()
    {
        // Nothing to update yet; FontObject will read the current name and size when it creates
        // the object.
        if (!m_font)
            return;
        // Starts from a copy of the present state so that bold, italic and the other styles
        // survive a change of name or size.
        auto s = m_font->GetState();
        s.name = m_disp->TextValue(kGridFontName);
        s.size = CY{static_cast<int64_t>(m_disp->Value(kGridFontSize).fltVal * 10000)};
        m_font->SetState(s);
    }
    // The way back from SyncFontObject: a change made on the font object is written to the
    // properties, because Font() takes name and size from there. A style change needs just the
    // repaint, as Font() reads styles from the object itself.
    void FontChanged(DISPID id)
    {
        const auto& s = m_font->GetState();
        if (id == OleFontObject::kName)
            m_disp->Store(kGridFontName, COleVariant(s.name));
        if (id == OleFontObject::kSize)
            m_disp->Store(kGridFontSize, COleVariant(static_cast<float>(s.size.int64 / 10000.0)));
        Update();
    }

    // The cell under a point of the widget; false outside the cells.
    bool CellAt(QPoint p, SHORT& row, SHORT& col) const
    {
        // Walks one axis, adding up sizes until the band that holds the point is found. With
        // default sizes at 96 dpi and one-pixel lines, row 0 covers 0 to 16 and row 1 covers 17 to
        // 33, so y = 20 gives row 1. The order and the sizes must match the layout in Paint, or
        // clicks would land on other cells than those drawn.
        auto find = [&](int at, SHORT fixed, SHORT first, SHORT count, bool vertical, SHORT& out) {
            int pos = 0;
            auto step = [&](SHORT i) {
                // The grid line after a cell counts as part of that cell, so there are no dead
                // pixels between cells.
                const int size = Px(vertical ? RowHeight(i) : ColWidth(i), vertical) + LineWidth();
                if (at >= pos && at < pos + size) {
                    out = i;
                    return true;
                }
                pos += size;
                return false;
            };
            for (SHORT i = 0; i < fixed && i < count; ++i)
                if (step(i))
                    return true;
            // Starts at the scroll position, but not before the end of the fixed part, so that no
            // fixed row or column is counted twice.
            for (SHORT i = std::max(first, fixed); i < count; ++i)
                if (step(i))
                    return true;
            return false;
        };
        return find(p.y(), FixedRows(), static_cast<SHORT>(m_disp->LongValue(kGridTopRow)), Rows(), true, row) &&
               find(p.x(), FixedCols(), static_cast<SHORT>(m_disp->LongValue(kGridLeftCol)), Cols(), false, col);
    }
    void Clicked(QPoint p, bool twice)
    {
        SHORT r = 0, c = 0;
        if (!CellAt(p, r, c))
            return;
        // A click on a fixed cell leaves the current cell and the selection alone but still fires
        // the event below.
        if (r >= FixedRows() && c >= FixedCols()) {
            // Current cell, selection start and selection end all get the same value, so a click
            // shrinks the selection to one cell.
            for (DISPID id : {kGridRow, kGridSelStartRow, kGridSelEndRow})
                m_disp->Store(id, COleVariant(r));
            for (DISPID id : {kGridCol, kGridSelStartCol, kGridSelEndCol})
                m_disp->Store(id, COleVariant(c));
            Update();
        }
        FireEvent(GetSite(), twice ? kGridDblClick : kGridClick, VTS_NONE);
    }
    // Sends KeyDown, then KeyPress if the key yields text, then KeyUp. The key goes by address, so
    // a KeyDown handler can change it and KeyUp sends the value left there.
    void Key(QKeyEvent* e)
    {
        SHORT key = static_cast<SHORT>(e->key() & 0xFFFF);
        // Bit mask: Shift is 1 and Ctrl is 2, so both together give 3.
        const SHORT shift = static_cast<SHORT>(((e->modifiers() & Qt::ShiftModifier) ? 1 : 0) |
                                               ((e->modifiers() & Qt::ControlModifier) ? 2 : 0));
        FireEvent(GetSite(), -602, VTS_PI2 VTS_I2, &key, shift);
        // Keys without text, such as the arrows, send no KeyPress.
        if (!e->text().isEmpty()) {
            SHORT ascii = static_cast<SHORT>(e->text().at(0).unicode());
            FireEvent(GetSite(), -603, VTS_PI2, &ascii);
        }
        FireEvent(GetSite(), -604, VTS_PI2 VTS_I2, &key, shift);
    }
    // Requests a repaint unless Redraw (member 4) is off. Changes made meanwhile are still stored,
    // and putting Redraw back on shows them all, since OnPutDone ends in this method.
    void Update()
    {
        if (m_widget && m_disp->BoolValue(4))
            m_widget->update();
    }

    void Paint(QPainter& p, const QRect& area)
    {
        p.fillRect(area, FromColorRef(m_disp->LongValue(DISPID_BACKCOLOR)));
        p.setFont(Font());
        const QColor line(0xC0, 0xC0, 0xC0);
        const QColor fixedBack = FromColorRef(m_disp->LongValue(27));
        const QColor selBack = FromColorRef(m_disp->LongValue(28));
        const QColor fore = FromColorRef(m_disp->LongValue(DISPID_FORECOLOR));
        const int lw = LineWidth();
        const bool wrap = m_disp->BoolValue(kGridWordWrap);
        // A client may put a start beyond the end; ordering the two here lets the selection be
        // drawn either way round.
        const SHORT r1 = std::min(m_disp->LongValue(kGridSelStartRow), m_disp->LongValue(kGridSelEndRow));
        const SHORT r2 = std::max(m_disp->LongValue(kGridSelStartRow), m_disp->LongValue(kGridSelEndRow));
        const SHORT c1 = std::min(m_disp->LongValue(kGridSelStartCol), m_disp->LongValue(kGridSelEndCol));
        const SHORT c2 = std::max(m_disp->LongValue(kGridSelStartCol), m_disp->LongValue(kGridSelEndCol));
        std::vector<std::pair<SHORT, int>> rows, cols; // index, pixel start
        // Collects the indexes to draw with their pixel starts, fixed ones first, and stops once
        // the area is full. With 1 fixed row, top row 3 and 6 rows it yields 0, 3, 4, 5, which at
        // 17 pixels each start at 0, 17, 34 and 51.
        auto lay = [&](SHORT fixed, SHORT first, SHORT count, bool vertical, int limit, auto& out) {
            int pos = 0;
            for (SHORT i = 0; i < count && pos < limit; ++i) {
                // Rows or columns scrolled out of sight take no space, so the first movable one
                // follows the fixed part directly.
                if (i >= fixed && i < first)
                    continue;
                out.push_back({i, pos});
                pos += Px(vertical ? RowHeight(i) : ColWidth(i), vertical) + lw;
            }
            return pos;
        };
        const int bottom =
            lay(FixedRows(), static_cast<SHORT>(m_disp->LongValue(kGridTopRow)), Rows(), true, area.height(), rows);
        const int right =
            lay(FixedCols(), static_cast<SHORT>(m_disp->LongValue(kGridLeftCol)), Cols(), false, area.width(), cols);
        for (auto [r, y] : rows) {
            const int h = Px(RowHeight(r), true);
            for (auto [c, x] : cols) {
                const int w = Px(ColWidth(c), false);
                const QRect cell(x, y, w, h);
                const bool fixed = r < FixedRows() || c < FixedCols();
                // Fixed cells keep their own background even when the selection range covers them.
                const bool selected = !fixed && r >= r1 && r <= r2 && c >= c1 && c <= c2;
                if (fixed)
                    p.fillRect(cell, fixedBack);
                else if (selected)
                    p.fillRect(cell, selBack);
                p.setPen(selected ? QColor(Qt::white) : fore);
                p.drawText(cell.adjusted(2, 0, -2, 0),
                           Qt::AlignVCenter | (fixed ? Qt::AlignHCenter : Qt::AlignLeft) |
                               (wrap ? Qt::TextWordWrap : Qt::TextSingleLine),
                           Text(r, c).ToQString());
                // The lines fill the gap that lay left after each cell. For a 64 by 16 cell and
                // width 1, one runs 65 pixels along the bottom and one 17 pixels down the right
                // side, so the corner is covered. Width 0 draws none.
                if (lw > 0) {
                    p.fillRect(QRect(x, y + h, w + lw, lw), line);
                    p.fillRect(QRect(x + w, y, lw, h + lw), line);
                }
            }
        }
        Q_UNUSED(bottom);
        Q_UNUSED(right);
    }

private:
    GridDispatch* m_disp;
    // Null until FontObject is first called.
    OleFontObject* m_font = nullptr;
    QPointer<QWidget> m_widget;
    std::map<std::pair<SHORT, SHORT>, CString> m_cells;
};

void GridWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_grid)
        m_grid->Paint(p, rect());
}

void GridWidget::mousePressEvent(QMouseEvent* e)
{
    if (m_grid && e->button() == Qt::LeftButton)
        m_grid->Clicked(e->position().toPoint(), false);
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (m_grid && e->button() == Qt::LeftButton)
        m_grid->Clicked(e->position().toPoint(), true);
}

void GridWidget::keyPressEvent(QKeyEvent* e)
{
    if (m_grid)
        m_grid->Key(e);
}

// Declares each member with its access, value type and index or argument types, then stores the
// starting values. OnGet, OnPut and OnMethod rely on these types when they read iVal, lVal or
// fltVal directly.
GridDispatch::GridDispatch(Grid* owner) : m_owner(owner)
{
    SetSource(CString(u"Grid"));
    AddRange(0, 2, kGetPut, VT_BSTR);
    AddMembers({{3, kGetPut, VT_R4}, {16, kGetPut, VT_BSTR}});
    AddRange(4, 7, kGetPut, VT_BOOL);
    AddMembers(
        {{15, kGetPut, VT_BOOL}, {22, kGetPut, VT_BOOL}, {25, kGetPut, VT_BOOL}, {DISPID_ENABLED, kGetPut, VT_BOOL}});
    AddRange(8, 13, kGetPut, VT_I2);
    AddRange(17, 20, kGetPut, VT_I2);
    AddMembers({{23, kGetPut, VT_I2}, {24, kGetPut, VT_I2}, {26, kGetPut, VT_I2}});
    AddMembers({{DISPID_HWND, kGetPut, VT_I4},
                {DISPID_FORECOLOR, kGetPut, VT_I4},
                {DISPID_BACKCOLOR, kGetPut, VT_I4},
                {14, kGetPut, VT_I4},
                {27, kGetPut, VT_I4},
                {28, kGetPut, VT_I4},
                {39, kGetPut, VT_I4}});
    AddMembers({{DISPID_FONT, kGetPut, VT_DISPATCH}, {21, kGetPut, VT_DISPATCH}, {40, kGetPut, VT_DISPATCH}});
    // One SHORT index each, which reaches OnGet and OnPut as index[0].
    for (DISPID id : {31, 32, 35, 36})
        AddMembers({{id, kGetPut, VT_I4, VTS_I2}});
    AddMembers({{33, kGetPut, VT_I2, VTS_I2}, {34, kGetPut, VT_I2, VTS_I2}});
    AddMembers({{37, kGetPut, VT_BOOL, VTS_I2}, {38, kGetPut, VT_BOOL, VTS_I2}});
    AddMembers({{29, kMethod, VT_I2, VTS_BSTR VTS_I4},
                {30, kMethod, VT_I2, VTS_I2},
                {DISPID_ABOUTBOX, kMethod, VT_EMPTY},
                {DISPID_REFRESH, kMethod, VT_EMPTY}});
    // the grid's own defaults: 2 x 2 with one fixed row and column, grid lines of one pixel
    Store(kGridRows, COleVariant(SHORT(2)));
    Store(kGridCols, COleVariant(SHORT(2)));
    Store(kGridFixedRows, COleVariant(SHORT(1)));
    Store(kGridFixedCols, COleVariant(SHORT(1)));
    // Row 0 and column 0 are fixed by default, so cell (1, 1) is the first movable one and the
    // natural start for current cell, selection and scroll position.
    for (DISPID id : {kGridRow, kGridSelStartRow, kGridSelEndRow, kGridTopRow, kGridCol, kGridSelStartCol,
                      kGridSelEndCol, kGridLeftCol})
        Store(id, COleVariant(SHORT(1)));
    Store(kGridLineWidth, COleVariant(SHORT(1)));
    Store(kGridFontName, COleVariant(CString(u"DejaVu Sans")));
    Store(kGridFontSize, COleVariant(8.0f));
    Store(DISPID_BACKCOLOR, COleVariant(LONG(0xFFFFFF)));
    Store(DISPID_FORECOLOR, COleVariant(LONG(0)));
    Store(27, COleVariant(LONG(0xE0E0E0)));
    Store(28, COleVariant(LONG(0x800000)));
    // A true VT_BOOL is -1, all bits set. Redraw has to start out true, or Update would request no
    // repaint.
    for (DISPID id : {4, 5, 15, static_cast<int>(DISPID_ENABLED)})
        Store(id, COleVariant(SHORT(-1), VT_BOOL));
}

// Returns true when it has filled the result itself, for values that are computed or kept outside
// the stored properties.
bool GridDispatch::OnGet(DISPID id, const std::vector<LONG>& index, COleVariant& result)
{
    if (!m_owner)
        ThrowControlError(1, CString(u"The grid is closed."));
    switch (id) {
    case kGridText: result = COleVariant(m_owner->Text(m_owner->Row(), m_owner->Col())); return true;
    // Goes through the control so that a client sees the default of 240 and not a stored 0.
    case kGridRowHeight: result = COleVariant(m_owner->RowHeight(static_cast<SHORT>(index[0]))); return true;
    case kGridColWidth: result = COleVariant(m_owner->ColWidth(static_cast<SHORT>(index[0]))); return true;
    // A tab goes between columns and a carriage return between rows: a filled 2 by 2 selection
    // gives a, tab, b, return, c, tab, d.
    case 0: { // the selection's texts
        CString clip;
        for (SHORT r = static_cast<SHORT>(LongValue(kGridSelStartRow)); r <= LongValue(kGridSelEndRow); ++r) {
            if (!clip.IsEmpty())
                clip += u'\r';
            for (SHORT c = static_cast<SHORT>(LongValue(kGridSelStartCol)); c <= LongValue(kGridSelEndCol); ++c) {
                if (c != LongValue(kGridSelStartCol))
                    clip += u'\t';
                clip += m_owner->Text(r, c);
            }
        }
        result = COleVariant(clip);
        return true;
    }
    case DISPID_FONT: {
        IDispatch* font = m_owner->FontObject();
        font->AddRef(); // the caller's reference
        result.vt = VT_DISPATCH;
        result.pdispVal = font;
        return true;
    }
    default: return false;
    }
}

// Rejects a bad value by throwing. Limits that depend on another property are tested against its
// present value, so the order in which a client sets properties matters: for more fixed rows than
// there are rows, Rows has to be raised first.
void GridDispatch::OnPut(DISPID id, const std::vector<LONG>& index, const COleVariant& value)
{
    if (!m_owner)
        ThrowControlError(1, CString(u"The grid is closed."));
    auto need = [](bool ok, const char16_t* text) {
        if (!ok)
            ThrowControlError(30009, CString(text));
    };
    switch (id) {
    case kGridRows:
        // The count may not fall below the fixed rows: with one fixed row, 1 is accepted and 0 is
        // refused.
        need(value.iVal >= m_owner->FixedRows() && value.iVal < kMaxCells, u"Invalid number of rows.");
        break;
    case kGridCols:
        need(value.iVal >= m_owner->FixedCols() && value.iVal < kMaxCells, u"Invalid number of columns.");
        break;
    case kGridFixedRows:
        // Equality is allowed and leaves no movable row; OnPutDone handles that case.
        need(value.iVal >= 0 && value.iVal <= m_owner->Rows(), u"Invalid number of fixed rows.");
        break;
    case kGridFixedCols:
        need(value.iVal >= 0 && value.iVal <= m_owner->Cols(), u"Invalid number of fixed columns.");
        break;
    case kGridRow:
    case kGridSelStartRow:
    case kGridSelEndRow:
    // Fixed rows are valid here, so a client can put Row to 0 and then write a heading through
    // Text.
    case kGridTopRow: need(value.iVal >= 0 && value.iVal < m_owner->Rows(), u"Invalid row value."); break;
    case kGridCol:
    case kGridSelStartCol:
    case kGridSelEndCol:
    case kGridLeftCol: need(value.iVal >= 0 && value.iVal < m_owner->Cols(), u"Invalid column value."); break;
    case kGridRowHeight:
        need(index[0] >= 0 && index[0] < m_owner->Rows(), u"Invalid row value.");
        // The limit is 491505 twips, which at 96 dpi is 32767 pixels.
        need(value.lVal >= 0 && value.lVal <= 0x7FFF * 15, u"Invalid row height.");
        break;
    case kGridColWidth:
        need(index[0] >= 0 && index[0] < m_owner->Cols(), u"Invalid column value.");
        need(value.lVal >= 0 && value.lVal <= 0x7FFF * 15, u"Invalid column width.");
        break;
    case kGridFontSize: need(value.fltVal > 0 && value.fltVal <= 2048, u"Invalid font size."); break;
    case kGridLineWidth: need(value.iVal >= 0 && value.iVal <= 10, u"Invalid grid line width."); break;
    // The text goes into the cell map at the current cell, which is also where OnGet reads it.
    case kGridText: m_owner->SetText(m_owner->Row(), m_owner->Col(), VariantText(value)); break;
    default: break;
    }
}

void GridDispatch::OnPutDone(DISPID id, const std::vector<LONG>&)
{
    if (!m_owner)
        return;
    if (id == kGridRows || id == kGridCols) {
        // Drops the cut-off texts now, so they do not reappear if the grid grows again.
        m_owner->Trim();
        // the current cell and the selection stay inside
        const SHORT lastRow = static_cast<SHORT>(m_owner->Rows() - 1),
                    lastCol = static_cast<SHORT>(m_owner->Cols() - 1);
        // Going from 10 rows to 4 moves a current row of 7 to 3. With no rows left lastRow is -1,
        // and the value becomes 0.
        for (DISPID r : {kGridRow, kGridSelStartRow, kGridSelEndRow, kGridTopRow})
            if (LongValue(r) > lastRow)
                Store(r, COleVariant(std::max<SHORT>(lastRow, 0)));
        for (DISPID c : {kGridCol, kGridSelStartCol, kGridSelEndCol, kGridLeftCol})
            if (LongValue(c) > lastCol)
                Store(c, COleVariant(std::max<SHORT>(lastCol, 0)));
    }
    if (id == kGridFixedRows || id == kGridFixedCols) {
        // scrolled back to the first movable row or column; current cell and selection below the fixed ones
        const bool rows = id == kGridFixedRows;
        const SHORT fixed = rows ? m_owner->FixedRows() : m_owner->FixedCols();
        const SHORT count = rows ? m_owner->Rows() : m_owner->Cols();
        // With 2 of 5 rows fixed the first movable row is 2. With all 5 fixed there is none, and
        // the last row, 4, is used so that the value stays a valid index.
        const SHORT first = fixed < count ? fixed : static_cast<SHORT>(std::max(count - 1, 0));
        Store(rows ? kGridTopRow : kGridLeftCol, COleVariant(first));
        const DISPID rowIds[] = {kGridRow, kGridSelStartRow, kGridSelEndRow};
        const DISPID colIds[] = {kGridCol, kGridSelStartCol, kGridSelEndCol};
        // Raises only the values that lie in the fixed part; those further down keep their place.
        for (DISPID d : rows ? rowIds : colIds)
            if (LongValue(d) < first)
                Store(d, COleVariant(first));
    }
    if (id == kGridFontName || id == kGridFontSize)
        m_owner->SyncFontObject();
    m_owner->Update();
}

void GridDispatch::OnMethod(DISPID id, Args& args, COleVariant& result)
{
    if (!m_owner)
        ThrowControlError(1, CString(u"The grid is closed."));
    if (id == 29) { // AddItem(text, index): a row at the index (or at the end), tab-separated cells
        const SHORT rows = m_owner->Rows();
        // An index below 0 or past the end appends: with 4 rows, both -1 and 9 give 4.
        const LONG at = args[1].lVal < 0 || args[1].lVal > rows ? rows : args[1].lVal;
        Store(kGridRows, COleVariant(static_cast<SHORT>(rows + 1)));
        // Runs from the bottom up so that each row is read before it is overwritten: with 4 rows
        // and index 2, row 3 goes to 4, then 2 to 3.
        for (SHORT r = rows; r > at; --r)
            for (SHORT c = 0; c < m_owner->Cols(); ++c)
                m_owner->SetText(r, c, m_owner->Text(static_cast<SHORT>(r - 1), c));
        const QStringList parts = VariantText(args[0]).ToQString().split(QLatin1Char('\t'));
        // Columns without a part are emptied, which also clears the text that was in this row
        // before the move. Parts beyond the last column are dropped.
        for (SHORT c = 0; c < m_owner->Cols(); ++c)
            m_owner->SetText(static_cast<SHORT>(at), c, c < parts.size() ? CString::FromQString(parts[c]) : CString());
        result = COleVariant(static_cast<SHORT>(at));
    } else if (id == 30) { // RemoveItem(index)
        const SHORT rows = m_owner->Rows();
        const SHORT at = args[0].iVal;
        // Fixed rows cannot be removed, and unlike AddItem an index out of range is an error here.
        if (at < m_owner->FixedRows() || at >= rows)
            ThrowControlError(30009, CString(u"Invalid row value."));
        // Runs from the top down, again reading each row before it is overwritten. The last row
        // keeps its old text until the trimming below.
        for (SHORT r = at; r + 1 < rows; ++r)
            for (SHORT c = 0; c < m_owner->Cols(); ++c)
                m_owner->SetText(r, c, m_owner->Text(static_cast<SHORT>(r + 1), c));
        Store(kGridRows, COleVariant(static_cast<SHORT>(rows - 1)));
        // Called by hand to drop the leftover last row, pull current cell, selection and scroll
        // position back inside, and repaint.
        OnPutDone(kGridRows, {});
        result = COleVariant(static_cast<SHORT>(rows - 1));
    } else if (id == DISPID_REFRESH) {
        m_owner->Update();
    }
}

} // namespace

std::unique_ptr<OleControl> MakeGrid()
{
    return std::make_unique<Grid>();
}

} // namespace platform::activex
