// The grid: its members by dispid, the application font at two screen resolutions, clicks into
// the owner's sink map, and the attribute dialog's set-up drawn.

#include "ControlsTestKit.h"

#include <controls/ControlServices.h>
#include <controls/GridCtrl.h>
#include <platform/wnd/Bridge.h>

#include <gtest/gtest.h>

using controls_test::Capture;
using controls_test::Thrown;

namespace {

enum : UINT {
    IDC_GRID = 1642
};

// The application's side as the grid wrapper asks it: a pixel height and a face, converted
// at a given screen resolution exactly as the application converts (1440 units to the inch).
class FontServices : public CControlServices {
public:
    FontServices(int nPixelsPerInch, BOOL bHasFont) : m_nPerInch(nPixelsPerInch), m_bHasFont(bHasFont) {}
    BOOL GetFontFace(int& nSize, CString& strFace) override
    {
        ++asked;
        if (!m_bHasFont)
            return FALSE;
        nSize = 10;
        strFace = u"DejaVu Serif";
        return TRUE;
    }
    void UnitsFromPixels(CSize& sizeUnits, const CSize& sizePixels) override
    {
        sizeUnits.cx = static_cast<LONG>(static_cast<double>(sizePixels.cx) / m_nPerInch * 1440);
        sizeUnits.cy = static_cast<LONG>(static_cast<double>(sizePixels.cy) / m_nPerInch * 1440);
    }
    int asked = 0;

private:
    int m_nPerInch;
    BOOL m_bHasFont;
};

class CGridOwner : public CWnd {
public:
    std::vector<std::pair<short, short>> clicks; // the selection start as the handler sees it
    int doubleClicks = 0;
    CGridCtrl* grid = nullptr;
    void OnClick() { clicks.push_back({grid->GetSelStartRow(), grid->GetSelStartCol()}); }
    void OnDblClick() { ++doubleClicks; }
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CGridOwner, CWnd)
    ON_EVENT(CGridOwner, IDC_GRID, -600, OnClick, VTS_NONE)
    ON_EVENT(CGridOwner, IDC_GRID, -601, OnDblClick, VTS_NONE)
END_EVENTSINK_MAP()

class GridTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        AfxEnableControlContainer();
        m_owner.grid = &m_grid;
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, u"Attributes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 340, 200,
                                     nullptr, nullptr));
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        AppFixture::TearDown();
    }
    // A real click at a point of the grid's client area, delivered where the window system would.
    void ClickCell(CPoint pt, bool twice)
    {
        m_grid.ClientToScreen(&pt);
        if (twice)
            platform::test::DoubleClickAt(pt);
        else
            platform::test::ClickAt(pt);
    }
    void CreateGrid()
    {
        ASSERT_TRUE(m_grid.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 320, 180), &m_owner, IDC_GRID));
    }

    CGridOwner m_owner;
    CGridCtrl m_grid;
};

