// The sheet: its members through the wrapper's typed calls, the ranges' -1 forms, sheets,
// drawing objects, the clipboard, the workbook's block written, read back and refused when
// damaged, drawing into a device context, and a user's clicks and typing reaching the owner's
// event-sink map.

#include "ControlsTestKit.h"

#include <controls/SheetCtrl.h>
#include <platform/activex/Controls.h>
#include <platform/activex/SheetControl.h>
#include <platform/core/Memory.h>
#include <platform/dlg/dlg.h>
#include <platform/res/DialogTable.h>
#include <platform/gdi/CDC.h>
#include <platform/wnd/Bridge.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

using controls_test::Capture;
using controls_test::Thrown;

namespace {

// Keys as the window system delivers them: each to the widget that has the focus then.
void TypeIntoFocus(const QString& text)
{
    for (QChar c : text) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, c.toLatin1());
    }
}

enum : UINT {
    IDC_SHEET = 1200
};

class CSheetOwner : public CWnd {
public:
    struct Event {
        DISPID id;
        long row, col;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    std::vector<short> keysUp;
    void OnDblClick(long row, long col) { events.push_back({2, row, col}); }
    void OnChanged(long row, long col) { events.push_back({5, row, col}); }
    void OnTopRow() { events.push_back({9, 0, 0}); }
    void OnRightClick(long row, long col) { events.push_back({12, row, col}); }
    void OnColResized(long col, long width) { events.push_back({17, col, width}); }
    void OnKeyUp(short* key, short) { keysUp.push_back(*key); }
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CSheetOwner, CWnd)
    ON_EVENT(CSheetOwner, IDC_SHEET, 2, OnDblClick, VTS_I4 VTS_I4)
    ON_EVENT(CSheetOwner, IDC_SHEET, 5, OnChanged, VTS_I4 VTS_I4)
    ON_EVENT(CSheetOwner, IDC_SHEET, 9, OnTopRow, VTS_NONE)
    ON_EVENT(CSheetOwner, IDC_SHEET, 12, OnRightClick, VTS_I4 VTS_I4)
    ON_EVENT(CSheetOwner, IDC_SHEET, 17, OnColResized, VTS_I4 VTS_I4)
    ON_EVENT(CSheetOwner, IDC_SHEET, -604, OnKeyUp, VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

class SheetTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        AfxEnableControlContainer();
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, u"Entries", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 420, nullptr,
                                     nullptr));
        ASSERT_TRUE(m_sheet.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 620, 400), &m_owner, IDC_SHEET));
        platform::test::PumpUntilIdle();
    }
    void TearDown() override
    {
        platform::activex::SetSheetFontChooser({});
        m_owner.DestroyWindow();
        AppFixture::TearDown();
    }
    // A point of a cell (row, column from 1) in screen coordinates, from the control's own answer.
    CPoint CellPoint(long row, long col)
    {
        long left = 0, top = 0, width = 0, height = 0, zoom = 0;
        m_sheet.GetRangeRect(row, col, row, col, &left, &top, &width, &height, &zoom);
        CClientDC dc(&m_sheet);
        const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
        CPoint pt((left + width / 2) * dpi / 1440, (top + height / 2) * dpi / 1440);
        m_sheet.ClientToScreen(&pt);
        return pt;
    }
    QAbstractScrollArea* View()
    {
        return platform::detail::WidgetOf(m_sheet.GetSafeHwnd())->findChild<QAbstractScrollArea*>();
    }
    // A left-button drag on the cells' area (its own coordinates), through a few moves.
    void DragOnCells(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        QWidget* viewport = View()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, keys, from);
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = QPointF(from) + QPointF(to - from) * step / 4.0;
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, keys);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, keys, to);
        platform::test::PumpUntilIdle();
    }
    // A point of the cells' area at cell units (column, row from 1) on a sheet of default sizes
    // at 96 pixels to the inch: headings 44 by 20, cells 80 by 20.
    static QPoint AtUnits(double col, double row)
    {
        return QPoint(44 + static_cast<int>((col - 1) * 80), 20 + static_cast<int>((row - 1) * 20));
    }
    std::array<float, 4> Pos(long object)
    {
        std::array<float, 4> v{};
        m_sheet.GetObjectPos(object, &v[0], &v[1], &v[2], &v[3]);
        return v;
    }
    std::vector<long> SelectedObjects()
    {
        std::vector<long> ids;
        for (short i = 0;; ++i) {
            long id = 0;
            m_sheet.GetSelectedObject(i, &id);
            if (!id)
                return ids;
            ids.push_back(id);
        }
    }
    // The pixels of the sheet's window inside a rectangle of the cells' area that are dark.
    int DarkIn(const QImage& shot, QRect area)
    {
        area.translate(View()->viewport()->mapTo(View()->parentWidget(), QPoint(0, 0)));
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += shot.valid(x, y) && QColor(shot.pixel(x, y)).lightness() < 100;
        return dark;
    }
    QColor ShownAt(const QImage& shot, QPoint cellsPoint)
    {
        return QColor(shot.pixel(cellsPoint + View()->viewport()->mapTo(View()->parentWidget(), QPoint(0, 0))));
    }
    // Cells, headings, sizes, objects and a selection on two sheets.
    void Fill()
    {
        m_sheet.SetColHeading(1, u"Name");
        m_sheet.SetColHeading(2, u"Weight");
        m_sheet.SetCellText(1, 1, u"Spanner");
        m_sheet.SetCellNumber(1, 2, 0.25);
        m_sheet.SetCellText(2, 1, u"Ünïcode ★");
        m_sheet.SetCellNumber(2, 2, -1e300);
        m_sheet.SetCellText(16000, 50, u"far");
        m_sheet.Method226(2, 1, 2400, 0);
        long object = 0;
        m_sheet.AddObject(1.5f, 1.25f, 3.0f, 4.5f, &object, 2, 7, 300, 36);
        m_sheet.SetObjectName(object, u"FRAME");
        m_sheet.SetSelection(2, 1, 3, 2);
        m_sheet.InsertSheets(2, 1);
        m_sheet.SetSheetName(1, u"Tools");
        m_sheet.SetSheetName(2, u"Second");
        m_sheet.SetCurrentSheet(2);
        m_sheet.SetCellText(5, 5, u"on the second");
        m_sheet.SetFont(u"DejaVu Serif", 11);
    }

    CSheetOwner m_owner;
    CSheetCtrl m_sheet;
};

