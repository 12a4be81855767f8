// The bars of the main frame as they are drawn and driven: the busy indicator, the zoom box
// and the zoom bar's two button sets, the logo client, the child combo bar; and a picture of
// the whole main window.
#include "MainFrameFixture.h"

#include <app/ChildComboBar.h>

#include <QColor>
#include <QDir>
#include <QImage>

#include <cstdlib>

namespace {

void Keep(const QImage& image, const char* name)
{
    const char* dir = std::getenv("STOREDESK_RENDER_DIR");
    if (dir && *dir)
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

bool IsNavy(QRgb c)
{
    return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 128;
}

// The runs of indicator colour along one row: (first x, end x) pairs.
std::vector<std::pair<int, int>> NavyRuns(const QImage& image, int y)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        if (!IsNavy(image.pixel(x, y)))
            continue;
        int end = x;
        while (end < image.width() && IsNavy(image.pixel(end, y)))
            ++end;
        runs.emplace_back(x, end);
        x = end;
    }
    return runs;
}

int NavyRows(const QImage& image, int x)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += IsNavy(image.pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(MainFrameTest, IndicatorStepsDrawOneMoreSquareAndWrapAfterFifteen)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    CIndicatorStatusBar& bar = pFrame->m_wndStatusBar;
    const int pane = bar.GetActivityPane();
    ASSERT_EQ(pane, 1);

    UINT id = 0, style = 0;
    int cx = -1;
    bar.GetPaneInfo(pane, id, style, cx);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(style, UINT(SBPS_DISABLED | SBPS_NOBORDERS));

    struct Case {
        int steps;   // steps since the last stop
        int squares; // squares drawn
    } cases[] = {{1, 1}, {2, 2}, {15, 15}, {16, 1}, {17, 2}};
    for (const Case& c : cases) {
        bar.StopActivity();
        for (int i = 0; i < c.steps; ++i)
            bar.StepActivity();
        platform::test::PumpUntilIdle();
        bar.GetPaneInfo(pane, id, style, cx);
        EXPECT_EQ(cx, int(CIndicatorStatusBar::kBusyWidth));
        EXPECT_EQ(style, UINT(SBPS_DISABLED | SBPS_OWNERDRAW));
        EXPECT_EQ(bar.GetStep(), c.squares);

        CRect rc;
        bar.GetItemRect(pane, &rc);
        const QImage image = platform::test::Grab(&bar);
        // The owner-drawn pane is the pane inside its border: left + 1, top + 1.
        const int left = rc.left + 1, top = rc.top + 1;
        const auto runs = NavyRuns(image, top + 4 + 3 + 4);
        ASSERT_EQ(int(runs.size()), c.squares) << c.steps;
        EXPECT_EQ(runs.front().first, left + 2);
        EXPECT_EQ(runs.back().second, left + 10 * (c.squares - 1) + 10);
        EXPECT_EQ(NavyRows(image, left + 4), 8);
        if (c.squares == 15) {
            EXPECT_EQ(runs.back().second, left + 150);
        }
    }
    bar.StopActivity();
    bar.GetPaneInfo(pane, id, style, cx);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(bar.GetStep(), 0);
}

TEST_F(MainFrameTest, ZoomTextGoesToTheActiveFrame)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    // Without a zoomable frame nothing applies and nothing is stored.
    EXPECT_EQ(CMainFrame::ZoomFromText(CString(u"150%")), 0);
    EXPECT_EQ(m_host.m_nDefaultZoom, 100);

    CZoomTestChild* pChild = MakeZoomChild();
    ASSERT_NE(pChild, nullptr);
    struct Case {
        const char16_t* text;
        int answer; // what the frame answers (-2: what it was asked)
        int asked;  // what the frame was asked
        int stored; // default zoom afterwards
        const char16_t* shown;
    } cases[] = {
        {u"150%", -2, 150, 150, u"150%"}, {u" 75 %", -2, 75, 75, u"75%"},
        {u"fit", 0, -1, 75, u"0%"},      // no number: -1 goes to the frame, which refuses it
        {u"300%", 0, 300, 75, u"0%"},    // a refusal stores nothing
        {u"abc", 100, -1, 100, u"100%"}, // the frame decides what -1 means
    };
    for (const Case& c : cases) {
        pChild->m_nAnswer = c.answer;
        pChild->m_requests.clear();
        CMainFrame::ZoomFromText(CString(c.text));
        ASSERT_EQ(pChild->m_requests.size(), 1u);
        EXPECT_EQ(pChild->m_requests[0], c.asked) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(m_host.m_nDefaultZoom, c.stored);
        CString shown;
        pFrame->m_wndZoomBar.m_wndZoom.GetWindowText(shown);
        EXPECT_EQ(shown, CString(c.shown));
    }

    // Only the split child frame answers the active zoom; the current zoom falls back to
    // the default.
    pChild->m_nZoom = 60;
    EXPECT_EQ(pFrame->GetActiveZoom(), 60);
    EXPECT_EQ(CMainFrame::GetCurrentZoom(), 60);
    pChild->m_bSplit = FALSE;
    EXPECT_EQ(pFrame->GetActiveZoom(), 0);
    EXPECT_EQ(CMainFrame::GetCurrentZoom(), m_host.m_nDefaultZoom);
}