TEST_F(GridTest, MembersByDispid)
{
    CreateGrid();
    // the grid's own defaults
    EXPECT_EQ(m_grid.GetGridLineWidth(), 1);
    EXPECT_EQ(m_grid.GetRowHeight(0), 240);
    EXPECT_EQ(m_grid.GetColWidth(1), 960);
    EXPECT_TRUE(m_grid.GetText().IsEmpty()); // an empty cell reads as an empty CString

    m_grid.SetRows(5);
    m_grid.SetCols(2);
    m_grid.SetFixedRows(1);
    m_grid.SetFixedCols(0);
    struct Case {
        DISPID id;
        short value;
    };
    const Case shorts[] = {{12, 3}, {13, 1}, {17, 2}, {18, 4}, {19, 0}, {20, 1}, {23, 1}, {24, 0}, {33, 0}};
    for (const Case& c : shorts) {
        SCOPED_TRACE(c.id);
        if (c.id == 33) {
            m_grid.SetProperty33Short(1, 2);
            EXPECT_EQ(m_grid.GetProperty33Short(1), 2);
            continue;
        }
        m_grid.InvokeHelper(c.id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, c.value);
        short back = -1;
        m_grid.GetProperty(c.id, VT_I2, &back);
        EXPECT_EQ(back, c.value);
    }
    EXPECT_EQ(m_grid.GetSelStartRow(), 2);
    EXPECT_EQ(m_grid.GetTopRow(), 1);

    // Text is the current cell's
    m_grid.SetRow(2);
    m_grid.SetCol(1);
    m_grid.SetText(u"blue");
    m_grid.SetCol(0);
    EXPECT_TRUE(m_grid.GetText().IsEmpty());
    m_grid.SetCol(1);
    EXPECT_EQ(m_grid.GetText(), CString(u"blue"));
    m_grid.SetText(u"");
    EXPECT_TRUE(m_grid.GetText().IsEmpty());

    m_grid.SetRowHeight(3, 479);
    EXPECT_EQ(m_grid.GetRowHeight(3), 479);
    m_grid.SetColWidth(0, 2000);
    EXPECT_EQ(m_grid.GetColWidth(0), 2000);
    m_grid.SetBackColor(0xFFFF80);
    EXPECT_EQ(m_grid.GetBackColor(), 0xFFFF80);
    m_grid.SetProperty25Bool(2);
    EXPECT_EQ(m_grid.GetProperty25Bool(), TRUE);
    m_grid.SetProperty37Bool(1, TRUE);
    EXPECT_EQ(m_grid.GetProperty37Bool(1), TRUE);
    EXPECT_EQ(m_grid.GetProperty37Bool(2), FALSE);

    // AddItem and RemoveItem (29, 30): the row count comes back
    EXPECT_EQ(m_grid.Method29(u"x\ty", -1), 5);
    EXPECT_EQ(m_grid.GetProperty8Short(), 6);
    m_grid.SetRow(5);
    m_grid.SetCol(1);
    EXPECT_EQ(m_grid.GetText(), CString(u"y"));
    EXPECT_EQ(m_grid.Method30(5), 5);
    m_grid.AboutBox();
    m_grid.Refresh();

    // what the grid refuses reaches the caller as the dispatch exception; nothing changes
    const std::function<void()> refused[] = {
        [&] { m_grid.SetRow(6); },          [&] { m_grid.SetCol(-1); },        [&] { m_grid.SetRows(0); },
        [&] { m_grid.SetRowHeight(9, 1); }, [&] { m_grid.SetFontSize(0.0f); }, [&] { m_grid.Method30(0); },
        [&] { m_grid.SetFixedRows(7); },
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        const Thrown t = Capture(refused[i]);
        EXPECT_EQ(t.kind, Thrown::kDispatch);
        EXPECT_FALSE(t.description.IsEmpty());
    }
    EXPECT_EQ(m_grid.GetProperty8Short(), 5);
    EXPECT_EQ(Capture([&] { m_grid.InvokeHelper(8, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, u"x"); }).sc,
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Capture([&] { m_grid.InvokeHelper(31, DISPATCH_PROPERTYGET, VT_EMPTY, nullptr, nullptr); }).sc,
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Capture([&] { m_grid.InvokeHelper(41, DISPATCH_PROPERTYGET, VT_EMPTY, nullptr, nullptr); }).sc,
              DISP_E_MEMBERNOTFOUND);
    // fewer rows take the current row with them
    m_grid.SetRow(4);
    m_grid.SetRows(3);
    short row = -1;
    m_grid.GetProperty(12, VT_I2, &row);
    EXPECT_EQ(row, 2);
}

TEST_F(GridTest, TheApplicationFontIsAppliedInPointsAtEitherResolution)
{
    struct Case {
        int perInch;
        float points;
    };
    for (const Case c : {Case{96, 7.5f}, Case{144, 5.0f}}) { // 10 px at 96 and at 144 pixels per inch
        SCOPED_TRACE(c.perInch);
        FontServices services(c.perInch, TRUE);
        CreateGrid();
        EXPECT_EQ(services.asked, 1);
        EXPECT_FLOAT_EQ(m_grid.GetProperty3Float(), c.points);
        EXPECT_EQ(m_grid.GetProperty2String(), CString(u"DejaVu Serif"));
        CFontDispatch font = m_grid.GetFont(); // the font object shows the same font
        EXPECT_EQ(font.GetName(), CString(u"DejaVu Serif"));
        EXPECT_EQ(font.GetSize().int64, static_cast<int64_t>(c.points * 10000));
        font.SetBold(TRUE);
        EXPECT_TRUE(font.GetBold());
        font.SetSize(CY{120000});
        EXPECT_FLOAT_EQ(m_grid.GetProperty3Float(), 12.0f);
        m_grid.DestroyWindow();
    }
}