TEST_F(SheetTest, CellsHeadingsAndUsedArea)
{
    // an empty sheet: empty strings, type 0, no used area
    EXPECT_TRUE(m_sheet.GetCellText(3, 3).IsEmpty());
    EXPECT_EQ(m_sheet.GetCellType(3, 3), 0);
    EXPECT_EQ(m_sheet.GetLastRow(), 0);
    EXPECT_EQ(m_sheet.GetLastCol(), 0);
    EXPECT_TRUE(m_sheet.GetProperty272String(1).IsEmpty());

    struct Case {
        long row, col;
        const char16_t* text; // null: a number
        double number;
        short type;
        const char16_t* reads;
    };
    const Case cases[] = {
        {1, 1, u"Spanner", 0, 1, u"Spanner"}, {1, 3, nullptr, 2.5, 2, u"2.5"},
        {4, 2, nullptr, 0, 2, u"0"},          {2, 7, u"", 0, 0, u""},
        {16000, 50, u"far", 0, 1, u"far"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        if (c.text)
            m_sheet.SetCellText(c.row, c.col, c.text);
        else
            m_sheet.SetCellNumber(c.row, c.col, c.number);
        EXPECT_EQ(m_sheet.GetCellType(c.row, c.col), c.type);
        EXPECT_EQ(m_sheet.GetCellText(c.row, c.col), CString(c.reads));
        EXPECT_EQ(m_sheet.GetProperty279Double(c.row, c.col), c.text ? 0.0 : c.number);
    }
    EXPECT_EQ(m_sheet.GetLastRow(), 16000);
    EXPECT_EQ(m_sheet.GetLastCol(), 50);
    EXPECT_EQ(m_sheet.GetLastColInRow(1), 3);
    EXPECT_EQ(m_sheet.GetLastColInRow(3), 0);
    m_sheet.SetColHeading(26, u"Z");
    EXPECT_EQ(m_sheet.GetProperty272String(26), CString(u"Z"));

    // rows and columns count from 1: 0 and beyond the sheet are refused
    for (auto [row, col] : {std::pair{0L, 1L}, {1L, 0L}, {1048577L, 1L}, {1L, 16385L}}) {
        const Thrown t = Capture([&, row = row, col = col] { m_sheet.SetCellText(row, col, u"x"); });
        EXPECT_EQ(t.kind, Thrown::kDispatch) << row << "," << col;
    }
}

TEST_F(SheetTest, PropertiesAsTheHostUsesThem)
{
    // BOOL puts reach the control as -1 and read back as TRUE
    m_sheet.SetProperty110Bool(2);
    EXPECT_EQ(m_sheet.GetProperty110Bool(), TRUE);
    VARIANT raw;
    VariantInit(&raw);
    m_sheet.InvokeHelper(110, DISPATCH_PROPERTYGET, VT_VARIANT, &raw, VTS_NONE);
    EXPECT_EQ(raw.vt, VT_BOOL);
    EXPECT_EQ(raw.boolVal, VARIANT_TRUE);
    m_sheet.SetProperty110Bool(FALSE);
    EXPECT_EQ(m_sheet.GetProperty110Bool(), FALSE);

    // the host's initialisation, as set-only members
    m_sheet.SetProperty1Bool(FALSE);
    m_sheet.SetProperty6Short(1);
    m_sheet.SetProperty21Bool(TRUE);
    m_sheet.SetProperty81String(u"StoreDesk");
    EXPECT_EQ(m_sheet.GetProperty81String(), CString(u"StoreDesk"));
    m_sheet.SetProperty81String(u"");
    EXPECT_TRUE(m_sheet.GetProperty81String().IsEmpty());

    // the mode value: a command's value, then 0 again; values that are no tool are refused
    m_sheet.SetProperty90Short(0);
    EXPECT_EQ(m_sheet.GetProperty90Short(), 0);
    m_sheet.SetProperty90Short(m_sheet.GetProperty90Short() == 3 ? 0 : 3);
    EXPECT_EQ(m_sheet.GetProperty90Short(), 3);
    m_sheet.SetProperty90Short(m_sheet.GetProperty90Short() == 3 ? 0 : 3);
    EXPECT_EQ(m_sheet.GetProperty90Short(), 0);
    EXPECT_EQ(Capture([&] { m_sheet.SetProperty90Short(6); }).kind, Thrown::kDispatch);

    // the changed flag follows every change made through a method or a cell
    m_sheet.SetModified(FALSE);
    m_sheet.SetCellText(1, 1, u"a");
    EXPECT_TRUE(m_sheet.GetModified());
    m_sheet.SetModified(FALSE);
    m_sheet.Method153(); // bold: nothing selected holds a cell, still a command that ran
    m_sheet.SetSelection(1, 1, 1, 1);
    m_sheet.SetModified(FALSE);
    m_sheet.Method153();
    EXPECT_TRUE(m_sheet.GetModified());

    // current cell and first visible row and column
    m_sheet.SetTopRow(40);
    m_sheet.SetLeftCol(3);
    EXPECT_EQ(m_sheet.GetTopRow(), 40);
    EXPECT_EQ(m_sheet.GetProperty17Long(), 3);
    m_sheet.SetSelection(7, 4, 7, 4);
    EXPECT_EQ(m_sheet.GetRow(), 7);
    EXPECT_EQ(m_sheet.GetCol(), 4);

    // read-only members refuse a put; a dispid the control has not gives the OLE exception
    for (DISPID id : {87, 88, 93, 105}) {
        const Thrown t =
            Capture([&] { m_sheet.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, 5L); });
        EXPECT_EQ(t.kind, Thrown::kDispatch) << id;
    }
    EXPECT_EQ(Capture([&] { m_sheet.GetProperty(300, VT_I4, &raw); }).sc, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Capture([&] { m_sheet.InvokeHelper(281, DISPATCH_PROPERTYGET, VT_BSTR, &raw, VTS_I4, 1L); }).sc,
              DISP_E_BADPARAMCOUNT);
}

TEST_F(SheetTest, EveryMethodExistsWithItsArity)
{
    // each method of 113 to 271 answers: with no argument it runs (when it takes none) or
    // refuses the count, never "no such member"
    const std::set<DISPID> takesNone = {-552, -550, 113, 123, 128, 129, 130, 131, 133, 134, 137, 142, 143, 144,
                                        145,  148,  149, 150, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161,
                                        162,  163,  164, 165, 166, 167, 168, 175, 176, 177, 179, 183, 189, 192,
                                        194,  200,  204, 206, 208, 210, 222, 224, 229, 231, 234, 235, 236, 238,
                                        239,  245,  246, 251, 255, 257, 260, 261, 264, 269, 271};
    platform::activex::SetSheetFontChooser([](QFont&, QWidget*) { return false; });
    m_sheet.SetSelection(1, 1, 1, 1);
    int ran = 0;
    for (DISPID id = 113; id <= 271; ++id) {
        VARIANT r;
        VariantInit(&r);
        const Thrown t = Capture([&] { m_sheet.InvokeHelper(id, DISPATCH_METHOD, VT_VARIANT, &r, VTS_NONE); });
        VariantClear(&r);
        if (takesNone.count(id)) {
            EXPECT_EQ(t.kind, Thrown::kNone) << id;
            ++ran;
        } else {
            EXPECT_EQ(t.sc, DISP_E_BADPARAMCOUNT) << id;
        }
    }
    EXPECT_EQ(ran, 65);
    // and the unused ones by their own signatures
    m_sheet.Method197(1, 0.5f, 1.5f, 2.5f, 3.5f);
    EXPECT_TRUE(m_sheet.Method258(4).IsEmpty());
    EXPECT_EQ(m_sheet.Method239(), 0);
    m_sheet.AboutBox();
    m_sheet.Refresh();
}

TEST_F(SheetTest, RangesClearDeleteAndInsert)
{
    for (long r = 1; r <= 3; ++r)
        for (long c = 1; c <= 4; ++c)
            m_sheet.SetCellNumber(r, c, r * 10 + c);
    for (long c = 1; c <= 4; ++c)
        m_sheet.SetColHeading(c, CString::FromQString(QString(QChar(char16_t(u'A' + c - 1)))));

    // whole columns: first row -1, last row 1
    m_sheet.ClearRange(-1, 2, 1, 3, 3);
    EXPECT_EQ(m_sheet.GetCellType(2, 2), 0);
    EXPECT_EQ(m_sheet.GetCellType(3, 3), 0);
    EXPECT_EQ(m_sheet.GetProperty279Double(3, 4), 34.0);
    EXPECT_EQ(m_sheet.GetProperty279Double(1, 1), 11.0);

    // a plain range, from a row to row 16000
    m_sheet.ClearRange(2, 1, 16000, 4, 1);
    EXPECT_EQ(m_sheet.GetLastRow(), 1);

    // deleting entry columns shifts the later ones left, headings with them
    m_sheet.DeleteRange(-1, 2, 1, 3, 4);
    EXPECT_EQ(m_sheet.GetProperty279Double(1, 2), 14.0);
    EXPECT_EQ(m_sheet.GetProperty272String(2), CString(u"D"));
    EXPECT_EQ(m_sheet.GetLastCol(), 2);
    // inserting them back moves them right
    m_sheet.InsertRange(-1, 2, 1, 3, 4);
    EXPECT_EQ(m_sheet.GetProperty279Double(1, 4), 14.0);
    EXPECT_EQ(m_sheet.GetCellType(1, 2), 0);
    EXPECT_TRUE(m_sheet.GetProperty272String(2).IsEmpty());

    // the whole sheet: all four -1
    m_sheet.ClearRange(-1, -1, -1, -1, 1);
    EXPECT_EQ(m_sheet.GetLastRow(), 0);
    EXPECT_EQ(m_sheet.GetLastCol(), 0);

    // ranges that are none
    for (auto r : {std::array{0L, 1L, 1L, 1L}, {2L, 1L, 1L, 1L}, {1L, 3L, 1L, 2L}, {-1L, 1L, 5L, 1L}})
        EXPECT_EQ(Capture([&] { m_sheet.ClearRange(r[0], r[1], r[2], r[3], 1); }).kind, Thrown::kDispatch);
    EXPECT_EQ(Capture([&] { m_sheet.ClearRange(1, 1, 1, 1, 9); }).kind, Thrown::kDispatch);
}