TEST_F(MainFrameTest, ZoomBoxChoiceAndReturnApplyTheirText)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    CZoomTestChild* pChild = MakeZoomChild();
    ASSERT_NE(pChild, nullptr);
    CBarComboBox& box = pFrame->m_wndZoomBar.m_wndZoom;
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(pChild->m_requests.empty()); // the shown zoom is not applied again

    box.SetCurSel(5); // "200%"
    pFrame->m_wndZoomBar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZOOM_BOX, CBN_SELENDOK), LPARAM(box.GetSafeHwnd()));
    ASSERT_EQ(pChild->m_requests.size(), 1u);
    EXPECT_EQ(pChild->m_requests[0], 200);

    box.SetWindowText(u"42");
    MSG msg{box.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    EXPECT_TRUE(box.PreTranslateMessage(&msg));
    msg.lParam = 1 | (1L << 30); // a repeated key does nothing
    box.PreTranslateMessage(&msg);
    ASSERT_EQ(pChild->m_requests.size(), 2u);
    EXPECT_EQ(pChild->m_requests[1], 42);
    EXPECT_EQ(m_host.m_nDefaultZoom, 42);
}

TEST_F(MainFrameTest, ZoomBarTakesTheVerticalSetWhenHigherThanWide)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    CComboBar& bar = pFrame->m_wndZoomBar;
    pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    platform::test::PumpUntilIdle();
    EXPECT_FALSE(bar.IsHorizontalSet());
    EXPECT_EQ(bar.GetButtonCount(), 14);
    EXPECT_FALSE(bar.m_wndZoom.IsWindowVisible());

    pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(bar.IsHorizontalSet());
    EXPECT_EQ(bar.GetButtonCount(), 13);
    EXPECT_TRUE(bar.m_wndZoom.IsWindowVisible());
}

TEST_F(MainFrameTest, MainWindowPicture)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    pFrame->SetPaneText(u"Ready", 0);
    for (int i = 0; i < 6; ++i)
        pFrame->m_wndStatusBar.StepActivity();
    platform::test::PumpUntilIdle();
    EXPECT_GT(m_host.m_nSplashCloses, 0); // the logo's paint starts closing the splash

    const QImage image = platform::test::Grab(pFrame);
    Keep(image, "mainframe.png");
    ASSERT_FALSE(image.isNull());

    // The logo sits centred in the MDI client and its mask colour never shows.
    CRect client;
    pFrame->m_wndLogo.GetClientRect(&client);
    const QImage logo = platform::test::Grab(&pFrame->m_wndLogo);
    const CPoint origin = CLogoClient::LogoOrigin(client.Width(), client.Height());
    int drawn = 0, yellow = 0;
    const QRgb background = logo.pixel(2, 2);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x) {
            const QRgb c = logo.pixel(x, y);
            if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 60)
                ++yellow;
            if (c != background) {
                ++drawn;
                EXPECT_TRUE(x >= origin.x && x < origin.x + 460 && y >= origin.y && y < origin.y + 159)
                    << x << "," << y;
                if (drawn > 20)
                    goto done;
            }
        }
done:
    EXPECT_GT(drawn, 20);
    EXPECT_EQ(yellow, 0);
}

namespace {
class RecordingSheet : public CSheetSettingTarget {
public:
    CComboBox* m_pCombo = nullptr;
    std::vector<CString> m_chosen;
    void SetSettingCombo(CComboBox* pCombo) override { m_pCombo = pCombo; }
    void SelectSetting(const CString& strName) override { m_chosen.push_back(strName); }
};
} // namespace

TEST_F(MainFrameTest, ChildComboBarHandsItsComboToTheSheet)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    CZoomTestChild* pChild = MakeZoomChild();
    ASSERT_NE(pChild, nullptr);
    CChildComboBar bar;
    ASSERT_TRUE(bar.CreateBar(pChild, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
    EXPECT_TRUE(bar.GetBarStyle() & CBRS_HIDE_INPLACE);
    RecordingSheet sheet;
    ASSERT_TRUE(bar.CreateCombo(&sheet));
    ASSERT_EQ(sheet.m_pCombo, &bar.m_wndCombo);
    EXPECT_EQ(bar.m_wndCombo.GetDlgCtrlID(), IDC_SETTING_COMBO);
    bar.m_wndCombo.AddString(u"Wide");
    bar.m_wndCombo.AddString(u"Narrow");
    bar.m_wndCombo.SetCurSel(bar.m_wndCombo.FindStringExact(-1, u"Wide"));
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETTING_COMBO, CBN_SELENDOK), LPARAM(bar.m_wndCombo.GetSafeHwnd()));
    ASSERT_EQ(sheet.m_chosen.size(), 1u);
    EXPECT_EQ(sheet.m_chosen[0], CString(u"Wide"));
    bar.DestroyWindow();
}
