// Creation of the main frame: the resource module, the bars, the placement and bar state
// written at close and restored at the next start, the private messages and commands.
#include "MainFrameFixture.h"

#include <platform/res/MenuTable.h>

#include <QString>

// MakeFrame has already sized the window to 960 by 640, shown it and pumped the queue idle, so the
// bar rectangles compared at the end come from a settled layout.
TEST_F(MainFrameTest, CreatesTheBarsTheStatusBarAndTheLogoClient)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    for (UINT id : {IDW_TOOLBAR_117, IDW_TOOLBAR_118, IDW_TOOLBAR_119, IDW_TOOLBAR_120, IDW_ZOOMBAR})
        EXPECT_NE(pFrame->GetControlBar(id), nullptr) << id;
    EXPECT_EQ(pFrame->m_wndToolBar120.GetButtonCount(), 12);
    EXPECT_EQ(pFrame->m_wndToolBar119.GetButtonCount(), 13);
    EXPECT_EQ(pFrame->m_wndToolBar117.GetButtonCount(), 11);
    EXPECT_EQ(pFrame->m_wndToolBar118.GetButtonCount(), 5);
    // The zoom bar swaps between two button sets, 13 buttons when horizontal and 14 when vertical,
    // so this count and the next check must agree.
    EXPECT_EQ(pFrame->m_wndZoomBar.GetButtonCount(), 13);
    EXPECT_TRUE(pFrame->m_wndZoomBar.IsHorizontalSet());
    EXPECT_EQ(pFrame->m_wndStatusBar.GetPaneCount(), 2);
    // The logo object holds the MDI client's own handle; it is not a separate window lying on top
    // of it.
    EXPECT_EQ(pFrame->m_wndLogo.GetSafeHwnd(), pFrame->m_hWndMDIClient);
    EXPECT_EQ(pFrame->m_wndZoomBar.m_wndZoom.GetCount(), 7);
    CString zoom;
    pFrame->m_wndZoomBar.m_wndZoom.GetWindowText(zoom);
    EXPECT_EQ(zoom, CString(u"100%"));
    EXPECT_NE(CMainFrame::s_hResourceModule, nullptr);

    // Two rows at the top: the zoom bar with 119 after it; 120, then 117, then 118.
    auto rectOf = [](CWnd& w) {
        CRect rc;
        w.GetWindowRect(&rc);
        return rc;
    };
    const CRect rZoom = rectOf(pFrame->m_wndZoomBar), r119 = rectOf(pFrame->m_wndToolBar119);
    const CRect r120 = rectOf(pFrame->m_wndToolBar120), r117 = rectOf(pFrame->m_wndToolBar117),
                r118 = rectOf(pFrame->m_wndToolBar118);
    // Equal tops mean the same row, and >= on the sides lets neighbouring bars touch but not
    // overlap. The last check only says that the rows differ, not which one is higher.
    EXPECT_EQ(r119.top, rZoom.top);
    EXPECT_GE(r119.left, rZoom.right);
    EXPECT_EQ(r117.top, r120.top);
    EXPECT_EQ(r118.top, r117.top);
    EXPECT_GE(r117.left, r120.right);
    EXPECT_GE(r118.left, r117.right);
    EXPECT_NE(r120.top, rZoom.top);
}

TEST_F(MainFrameTest, WithoutTheResourceModuleTheMainWindowIsNotMade)
{
    platform::UnregisterModule(STOREDESK_RESOURCE_MODULE);
    // The answer has to be scripted before LoadFrame, because the message box comes up inside that
    // call.
    m_boxes->Answer(QStringLiteral("resource module"), IDOK);
    auto* pFrame = new CMainFrame;
    const BOOL bMade = pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
    // This stands ahead of the first ASSERT, which on failure would leave the test and skip it.
    RegisterResources_mainframe(); // the module again, for the tests after this one
    EXPECT_FALSE(bMade);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].helpId, UINT(IDH_RESOURCE_MODULE));
    EXPECT_EQ(m_boxes->Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONHAND));
    // The handle is static and outlives a frame, so a value kept from an earlier frame would show
    // up here.
    EXPECT_EQ(CMainFrame::s_hResourceModule, nullptr);
    if (!bMade)
        return; // the failed frame deleted itself
    pFrame->DestroyWindow();
}