TEST_F(SheetTest, SelectionClipboardAndSheets)
{
    EXPECT_EQ(m_sheet.GetSheetCount(), 1);
    m_sheet.SetCellText(1, 1, u"head");
    m_sheet.SetCellNumber(2, 1, 7);
    m_sheet.SetCellText(3, 2, u"x");
    // the host's sheet copy: the whole sheet, a new sheet, paste at (1, 1)
    m_sheet.SetSelection(-1, -1, 1, 1);
    EXPECT_EQ(m_sheet.GetSelectionCount(), 1);
    long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    m_sheet.GetSelection(0, &r1, &c1, &r2, &c2);
    EXPECT_EQ((std::array{r1, c1, r2, c2}), (std::array{-1L, -1L, 1L, 1L}));
    m_sheet.EditCopy();
    m_sheet.InsertSheets(1, 1);
    EXPECT_EQ(m_sheet.GetSheetCount(), 2);
    EXPECT_EQ(m_sheet.GetCurrentSheet(), 2); // the current sheet moved behind the new one
    m_sheet.SetCurrentSheet(1);
    EXPECT_EQ(m_sheet.GetLastRow(), 0);
    m_sheet.SetSelection(1, 1, 1, 1);
    m_sheet.EditPaste();
    EXPECT_EQ(m_sheet.GetCellText(1, 1), CString(u"head"));
    EXPECT_EQ(m_sheet.GetCellType(2, 1), 2);
    EXPECT_EQ(m_sheet.GetCellText(3, 2), CString(u"x"));

    // selected cells cleared
    m_sheet.SetSelection(2, 1, 3, 2);
    m_sheet.ClearSelection(1);
    EXPECT_EQ(m_sheet.GetLastRow(), 1);
    EXPECT_EQ(Capture([&] { m_sheet.GetSelection(1, &r1, &c1, &r2, &c2); }).kind, Thrown::kDispatch);

    // the reset: every sheet but one goes
    m_sheet.InsertSheets(1, 2);
    EXPECT_EQ(m_sheet.GetSheetCount(), 4);
    m_sheet.DeleteSheets(1, m_sheet.GetSheetCount() - 1);
    EXPECT_EQ(m_sheet.GetSheetCount(), 1);
    EXPECT_EQ(m_sheet.GetCurrentSheet(), 1);
    EXPECT_EQ(Capture([&] { m_sheet.DeleteSheets(1, 1); }).kind, Thrown::kDispatch); // the last one stays
    EXPECT_EQ(Capture([&] { m_sheet.SetCurrentSheet(2); }).kind, Thrown::kDispatch);
    EXPECT_EQ(Capture([&] { m_sheet.SetSheetName(2, u"none"); }).kind, Thrown::kDispatch);

    // fonts: set in points, read in twentieths of a point
    m_sheet.SetFont(u"DejaVu Sans Mono", 12);
    BSTR face = nullptr;
    short size = 0;
    m_sheet.GetFont(&face, &size);
    EXPECT_EQ(CString(face), CString(u"DejaVu Sans Mono"));
    EXPECT_EQ(size, 240);
    SysFreeString(face);
    platform::activex::SetSheetFontChooser([](QFont& f, QWidget*) {
        f.setFamily(QStringLiteral("DejaVu Serif"));
        f.setPointSizeF(9.5);
        return true;
    });
    m_sheet.ShowFontDialog();
    face = nullptr;
    m_sheet.GetFont(&face, &size);
    EXPECT_EQ(CString(face), CString(u"DejaVu Serif"));
    EXPECT_EQ(size, 190);
    SysFreeString(face);
}

TEST_F(SheetTest, DrawingObjects)
{
    EXPECT_EQ(m_sheet.GetFirstObject(), 0);
    long id = -1;
    m_sheet.GetSelectedObject(0, &id);
    EXPECT_EQ(id, 0); // none selected
    EXPECT_EQ(m_sheet.HasObjectSelection(), 0);

    long a = 0, b = 0, c = 0;
    m_sheet.AddObject(1, 1, 2, 2, &a, 2, 7, 300, 36);
    m_sheet.AddObject(2.5f, 3, 4, 6.75f, &b, 3, 1, 0, 0);
    m_sheet.AddObject(5, 5, 6, 6, &c, 1, 1, 0, 0);
    EXPECT_TRUE(a && b && c && a != b && b != c);
    m_sheet.SetObjectName(a, u"ENTRY");
    EXPECT_EQ(m_sheet.GetObjectName(a), CString(u"ENTRY"));
    EXPECT_TRUE(m_sheet.GetObjectName(b).IsEmpty());

    // the walk over every object ends on 0
    std::vector<long> walk;
    for (long o = m_sheet.GetFirstObject(); o; o = m_sheet.GetNextObject(o))
        walk.push_back(o);
    EXPECT_EQ(walk, (std::vector<long>{a, b, c}));

    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    m_sheet.GetObjectPos(b, &x1, &y1, &x2, &y2);
    EXPECT_EQ((std::array{x1, y1, x2, y2}), (std::array{2.5f, 3.0f, 4.0f, 6.75f}));

    // selection of objects; the selected ones go to the back, then are deleted
    m_sheet.SelectObject(c);
    m_sheet.AddObjectToSelection(a);
    EXPECT_NE(m_sheet.HasObjectSelection(), 0);
    m_sheet.GetSelectedObject(1, &id);
    EXPECT_EQ(id, a);
    m_sheet.GetSelectedObject(2, &id);
    EXPECT_EQ(id, 0);
    m_sheet.Method183();
    EXPECT_EQ(m_sheet.GetFirstObject(), a);
    EXPECT_EQ(m_sheet.GetNextObject(a), c);
    m_sheet.DeleteSelection();
    EXPECT_EQ(m_sheet.GetFirstObject(), b);
    EXPECT_EQ(m_sheet.GetNextObject(b), 0);
    EXPECT_EQ(m_sheet.HasObjectSelection(), 0);

    // an id that names no object
    for (const std::function<void()>& call : std::vector<std::function<void()>>{
             [&] { m_sheet.GetObjectPos(a, &x1, &y1, &x2, &y2); }, [&] { m_sheet.GetNextObject(a); },
             [&] { m_sheet.SelectObject(a); }, [&] { m_sheet.GetObjectName(99); }})
        EXPECT_EQ(Capture(call).kind, Thrown::kDispatch);
}