TEST_F(GridTest, WithoutAnApplicationFontOrAControlNothingIsApplied)
{
    {
        FontServices services(96, FALSE);
        CreateGrid();
        EXPECT_EQ(services.asked, 1);
        EXPECT_FLOAT_EQ(m_grid.GetProperty3Float(), 8.0f); // the control's own font
        EXPECT_EQ(m_grid.GetProperty2String(), CString(u"DejaVu Sans"));
        m_grid.DestroyWindow();
    }
    {
        FontServices services(96, TRUE);
        ASSERT_TRUE(platform::ControlRegistry::Unregister(CGridCtrl::GetClsid()));
        const size_t windows = platform::LiveWindows();
        EXPECT_FALSE(m_grid.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 10, 10), &m_owner, IDC_GRID));
        EXPECT_FALSE(m_grid.Create(u"", WS_VISIBLE, CRect(0, 0, 10, 10), &m_owner, IDC_GRID, nullptr, FALSE, nullptr));
        EXPECT_EQ(services.asked, 0); // a failed creation asks nothing and calls no property
        EXPECT_EQ(platform::LiveWindows(), windows);
        RegisterBuiltinControls();
    }
}

TEST_F(GridTest, AClickSelectsTheCellBeforeTheOwnerHearsOfIt)
{
    CreateGrid();
    // the attribute dialog's set-up
    m_grid.SetRows(4);
    m_grid.SetCols(2);
    m_grid.SetFixedRows(1);
    m_grid.SetFixedCols(0);
    m_grid.SetBackColor(0xFFFF80);
    m_grid.SetSelStartRow(1);
    m_grid.SetSelEndRow(1);
    m_grid.SetSelStartCol(0);
    m_grid.SetSelEndCol(0);
    m_grid.SetProperty25Bool(FALSE);
    CRect client;
    m_grid.GetClientRect(&client);
    CSize unitsPerPixel(15, 15); // 96 pixels per inch
    m_grid.SetColWidth(0, client.Width() * 2 / 3 * unitsPerPixel.cx);
    m_grid.SetColWidth(1, client.Width() / 3 * unitsPerPixel.cx - 60);
    const char16_t* texts[4][2] = {{u"Name", u"Value"}, {u"colour", u"blue"}, {u"size", u"12"}, {u"note", u""}};
    for (short r = 0; r < 4; ++r)
        for (short c = 0; c < 2; ++c) {
            m_grid.SetRow(r);
            m_grid.SetCol(c);
            m_grid.SetText(texts[r][c]);
        }
    m_grid.SetRowHeight(2, (m_grid.GetRowHeight(0) - 1) * 2);
    platform::test::PumpUntilIdle();
    controls_test::SavePicture(platform::test::Grab(&m_owner), QStringLiteral("grid"));

    // row 2 starts below row 0 (16 px + 1) and row 1 (16 px + 1); column 1 right of column 0
    const int colZero = client.Width() * 2 / 3 * 15 / 15 + 1;
    ClickCell(CPoint(colZero + 10, 34 + 5), false);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(m_owner.clicks.size(), 1u);
    EXPECT_EQ(m_owner.clicks[0], (std::pair<short, short>{2, 1}));
    m_grid.SetRow(m_grid.GetSelStartRow());
    m_grid.SetCol(m_grid.GetSelStartCol());
    EXPECT_EQ(m_grid.GetText(), CString(u"12"));
    // a click on the header row reports the click and leaves the selection
    ClickCell(CPoint(10, 5), false);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(m_owner.clicks.size(), 2u);
    EXPECT_EQ(m_owner.clicks[1], (std::pair<short, short>{2, 1}));
    ClickCell(CPoint(10, 20), true);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(m_owner.doubleClicks, 1);
    EXPECT_EQ(m_grid.GetSelStartRow(), 1);
}

} // namespace