// ParsePlacement and FormatPlacement are static and work on text alone, so this test needs neither
// the fixture nor a window.
TEST(MainFramePlacementText, OnlyTenValuesAreAccepted)
{
    struct Case {
        const char16_t* text;
        bool accepted;
    } cases[] = {
        {u"2,3,-1,-1,-8,-31,10,20,810,620", true},
        {u" 0, 1, -1, -1, -1, -1, 0, 0, 640, 480", true},
        {u"0,1,-1,-1,-1,-1,0,0,640", false},       // nine values
        {u"0,1,-1,-1,-1,-1,0,0,640,480,7", false}, // eleven
        {u"0,1,-1,-1,-1,-1,0,0,640,x", false},
        {u"0,1,-1,-1,-1,-1,0,0,640,", false},
        {u"", false},
        {u"0,1,-1,-1,-1,-1,0,0,640,99999999999", false},
    };
    for (const Case& c : cases) {
        WINDOWPLACEMENT wp;
        // 77 occurs in none of the texts, so finding it again after a refusal shows that the
        // parser did not write this member before it gave up.
        wp.showCmd = 77;
        EXPECT_EQ(CMainFrame::ParsePlacement(CString(c.text), wp) != FALSE, c.accepted)
            << QString::fromUtf16(c.text).toStdString();
        if (!c.accepted) {
            EXPECT_EQ(wp.showCmd, 77u); // nothing changed
        }
    }
    WINDOWPLACEMENT wp;
    // The values differ where a mix-up could hide: flags 2 against show command 3, and minimum
    // position -1 against -2, so swapped members would fail.
    ASSERT_TRUE(CMainFrame::ParsePlacement(CString(u"2,3,-1,-2,-8,-31,10,20,810,620"), wp));
    // The length is not among the ten values, so the parser fills it in: three 4-byte fields, two
    // 8-byte points and a 16-byte rectangle make 44.
    EXPECT_EQ(wp.length, 44u);
    EXPECT_EQ(wp.flags, 2u);
    EXPECT_EQ(wp.showCmd, 3u);
    EXPECT_EQ(wp.ptMinPosition.y, -2);
    EXPECT_EQ(wp.rcNormalPosition.right, 810);
    EXPECT_EQ(CMainFrame::FormatPlacement(wp), CString(u"2,3,-1,-2,-8,-31,10,20,810,620"));
}

TEST_F(MainFrameTest, PlacementAndBarStateAreWrittenAtCloseAndRestored)
{
    // FALSE skips MakeFrame's own resize; in the second call below, that resize would overwrite
    // the restored placement.
    CMainFrame* pFrame = MakeFrame(FALSE);
    ASSERT_NE(pFrame, nullptr);
    pFrame->MoveWindow(40, 30, 800, 560);
    pFrame->ShowControlBar(&pFrame->m_wndToolBar117, FALSE, FALSE);
    platform::test::PumpUntilIdle();
    CloseFrame();

    // The profile belongs to the application object, which outlives the frame. If nothing was
    // written, the empty default comes back and ParsePlacement refuses it.
    const CString text = m_app->GetProfileString(u"Settings", u"Window Placement", u"");
    WINDOWPLACEMENT saved;
    ASSERT_TRUE(CMainFrame::ParsePlacement(text, saved)) << text.ToQString().toStdString();
    EXPECT_EQ(saved.rcNormalPosition.right - saved.rcNormalPosition.left, 800);

    pFrame = MakeFrame(FALSE);
    ASSERT_NE(pFrame, nullptr);
    WINDOWPLACEMENT restored;
    ASSERT_TRUE(pFrame->GetWindowPlacement(&restored));
    EXPECT_EQ(CRect(restored.rcNormalPosition), CRect(saved.rcNormalPosition));
    EXPECT_FALSE(pFrame->m_wndToolBar117.IsWindowVisible());
    // Bar 118 was never hidden, so it shows that the restore hides just the bar that was hidden at
    // close.
    EXPECT_TRUE(pFrame->m_wndToolBar118.IsWindowVisible());
}

TEST_F(MainFrameTest, SavedPlacementIsIgnoredWhenEmbeddedOrIncomplete)
{
    // The first round has a complete text but an embedded host; the second is not embedded but its
    // text has nine values, without the bottom edge.
    for (const bool embedded : {true, false}) {
        m_host.m_bEmbedded = embedded;
        m_app->WriteProfileString(u"Settings", u"Window Placement",
                                  embedded ? u"0,1,-1,-1,-1,-1,10,10,333,222" : u"0,1,-1,-1,-1,-1,10,10,333");
        CMainFrame* pFrame = MakeFrame(FALSE);
        ASSERT_NE(pFrame, nullptr);
        CRect rc;
        pFrame->GetWindowRect(&rc);
        // Both texts run from left 10 to right 333, so a frame that used them would be 323 wide.
        EXPECT_NE(rc.Width(), 323) << embedded;
        DestroyFrame();
    }
}