// The workbook's block: all it holds comes back, and every damaged block is refused whole.
TEST_F(SheetTest, WorkbookRoundTrip)
{
    Fill();
    m_sheet.SetCurrentSheet(1);
    long h = 0;
    m_sheet.WriteToHandle(&h, 0);
    ASSERT_NE(h, 0);
    HGLOBAL block = UlongToHandle(static_cast<ULONG>(h));
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "SHWB\x02\x00", 6), 0);
    GlobalUnlock(block);

    // a second control reads it
    CSheetCtrl other;
    ASSERT_TRUE(other.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 100, 100), &m_owner, IDC_SHEET + 1));
    other.ReadFromHandle(h, 0);
    EXPECT_EQ(other.GetSheetCount(), 2);
    EXPECT_EQ(other.GetCurrentSheet(), 1);
    EXPECT_EQ(other.GetCellText(1, 1), CString(u"Spanner"));
    EXPECT_EQ(other.GetCellType(1, 2), 2);
    EXPECT_EQ(other.GetProperty279Double(1, 2), 0.25);
    EXPECT_EQ(other.GetCellText(2, 1), CString(u"Ünïcode ★"));
    EXPECT_EQ(other.GetProperty279Double(2, 2), -1e300);
    EXPECT_EQ(other.GetCellText(16000, 50), CString(u"far"));
    EXPECT_EQ(other.GetProperty272String(2), CString(u"Weight"));
    long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    other.GetSelection(0, &r1, &c1, &r2, &c2);
    EXPECT_EQ((std::array{r1, c1, r2, c2}), (std::array{2L, 1L, 3L, 2L}));
    const long object = other.GetFirstObject();
    EXPECT_EQ(other.GetObjectName(object), CString(u"FRAME"));
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    other.GetObjectPos(object, &x1, &y1, &x2, &y2);
    EXPECT_EQ((std::array{x1, y1, x2, y2}), (std::array{1.5f, 1.25f, 3.0f, 4.5f}));
    BSTR face = nullptr;
    short size = 0;
    other.GetFont(&face, &size);
    EXPECT_EQ(CString(face), CString(u"DejaVu Serif"));
    EXPECT_EQ(size, 220);
    SysFreeString(face);
    // the column width set with 226 shows in the range's rectangle
    long left = 0, top = 0, width = 0, height = 0, zoom = 0;
    other.GetRangeRect(1, 2, 1, 2, &left, &top, &width, &height, &zoom);
    EXPECT_EQ(width, 2400);
    EXPECT_EQ(zoom, 100);
    other.SetCurrentSheet(2);
    EXPECT_EQ(other.GetCellText(5, 5), CString(u"on the second"));
    EXPECT_EQ(other.GetFirstObject(), 0);

    // written again, the same bytes
    long h2 = 0;
    other.SetCurrentSheet(1);
    other.WriteToHandle(&h2, 0);
    EXPECT_EQ(GlobalSize(UlongToHandle(static_cast<ULONG>(h2))), GlobalSize(block));
    EXPECT_EQ(std::memcmp(GlobalLock(UlongToHandle(static_cast<ULONG>(h2))), GlobalLock(block), GlobalSize(block)), 0);
    GlobalUnlock(block);
    GlobalUnlock(UlongToHandle(static_cast<ULONG>(h2)));
    GlobalFree(UlongToHandle(static_cast<ULONG>(h2)));
    GlobalFree(block);
    other.DestroyWindow();
}

TEST_F(SheetTest, DamagedBlocksAreRefusedAndTheSheetStays)
{
    Fill();
    long h = 0;
    m_sheet.WriteToHandle(&h, 0);
    HGLOBAL block = UlongToHandle(static_cast<ULONG>(h));
    const size_t size = GlobalSize(block);
    std::vector<BYTE> good(size);
    std::memcpy(good.data(), GlobalLock(block), size);
    GlobalUnlock(block);
    GlobalFree(block);

    // what the sheet shows now must stay through every refusal
    m_sheet.SetCurrentSheet(1);
    m_sheet.SetCellText(9, 9, u"kept");
    auto readBytes = [&](const std::vector<BYTE>& bytes) {
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(bytes.size(), 1));
        if (!bytes.empty())
            std::memcpy(GlobalLock(g), bytes.data(), bytes.size());
        GlobalUnlock(g);
        const Thrown t = Capture([&] { m_sheet.ReadFromHandle(static_cast<long>(HandleToUlong(g)), 0); });
        GlobalFree(g);
        return t;
    };
    auto with = [&](size_t at, std::initializer_list<BYTE> patch) {
        std::vector<BYTE> b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    std::vector<BYTE> trailing = good;
    trailing.push_back(0);
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // the counts: after the header, the font face (1 + 12 bytes), its size, current sheet, next id
    const size_t sheetCount = 6 + 1 + 12 + 2 + 4 + 4;
    const std::vector<Case> cases = {
        {"empty", {}},
        {"foreign magic", with(0, {'S', 'H', 'W', 'X'})},
        {"version 3", with(4, {3, 0})},
        {"version 0", with(4, {0, 0})},
        {"no sheets", with(sheetCount, {0, 0, 0, 0})},
        {"a sheet count beyond the bytes", with(sheetCount, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"a negative sheet count", with(sheetCount, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"a current sheet beyond the count", with(sheetCount - 8, {9, 0, 0, 0})},
        {"a byte after the end", trailing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Thrown t = readBytes(c.bytes);
        EXPECT_EQ(t.kind, Thrown::kDispatch);
        EXPECT_FALSE(t.description.IsEmpty());
    }
    // every prefix of a good block is refused
    for (size_t n = 0; n < good.size(); ++n)
        ASSERT_EQ(readBytes(std::vector<BYTE>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))).kind,
                  Thrown::kDispatch)
            << n;
    EXPECT_EQ(Capture([&] { m_sheet.ReadFromHandle(0, 0); }).kind, Thrown::kDispatch);
    EXPECT_EQ(Capture([&] { m_sheet.ReadFromHandle(0x7FFFFFF0, 0); }).kind, Thrown::kDispatch);
    EXPECT_EQ(m_sheet.GetCellText(9, 9), CString(u"kept"));
    EXPECT_EQ(m_sheet.GetSheetCount(), 2);
    // and the good block still reads
    EXPECT_EQ(readBytes(good).kind, Thrown::kNone);
    m_sheet.SetCurrentSheet(1);
    EXPECT_EQ(m_sheet.GetCellText(1, 1), CString(u"Spanner"));

    // a block of the first version (its objects had no group) reads: without objects the
    // versions' bytes differ only in the version
    m_sheet.DeleteSheets(2, 1);
    m_sheet.SelectObject(0);
    for (long o = m_sheet.GetFirstObject(); o; o = m_sheet.GetFirstObject()) {
        m_sheet.SelectObject(o);
        m_sheet.DeleteSelection();
    }
    m_sheet.SetCellText(3, 3, u"first version");
    m_sheet.WriteToHandle(&h, 0);
    block = UlongToHandle(static_cast<ULONG>(h));
    std::vector<BYTE> first(GlobalSize(block));
    std::memcpy(first.data(), GlobalLock(block), first.size());
    GlobalUnlock(block);
    GlobalFree(block);
    first[4] = 1;
    m_sheet.SetCellText(3, 3, u"");
    EXPECT_EQ(readBytes(first).kind, Thrown::kNone);
    EXPECT_EQ(m_sheet.GetCellText(3, 3), CString(u"first version"));
}

TEST_F(SheetTest, DrawsARangeIntoADeviceContext)
{
    Fill();
    m_sheet.SetCurrentSheet(1);
    m_sheet.SetProperty36Bool(TRUE);
    m_sheet.SetProperty60Bool(TRUE);
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    CDC dc;
    ASSERT_TRUE(dc.CreateImageDC(&image));
    m_sheet.DrawRangeToDC(static_cast<long>(HandleToUlong(dc.GetSafeHdc())), 0, 0, 400, 200, 1, 1, 4, 3, 1, 1, 0, 0);
    dc.FlushDevice();
    // white paper with grid lines and dark text where the first cell is, after the headings
    EXPECT_EQ(QColor(image.pixel(399, 199)).lightness() > 200, true);
    int dark = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 50; x < 200; ++x)
            dark += QColor(image.pixel(x, y)).lightness() < 100;
    EXPECT_GT(dark, 20);
    controls_test::SavePicture(image, QStringLiteral("sheet-drawn"));
    // the headings (36): a grey band above and left, the rows' numbers in it; none when off
    for (BOOL headings : {TRUE, FALSE}) {
        SCOPED_TRACE(headings);
        m_sheet.SetProperty36Bool(headings);
        image.fill(Qt::black);
        m_sheet.DrawRangeToDC(static_cast<long>(HandleToUlong(dc.GetSafeHdc())), 0, 0, 400, 200, 1, 1, 4, 3, 1, 1, 0,
                              0);
        dc.FlushDevice();
        EXPECT_EQ(QColor(image.pixel(5, 5)) == QColor(0xEE, 0xEE, 0xEE), bool(headings));
        EXPECT_EQ(QColor(image.pixel(5, 195)) == QColor(0xEE, 0xEE, 0xEE), bool(headings));
        int numbers = 0; // row 4's number, in the heading column's last row
        for (int y = 162; y < 198; ++y)
            for (int x = 2; x < 46; ++x)
                numbers += QColor(image.pixel(x, y)).lightness() < 100;
        EXPECT_EQ(numbers > 5, bool(headings));
    }
    EXPECT_EQ(Capture([&] { m_sheet.DrawRangeToDC(12345, 0, 0, 10, 10, 1, 1, 1, 1, 1, 1, 0, 0); }).kind,
              Thrown::kDispatch);
    // a million rows is no picture: refused, not drawn for minutes
    EXPECT_EQ(Capture([&] {
                  m_sheet.DrawRangeToDC(static_cast<long>(HandleToUlong(dc.GetSafeHdc())), 0, 0, 400, 200, -1, 1, 1, 1,
                                        1, 1, 0, 0);
              }).kind,
              Thrown::kDispatch);
}

// The user's road: click a cell, type a value and Enter, double-click, right-click, scroll;
// each reaches the owner's event-sink map and shows on the screen.
TEST_F(SheetTest, UserInputReachesTheOwnersSinkMap)
{
    m_sheet.SetProperty67Bool(TRUE);
    m_sheet.SetColHeading(1, u"Name");
    long object = 0;
    m_sheet.AddObject(4, 2, 5.5f, 4, &object, 2, 1, 0, 0);
    m_sheet.SetObjectName(object, u"NOTE");
    platform::test::PumpUntilIdle();

    platform::test::ClickAt(CellPoint(2, 2));
    EXPECT_EQ(m_sheet.GetRow(), 2);
    EXPECT_EQ(m_sheet.GetCol(), 2);
    TypeIntoFocus(QStringLiteral("42"));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), QStringLiteral("SheetEditor"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(m_sheet.GetCellType(2, 2), 2);
    EXPECT_EQ(m_sheet.GetProperty279Double(2, 2), 42.0);
    EXPECT_EQ(m_sheet.GetRow(), 3); // Enter moves down
    ASSERT_FALSE(m_owner.events.empty());
    EXPECT_EQ(m_owner.events.back(), (CSheetOwner::Event{5, 2, 2}));
    EXPECT_FALSE(m_owner.keysUp.empty()); // the key releases before the editor opened

    m_owner.events.clear();
    platform::test::ClickAt(CellPoint(1, 1), 0, true);
    platform::test::DoubleClickAt(CellPoint(3, 1));
    TypeIntoFocus(QStringLiteral("bolt"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(m_sheet.GetCellText(3, 1), CString(u"bolt"));
    EXPECT_EQ(m_sheet.GetCellType(3, 1), 1);
    const std::vector<CSheetOwner::Event> expected = {{12, 1, 1}, {2, 3, 1}, {5, 3, 1}};
    EXPECT_EQ(m_owner.events, expected);

    // paging down scrolls: the top row changes and the owner hears it
    m_owner.events.clear();
    QWidget* view = QApplication::focusWidget();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_GT(m_sheet.GetTopRow(), 1);
    ASSERT_FALSE(m_owner.events.empty());
    EXPECT_EQ(m_owner.events.back().id, 9);
    m_sheet.SetTopRow(1);
    m_sheet.SetSelection(2, 1, 3, 2);
    platform::test::PumpUntilIdle();
    const QImage shot = platform::test::Grab(&m_sheet);
    controls_test::SavePicture(shot, QStringLiteral("sheet"));
    // the typed number is on the screen: dark pixels inside cell (2, 2)
    long left = 0, top = 0, width = 0, height = 0, zoom = 0;
    m_sheet.GetRangeRect(2, 2, 2, 2, &left, &top, &width, &height, &zoom);
    const double px = shot.width() / 620.0 * 96 / 1440;
    int dark = 0;
    for (int y = int(top * px) + 2; y < int((top + height) * px) - 2; ++y)
        for (int x = int(left * px) + 2; x < int((left + width) * px) - 2; ++x)
            dark += QColor(shot.pixel(x, y)).lightness() < 100;
    EXPECT_GT(dark, 5);
}

// A column heading's right edge dragged with the mouse, when the host allows resizing.
TEST_F(SheetTest, DraggingAHeadingEdgeResizesTheColumn)
{
    platform::test::PumpUntilIdle();
    auto* view = platform::detail::WidgetOf(m_sheet.GetSafeHwnd())->findChild<QAbstractScrollArea*>();
    ASSERT_NE(view, nullptr);
    QWidget* viewport = view->viewport();
    long left = 0, top = 0, width = 0, height = 0, zoom = 0;
    m_sheet.GetRangeRect(1, 1, 1, 1, &left, &top, &width, &height, &zoom);
    // GetRangeRect answers from the window's client origin; the press goes to the cells' area
    const int edge = (left + width) * 96 / 1440 - viewport->mapTo(view->parentWidget(), QPoint(0, 0)).x();
    auto drag = [&] {
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(edge, 8));
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + 40, 8), viewport->mapToGlobal(QPointF(edge + 40, 8)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(edge + 40, 8));
    };
    drag(); // resizing is off: the press only selects nothing on the heading
    m_sheet.GetRangeRect(1, 1, 1, 1, &left, &top, &width, &height, &zoom);
    EXPECT_EQ(width, 1200);
    m_sheet.SetProperty67Bool(TRUE);
    drag();
    m_sheet.GetRangeRect(1, 1, 1, 1, &left, &top, &width, &height, &zoom);
    EXPECT_EQ(width, 1800);
    EXPECT_EQ(m_owner.events, (std::vector<CSheetOwner::Event>{{17, 1, 1800}}));
    EXPECT_TRUE(m_sheet.GetModified());
}