TEST_F(MainFrameTest, PrivateMessagesAnswerOneAndReachTheApplication)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    // The message carries no parameters, so the mode 1 that the host records comes from the
    // handler.
    EXPECT_EQ(pFrame->SendMessage(WM_STORE_SESSION_MODE), 1);
    EXPECT_EQ(m_host.m_nSessionMode, 1);
    EXPECT_EQ(pFrame->SendMessage(WM_STORE_STOP_LOADING), 1);
    EXPECT_EQ(m_host.m_nLoadStops, 1);
    EXPECT_EQ(pFrame->SendMessage(WM_QUERYNEWPALETTE), 0);
}

TEST_F(MainFrameTest, ToolbarsCommandAppliesTheDialogOnlyOnOk)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    // Hiding 118 puts one FALSE among the states passed to the dialog, at index 2, so a wrong bar
    // order would be noticed.
    pFrame->ShowControlBar(&pFrame->m_wndToolBar118, FALSE, FALSE);
    const BOOL chosen[5] = {TRUE, FALSE, TRUE, TRUE, FALSE};
    for (int i = 0; i < 5; ++i)
        m_host.m_toolbarsSet[i] = chosen[i];

    // The recording host overwrites the values even when it answers cancel, so the frame must
    // discard them: 117 stays visible although chosen[1] is FALSE.
    m_host.m_nToolbarsAnswer = IDCANCEL;
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBARS_DLG);
    EXPECT_TRUE(pFrame->m_wndToolBar117.IsWindowVisible());
    // Zoom bar, 117, 118, 120, 119 as they are now.
    EXPECT_TRUE(m_host.m_toolbarsSeen[0]);
    EXPECT_FALSE(m_host.m_toolbarsSeen[2]);
    EXPECT_TRUE(m_host.m_toolbarsSeen[4]);

    m_host.m_nToolbarsAnswer = IDOK;
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBARS_DLG);
    for (int i = 0; i < 5; ++i) {
        // The stored flag and the real window must both follow the choice. Compared with the state
        // before, 117 and 119 go away and 118 comes back.
        EXPECT_EQ(pFrame->m_bBarVisible[i], chosen[i]) << i;
        EXPECT_EQ(pFrame->BarOfIndex(i)->IsWindowVisible() != FALSE, chosen[i] != FALSE) << i;
    }
}

TEST_F(MainFrameTest, BarCommandsToggleTheirBar)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(pFrame->m_wndToolBar119.IsWindowVisible());
    // The bar's window ID serves as its command ID too, so sending the same command twice hides
    // the bar and shows it again.
    pFrame->SendMessage(WM_COMMAND, IDW_TOOLBAR_119);
    platform::test::PumpUntilIdle();
    EXPECT_FALSE(pFrame->m_wndToolBar119.IsWindowVisible());
    pFrame->SendMessage(WM_COMMAND, IDW_TOOLBAR_119);
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(pFrame->m_wndToolBar119.IsWindowVisible());
}

TEST_F(MainFrameTest, RightButtonOverABarShowsTheBarsMenu)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    std::vector<std::pair<UINT, CWnd*>> shown;
    // The hook stands in for the popup menu, noting its first item and its owner; the item ID
    // tells which menu was asked for.
    auto previous = platform::SetTrackMenuHook([&](CMenu* pMenu, CWnd* pOwner) {
        shown.emplace_back(pMenu->GetMenuItemID(0), pOwner);
        return 0u;
    });
    platform::test::Click(pFrame->m_wndToolBar120.GetSafeHwnd(), POINT{3, 3}, 0, true);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, UINT(IDW_TOOLBAR_120));
    EXPECT_EQ(shown[0].second, pFrame);

    // Emptying the list makes the next check count only the click on the MDI client, which must
    // bring up no menu.
    shown.clear();
    platform::test::Click(pFrame->m_hWndMDIClient, POINT{40, 40}, 0, true);
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(shown.empty());
    // The hook refers to the local vector, so the previous hook is put back before that vector
    // goes.
    platform::SetTrackMenuHook(previous);
}

TEST_F(MainFrameTest, ArrangeCommandsLetTheApplicationPrepareFirst)
{
    CMainFrame* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    CZoomTestChild* pA = MakeZoomChild();
    CZoomTestChild* pB = MakeZoomChild();
    ASSERT_TRUE(pA && pB);
    pFrame->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE);
    pFrame->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ);
    EXPECT_EQ(m_host.m_nArranges, 2);
    // MakeZoomChild activates each child it makes, so pB was active before the two commands, and
    // arranging must leave it so.
    EXPECT_EQ(pFrame->MDIGetActive(), pB);
}