// Method 194: the selected objects become one group, selected, kept and moved as one; the same
// command on a whole group takes it apart; a single object is no group.
TEST_F(SheetTest, GroupingObjects)
{
    long a = 0, b = 0, c = 0;
    m_sheet.AddObject(2, 2, 3, 4, &a, 2, 1, 0, 0);
    m_sheet.AddObject(4, 2, 5, 4, &b, 2, 1, 0, 0);
    m_sheet.AddObject(2, 6, 3, 8, &c, 3, 1, 0, 0);

    m_sheet.SelectObject(a);
    m_sheet.SetModified(FALSE);
    m_sheet.Method194(); // one loose object: nothing to group
    EXPECT_FALSE(m_sheet.GetModified());
    m_sheet.SelectObject(b);
    EXPECT_EQ(SelectedObjects(), (std::vector<long>{b}));

    m_sheet.SelectObject(a);
    m_sheet.AddObjectToSelection(b);
    m_sheet.Method194();
    EXPECT_TRUE(m_sheet.GetModified());
    // a member brings its group, through either call; others stay apart
    m_sheet.SelectObject(b);
    EXPECT_EQ(SelectedObjects(), (std::vector<long>{a, b}));
    m_sheet.SelectObject(c);
    EXPECT_EQ(SelectedObjects(), (std::vector<long>{c}));
    m_sheet.AddObjectToSelection(a);
    EXPECT_EQ(SelectedObjects(), (std::vector<long>{c, a, b}));

    // the group comes back from the workbook's block
    long h = 0;
    m_sheet.WriteToHandle(&h, 0);
    CSheetCtrl other;
    ASSERT_TRUE(other.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 100, 100), &m_owner, IDC_SHEET + 1));
    other.ReadFromHandle(h, 0);
    GlobalFree(UlongToHandle(static_cast<ULONG>(h)));
    other.SelectObject(a);
    long second = 0;
    other.GetSelectedObject(1, &second);
    EXPECT_EQ(second, b);
    other.DestroyWindow();

    // the whole group selected: the command ungroups it
    m_sheet.SelectObject(a);
    m_sheet.Method194();
    m_sheet.SelectObject(a);
    EXPECT_EQ(SelectedObjects(), (std::vector<long>{a}));
    // a group and a loose object: one new group of all three
    m_sheet.SelectObject(a);
    m_sheet.AddObjectToSelection(b);
    m_sheet.Method194();
    m_sheet.AddObjectToSelection(c);
    m_sheet.Method194();
    m_sheet.SelectObject(c);
    EXPECT_EQ(SelectedObjects(), (std::vector<long>{a, b, c}));
}

// A user moves and resizes drawing objects with the mouse: a press on an object selects it (its
// group with it) and drags it; the handles of a selected object drag its edges.
TEST_F(SheetTest, ObjectsMovedAndResizedWithTheMouse)
{
    long a = 0, b = 0, c = 0;
    m_sheet.AddObject(2, 2, 3, 4, &a, 2, 1, 0, 0);
    m_sheet.AddObject(5, 2, 6, 3, &b, 2, 1, 0, 0);
    m_sheet.AddObject(2, 8, 3, 9, &c, 2, 1, 0, 0);
    platform::test::PumpUntilIdle();
    ASSERT_NE(View(), nullptr);

    // moved by 40 pixels right and 30 down: half a column, one and a half rows
    m_sheet.SetModified(FALSE);
    DragOnCells(AtUnits(2.5, 3), AtUnits(2.5, 3) + QPoint(40, 30));
    EXPECT_EQ(SelectedObjects(), (std::vector<long>{a}));
    EXPECT_EQ(Pos(a), (std::array{2.5f, 3.5f, 3.5f, 5.5f}));
    EXPECT_EQ(Pos(b), (std::array{5.0f, 2.0f, 6.0f, 3.0f}));
    EXPECT_TRUE(m_sheet.GetModified());
    QImage shot = platform::test::Grab(&m_sheet);
    controls_test::SavePicture(shot, QStringLiteral("sheet-object-moved"));
    ASSERT_EQ(shot.width(), 620);
    EXPECT_EQ(ShownAt(shot, AtUnits(3.2, 5)), QColor(0xFF, 0xFF, 0xE0)); // the object's paper, where it went
    EXPECT_EQ(ShownAt(shot, AtUnits(2.2, 2.7)), QColor(Qt::white));      // and not where it was
    // its handles: the bottom-right one is drawn at the corner
    EXPECT_EQ(ShownAt(shot, AtUnits(3.5, 5.5) + QPoint(-3, -3)), QColor(0x20, 0x60, 0xC0));

    // the bottom-right handle dragged one column right and two rows down
    DragOnCells(AtUnits(3.5, 5.5), AtUnits(4.5, 7.5));
    EXPECT_EQ(Pos(a), (std::array{2.5f, 3.5f, 4.5f, 7.5f}));
    // dragged off the top left corner: it stops at the first cell
    DragOnCells(AtUnits(3.5, 5.5), AtUnits(3.5, 5.5) + QPoint(-400, -400));
    EXPECT_EQ(Pos(a), (std::array{1.0f, 1.0f, 3.0f, 5.0f}));
    // the left edge's handle dragged past the right edge stops short of it
    DragOnCells(AtUnits(1, 3), AtUnits(7, 3));
    const auto squeezed = Pos(a);
    EXPECT_EQ(squeezed[2], 3.0f);
    EXPECT_LT(squeezed[0], 3.0f);
    EXPECT_GT(squeezed[0], 2.9f);
    EXPECT_EQ(squeezed[1], 1.0f);

    // grouped objects go together; a Ctrl press adds to the selection without moving
    m_sheet.SelectObject(b);
    DragOnCells(AtUnits(2.5, 8.5), AtUnits(2.5, 8.5), Qt::ControlModifier);
    EXPECT_EQ(SelectedObjects(), (std::vector<long>{b, c}));
    m_sheet.Method194();
    m_sheet.SelectObject(0);
    DragOnCells(AtUnits(5.5, 2.5), AtUnits(5.5, 2.5) + QPoint(80, 20));
    EXPECT_EQ(SelectedObjects(), (std::vector<long>{b, c}));
    EXPECT_EQ(Pos(b), (std::array{6.0f, 3.0f, 7.0f, 4.0f}));
    EXPECT_EQ(Pos(c), (std::array{3.0f, 9.0f, 4.0f, 10.0f}));
}

// The options the host sets: each shows on the screen as the user meets it.
TEST_F(SheetTest, SelectionUnitWidensWhatTheUserSelects)
{
    struct Case {
        short unit;
        std::array<long, 4> range;
        bool rowShownSelected; // a cell of the rows picked, outside the columns clicked
    };
    const Case cases[] = {
        {0, {4, 3, 4, 3}, false},  // the current cell only: Shift adds nothing
        {1, {3, 2, 4, 3}, false},  // a range of cells
        {2, {3, -1, 4, 1}, true},  // whole rows
        {3, {-1, 2, 1, 3}, false}, // whole columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        m_sheet.SetProperty6Short(c.unit);
        platform::test::ClickAt(CellPoint(3, 2));
        platform::test::ClickAt(CellPoint(4, 3), MK_SHIFT);
        long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        m_sheet.GetSelection(0, &r1, &c1, &r2, &c2);
        EXPECT_EQ((std::array{r1, c1, r2, c2}), c.range);
        platform::test::PumpUntilIdle();
        const QImage shot = platform::test::Grab(&m_sheet);
        EXPECT_EQ(ShownAt(shot, AtUnits(5.5, 3.5)) == QColor(0xCC, 0xDD, 0xF4), c.rowShownSelected);
        EXPECT_EQ(ShownAt(shot, AtUnits(2.5, 9.5)) == QColor(0xCC, 0xDD, 0xF4), c.unit == 3);
    }
    EXPECT_EQ(Capture([&] { m_sheet.SetProperty6Short(4); }).kind, Thrown::kDispatch);
}

TEST_F(SheetTest, FormulaBarShowsAndEditsTheCurrentCell)
{
    m_sheet.SetCellText(1, 1, u"Spanner");
    long left = 0, top = 0, width = 0, height = 0, zoom = 0;
    m_sheet.GetRangeRect(1, 1, 1, 1, &left, &top, &width, &height, &zoom);
    const long topWithout = top;
    auto* bar = View()->findChild<QLineEdit*>(QStringLiteral("SheetFormulaBar"));
    auto* address = View()->findChild<QLabel*>(QStringLiteral("SheetAddress"));
    ASSERT_TRUE(bar && address);
    platform::test::PumpUntilIdle();
    EXPECT_FALSE(bar->isVisible()); // off by default

    m_sheet.SetProperty26Bool(TRUE);
    platform::test::PumpUntilIdle();
    ASSERT_TRUE(bar->isVisible());
    // the cells moved down below the bar, and the control's answer follows them
    m_sheet.GetRangeRect(1, 1, 1, 1, &left, &top, &width, &height, &zoom);
    EXPECT_EQ(top - topWithout, bar->height() * 1440 / 96);
    platform::test::ClickAt(CellPoint(1, 1));
    EXPECT_EQ(m_sheet.GetRow(), 1);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(bar->text(), QStringLiteral("Spanner"));
    EXPECT_EQ(address->text(), QStringLiteral("A1"));

    // typed into the bar and entered: the cell takes it and the owner hears it
    auto clickBar = [&](int x) { // at different points: two clicks at one point would be a double click
        const QPoint at = bar->mapToGlobal(QPoint(x, bar->height() / 2));
        platform::test::ClickAt(CPoint(at.x(), at.y()));
        ASSERT_EQ(QApplication::focusWidget(), bar);
    };
    clickBar(20);
    bar->selectAll();
    TypeIntoFocus(QStringLiteral("12.5"));
    QTest::keyClick(bar, Qt::Key_Return);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(QApplication::focusWidget(), View()); // back on the cells, no cell editor opened
    EXPECT_EQ(m_sheet.GetCellType(1, 1), 2);
    EXPECT_EQ(m_sheet.GetProperty279Double(1, 1), 12.5);
    EXPECT_EQ(m_owner.events, (std::vector<CSheetOwner::Event>{{5, 1, 1}}));
    // Escape drops the typing
    clickBar(60);
    TypeIntoFocus(QStringLiteral("9"));
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_EQ(bar->text(), QStringLiteral("12.5"));
    EXPECT_EQ(m_sheet.GetProperty279Double(1, 1), 12.5);
    // the bar follows the current cell: AA7
    m_sheet.SetSelection(7, 27, 7, 27);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(address->text(), QStringLiteral("AA7"));
    EXPECT_TRUE(bar->text().isEmpty());

    m_sheet.SetProperty26Bool(FALSE);
    platform::test::PumpUntilIdle();
    EXPECT_FALSE(bar->isVisible());
    m_sheet.GetRangeRect(1, 1, 1, 1, &left, &top, &width, &height, &zoom);
    EXPECT_EQ(top, topWithout);
}

TEST_F(SheetTest, TabStripShowsTheSheetsAndChoosesOne)
{
    m_sheet.SetCellText(2, 2, u"first");
    m_sheet.InsertSheets(2, 2);
    m_sheet.SetSheetName(1, u"Tools");
    m_sheet.SetSheetName(2, u"Parts list");
    m_sheet.SetCurrentSheet(2);
    m_sheet.SetCellText(2, 2, u"second");
    m_sheet.SetCurrentSheet(1);
    auto* tabs = View()->findChild<QTabBar*>(QStringLiteral("SheetTabs"));
    ASSERT_NE(tabs, nullptr);
    platform::test::PumpUntilIdle();
    EXPECT_FALSE(tabs->isVisible());

    m_sheet.SetProperty27Bool(TRUE);
    platform::test::PumpUntilIdle();
    ASSERT_TRUE(tabs->isVisible());
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Tools"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Parts list"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("3")); // no name: its number
    EXPECT_EQ(tabs->currentIndex(), 0);
    // the strip lies below the cells, inside the control
    const QRect strip(tabs->mapTo(View()->parentWidget(), QPoint(0, 0)), tabs->size());
    EXPECT_GE(strip.top(),
              View()->viewport()->mapTo(View()->parentWidget(), QPoint(0, 0)).y() + View()->viewport()->height());
    EXPECT_LE(strip.bottom(), 400);

    // a click on the second tab shows the second sheet
    const QImage before = platform::test::Grab(&m_sheet);
    QPoint tab = tabs->tabRect(1).center();
    CPoint screen(tabs->mapToGlobal(tab).x(), tabs->mapToGlobal(tab).y());
    platform::test::ClickAt(screen);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(m_sheet.GetCurrentSheet(), 2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(m_sheet.GetCellText(2, 2), CString(u"second"));
    const QImage after = platform::test::Grab(&m_sheet);
    controls_test::SavePicture(after, QStringLiteral("sheet-tabs"));
    const QRect cell(AtUnits(2, 2), QSize(80, 20));
    EXPECT_GT(DarkIn(after, cell), 5);
    EXPECT_GT(platform::test::ImageDiff(before.copy(cell.translated(View()->viewport()->pos())),
                                        after.copy(cell.translated(View()->viewport()->pos()))),
              5); // another text in the cell
    // names and sheets that change show on the strip
    m_sheet.SetSheetName(3, u"Spare");
    m_sheet.DeleteSheets(1, 1);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Spare"));
    EXPECT_EQ(tabs->currentIndex(), m_sheet.GetCurrentSheet() - 1);
}

TEST_F(SheetTest, DraggingARowHeadingEdgeResizesTheRow)
{
    platform::test::PumpUntilIdle();
    // the bottom edge of row 2's heading, 20 pixels further down
    const QPoint edge(20, 20 + 2 * 20);
    long left = 0, top = 0, width = 0, height = 0, zoom = 0;
    for (BOOL allowed : {FALSE, TRUE}) {
        SCOPED_TRACE(allowed);
        m_sheet.SetProperty72Bool(allowed);
        DragOnCells(edge, edge + QPoint(0, 20));
        m_sheet.GetRangeRect(2, 1, 2, 1, &left, &top, &width, &height, &zoom);
        EXPECT_EQ(height, allowed ? 600 : 300);
        m_sheet.GetRangeRect(1, 1, 1, 1, &left, &top, &width, &height, &zoom);
        EXPECT_EQ(height, 300);
    }
    EXPECT_TRUE(m_sheet.GetModified());
    // the next row starts lower on the screen: a click there picks row 3
    platform::test::ClickAt(CellPoint(3, 1));
    EXPECT_EQ(m_sheet.GetRow(), 3);
    const CPoint inRow2 = CellPoint(2, 1) + CPoint(0, 12); // where row 3 was before
    platform::test::ClickAt(inRow2);
    EXPECT_EQ(m_sheet.GetRow(), 2);
}

TEST_F(SheetTest, RedrawOffKeepsThePictureUntilItIsOn)
{
    m_sheet.SetCellText(2, 2, u"shown");
    platform::test::PumpUntilIdle();
    m_sheet.SetProperty74Bool(FALSE);
    m_sheet.SetCellText(4, 2, u"WWWWWWWW");
    m_sheet.SetCellText(2, 2, u"");
    platform::test::PumpUntilIdle();
    const QRect row2(AtUnits(2, 2), QSize(80, 20)), row4(AtUnits(2, 4), QSize(80, 20));
    QImage shot = platform::test::Grab(&m_sheet);
    EXPECT_GT(DarkIn(shot, row2.adjusted(2, 2, -2, -2)), 5); // still the old picture
    EXPECT_EQ(DarkIn(shot, row4.adjusted(2, 2, -2, -2)), 0);
    EXPECT_EQ(m_sheet.GetCellText(4, 2), CString(u"WWWWWWWW")); // the data changed all the same
    m_sheet.SetProperty74Bool(TRUE);
    platform::test::PumpUntilIdle();
    shot = platform::test::Grab(&m_sheet);
    EXPECT_EQ(DarkIn(shot, row2.adjusted(2, 2, -2, -2)), 0);
    EXPECT_GT(DarkIn(shot, row4.adjusted(2, 2, -2, -2)), 5);
}

// The zoom: the cells grow on the screen, GetRangeRect answers what is shown, and a click at
// its answer hits the cell.
TEST_F(SheetTest, ZoomShowsInGeometryAndClicks)
{
    m_sheet.SetCellText(3, 2, u"zoomed");
    long left = 0, top = 0, width = 0, height = 0, zoom = 0;
    m_sheet.GetRangeRect(3, 2, 3, 2, &left, &top, &width, &height, &zoom);
    const long left100 = left;
    const long top100 = top;
    EXPECT_EQ(zoom, 100);
    struct Case {
        short zoom;
        long width, height;
    };
    for (const Case& c : {Case{200, 2400, 600}, Case{50, 600, 150}, Case{100, 1200, 300}}) {
        SCOPED_TRACE(c.zoom);
        m_sheet.InvokeHelper(platform::activex::kSheetZoom, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, c.zoom);
        m_sheet.GetRangeRect(3, 2, 3, 2, &left, &top, &width, &height, &zoom);
        EXPECT_EQ(zoom, c.zoom);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // the headings keep their size; the cells before scale
        const long headingsLeft = left100 - 1200, headingsTop = top100 - 600;
        EXPECT_EQ(left - headingsLeft, 1200L * c.zoom / 100);
        EXPECT_EQ(top - headingsTop, 600L * c.zoom / 100);
        m_sheet.SetSelection(1, 1, 1, 1);
        platform::test::ClickAt(CellPoint(3, 2));
        EXPECT_EQ(m_sheet.GetRow(), 3);
        EXPECT_EQ(m_sheet.GetCol(), 2);
        platform::test::PumpUntilIdle();
        if (c.zoom < 100)
            continue; // too small a text to count on
        // the text is drawn inside the cell's shown rectangle
        const QImage shot = platform::test::Grab(&m_sheet);
        const QRect shown(left * 96 / 1440, top * 96 / 1440, width * 96 / 1440, height * 96 / 1440);
        int dark = 0;
        for (int y = shown.top() + 3; y < shown.bottom() - 3; ++y)
            for (int x = shown.left() + 3; x < shown.right() - 3; ++x)
                dark += QColor(shot.pixel(x, y)).lightness() < 100;
        EXPECT_GT(dark, 5);
    }
    // the user's Ctrl and wheel: 10 % a notch, within 10 and 400 %; the wheel alone scrolls
    auto wheel = [&](int notches, Qt::KeyboardModifiers keys) {
        QWidget* viewport = View()->viewport();
        const QPointF at(200, 100);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, keys,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
        platform::test::PumpUntilIdle();
        m_sheet.GetRangeRect(3, 2, 3, 2, &left, &top, &width, &height, &zoom);
    };
    wheel(3, Qt::ControlModifier);
    EXPECT_EQ(zoom, 130);
    EXPECT_EQ(width, 1560);
    wheel(-40, Qt::ControlModifier);
    EXPECT_EQ(zoom, 10);
    wheel(60, Qt::ControlModifier);
    EXPECT_EQ(zoom, 400);
    wheel(-30, Qt::ControlModifier);
    EXPECT_EQ(zoom, 100);
    EXPECT_EQ(m_sheet.GetTopRow(), 1);
    wheel(-2, {});
    EXPECT_EQ(zoom, 100);
    EXPECT_GT(m_sheet.GetTopRow(), 1);
    for (short bad : {short(9), short(401), short(0)})
        EXPECT_EQ(Capture([&] {
                      m_sheet.InvokeHelper(platform::activex::kSheetZoom, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr,
                                           VTS_I2, bad);
                  }).kind,
                  Thrown::kDispatch);
}

// A dialog whose template holds the sheet, attached to its wrapper member by DDX_Control.
class CSheetDialog : public CDialog {
public:
    static constexpr UINT IDD = 9420;
    CSheetDialog() : CDialog(IDD) {}
    CSheetCtrl m_sheet;
    std::vector<CSheetOwner::Event> events;
    void OnChanged(long row, long col) { events.push_back({5, row, col}); }
    DECLARE_EVENTSINK_MAP()

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_SHEET, m_sheet);
    }
};

BEGIN_EVENTSINK_MAP(CSheetDialog, CDialog)
    ON_EVENT(CSheetDialog, IDC_SHEET, 5, OnChanged, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

const platform::res::DlgItem kSheetDialog[] = {
    {platform::res::Ctl::ActiveX(platform::activex::kSheetClsid), IDC_SHEET, u"", 4, 4, 200, 120, WS_TABSTOP},
};

TEST_F(SheetTest, TemplateSheetDrivenThroughItsWrapper)
{
    PLATFORM_DIALOG(CSheetDialog::IDD, u"Sheet", DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 210, 130, kSheetDialog);
    CString typed;
    m_dialogs->OnModal(CSheetDialog::IDD, [&](CWnd* wnd) {
        auto* dlg = static_cast<CSheetDialog*>(wnd);
        dlg->m_sheet.SetCellText(1, 1, u"from the template");
        platform::test::PumpUntilIdle();
        platform::test::DoubleClickAt([&] {
            long left = 0, top = 0, width = 0, height = 0, zoom = 0;
            dlg->m_sheet.GetRangeRect(2, 1, 2, 1, &left, &top, &width, &height, &zoom);
            CPoint pt((left + width / 2) * 96 / 1440, (top + height / 2) * 96 / 1440);
            dlg->m_sheet.ClientToScreen(&pt);
            return pt;
        }());
        TypeIntoFocus(QStringLiteral("7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        typed = dlg->m_sheet.GetCellText(2, 1);
        dlg->EndDialog(IDOK);
    });
    CSheetDialog dlg;
    EXPECT_EQ(dlg.DoModal(), INT_PTR(IDOK));
    EXPECT_EQ(typed, CString(u"7"));
    EXPECT_EQ(dlg.events, (std::vector<CSheetOwner::Event>{{5, 2, 1}}));
}

} // namespace

// A wrapped text taller than its cell shows its first line whole from the cell's top, not the
// middle of two half lines.
TEST_F(SheetTest, AWrappedTextTallerThanItsCellShowsItsFirstLineWhole)
{
    m_sheet.SetCellText(1, 1, u"2024-01-01 00:01:00");
    m_sheet.Method227(1, 1, 1, 1, 1);
    m_sheet.SetCellText(1, 2, u"2024-01-01 00:01:00");
    platform::test::PumpUntilIdle();
    const QImage shot = platform::test::Grab(&m_sheet);
    const QPoint wrapped = AtUnits(1, 1), plain = AtUnits(2, 1);
    // the band just below the top edge: clear above the first line's glyphs when it starts at
    // the top; cut glyphs (ink up to the edge) when two lines are centred in one row
    EXPECT_EQ(DarkIn(shot, QRect(wrapped + QPoint(3, 1), QSize(74, 2))), 0);
    EXPECT_GT(DarkIn(shot, QRect(wrapped + QPoint(3, 1), QSize(74, 17))), 20) << "the first line is drawn";
    EXPECT_GT(DarkIn(shot, QRect(plain + QPoint(3, 1), QSize(74, 17))), 20) << "an unwrapped text stays one line";
}

// The key events name keys by their virtual-key codes, which the owners compare (Delete is 46,
// not Qt's code), letters and digits by their own codes.
TEST_F(SheetTest, KeyEventsCarryVirtualKeyCodes)
{
    platform::test::PumpUntilIdle();
    QWidget* cells = View()->viewport();
    cells->setFocus();
    const struct {
        Qt::Key key;
        short code;
    } cases[] = {{Qt::Key_Delete, VK_DELETE}, {Qt::Key_Home, VK_HOME}, {Qt::Key_F2, VK_F2}, {Qt::Key_A, 'A'}};
    for (const auto& c : cases) {
        m_owner.keysUp.clear();
        QTest::keyRelease(cells, c.key);
        ASSERT_EQ(m_owner.keysUp.size(), 1u) << c.code;
        EXPECT_EQ(m_owner.keysUp.back(), c.code);
    }
}
