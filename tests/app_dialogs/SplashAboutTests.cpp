/*
 * Checks the splash window and the about box. The splash is modeless and made with new;
 * StartClosing starts the timer that ends it, and the tests move TimerClock by hand instead of
 * waiting. The window deletes its object when it is destroyed, so the tests keep the handle and
 * must not use the pointer afterwards. The about box runs modally under DialogDriver, and its
 * texts are compared with the catalogue and with its own static functions.
 */
#include "DialogsFixture.h"

#include <app/About.h>
#include <app/Splash.h>
#include <engine/core/StoreRuntime.h>
#include <res/Text.h>

namespace {

using platform::TimerClock;

// GetWindowRect answers in screen coordinates. Converting to the parent's client area makes the
// expected rectangles hold wherever the window is placed.
CRect ChildRect(CWnd* pParent, int nID)
{
    CRect rc;
    pParent->GetDlgItem(nID)->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    return rc;
}

} // namespace

TEST_F(ShellDialogsTest, SplashHasItsClientSizeControlsAndTitle)
{
    auto* pSplash = new CSplashDlg;
    ASSERT_TRUE(pSplash->Create());
    const HWND hSplash = pSplash->GetSafeHwnd();
    CRect rc;
    pSplash->GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 500);
    EXPECT_EQ(rc.Height(), 350);
    EXPECT_EQ(ChildRect(pSplash, 1087), CRect(15, 10, 485, 335));
    EXPECT_EQ(ChildRect(pSplash, 1088), CRect(270, 220, 475, 240));
    CString title, expected;
    pSplash->GetWindowText(title);
    expected = CatalogueText(IDS_SPLASH_TITLE);
    EXPECT_EQ(title, expected);
    EXPECT_NE(pSplash->m_hBitmap, nullptr);
    EXPECT_NE(pSplash->m_hPalette, nullptr);

    pSplash->StartClosing();
    TimerClock::Advance(CSplashDlg::CLOSE_DELAY);
    EXPECT_FALSE(::IsWindow(hSplash));
}

TEST_F(ShellDialogsTest, SplashClosesThreeSecondsAfterTheFirstStartClosingOnly)
{
    // Taken before the splash exists, so the final comparison covers both the bitmap and the
    // palette it loads.
    const int gdiBefore = platform::LiveGdiObjects();
    auto* pSplash = new CSplashDlg;
    ASSERT_TRUE(pSplash->Create());
    const HWND hSplash = pSplash->GetSafeHwnd();
    platform::test::PumpUntilIdle();

    // Logo repaints keep asking; only the first request starts the timer.
    pSplash->StartClosing();
    TimerClock::Advance(2000);
    pSplash->StartClosing();
    pSplash->StartClosing();
    // Brings the time since the first request to 2000 + 999 = 2999 ms. Had the later calls
    // restarted the timer, the window would outlive the 3000 ms reached by the next step.
    TimerClock::Advance(999);
    EXPECT_TRUE(::IsWindow(hSplash));
    TimerClock::Advance(1);
    EXPECT_FALSE(::IsWindow(hSplash)); // the window destroyed and deleted itself
    platform::test::PumpUntilIdle();
    EXPECT_EQ(platform::LiveGdiObjects(), gdiBefore); // picture and palette freed
}

TEST_F(ShellDialogsTest, SplashIgnoresOtherTimers)
{
    auto* pSplash = new CSplashDlg;
    ASSERT_TRUE(pSplash->Create());
    const HWND hSplash = pSplash->GetSafeHwnd();
    // Timer 7 falls due five times in the 500 ms, so the handler has to look at the timer's id
    // before it closes the window.
    pSplash->SetTimer(7, 100);
    TimerClock::Advance(500);
    EXPECT_TRUE(::IsWindow(hSplash));
    pSplash->KillTimer(7);
    // StartClosing was not called, so nothing else would end this window.
    pSplash->DestroyWindow();
}

TEST_F(ShellDialogsTest, VersionLineComesFromTheVersionTableOrTheDefaults)
{
    CString expected;
    expected = CatalogueText(IDS_ABOUT_VERSION_LINE, u"StoreDesk", u"0.1.0.0");
    EXPECT_EQ(CAboutDlg::ProgramVersionLine(), expected);

    // A file without version information: both texts take their defaults.
    CString defA, defB, defaults;
    defA = CatalogueText(IDS_ABOUT_DEFAULT_VERSION);
    defB = CatalogueText(IDS_ABOUT_DEFAULT_PRODUCT);
    // The line takes the product first and the version second, so defB goes before defA.
    defaults = CatalogueText(IDS_ABOUT_VERSION_LINE, defB, defA);
    EXPECT_EQ(CAboutDlg::MakeVersionLine(u"no-such-program.version"), defaults);
    // A null file name is handled like a file without version information.
    EXPECT_EQ(CAboutDlg::MakeVersionLine(nullptr), defaults);
}

TEST_F(ShellDialogsTest, PlatformTextFollowsTheFlags)
{
    struct Case {
        BOOL nt, w95;
        UINT id;
    };
    // The first flag wins: with both set the text is the NT one, and the second flag counts only
    // when the first is FALSE.
    const Case cases[] = {{TRUE, FALSE, IDS_ABOUT_PLATFORM_NT},
                          {TRUE, TRUE, IDS_ABOUT_PLATFORM_NT},
                          {FALSE, TRUE, IDS_ABOUT_PLATFORM_95},
                          {FALSE, FALSE, IDS_ABOUT_PLATFORM_OTHER}};
    for (const Case& c : cases) {
        CString expected;
        expected = CatalogueText(c.id);
        EXPECT_EQ(CAboutDlg::PlatformText(c.nt, c.w95), expected) << c.nt << " " << c.w95;
    }
}

TEST_F(ShellDialogsTest, AboutBoxShowsTheThreeTexts)
{
    platform::test::DialogDriver driver;
    CString version, store, platformText;
    driver.OnModal(CAboutDlg::IDD, [&](CWnd* pDlg) {
        version = ItemText(pDlg, 1025);
        store = ItemText(pDlg, 1081);
        platformText = ItemText(pDlg, 1112);
        pDlg->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(CAboutDlg::Show(FALSE, TRUE), IDOK);
    EXPECT_EQ(version, CAboutDlg::ProgramVersionLine());
    CString suffix;
    suffix = CatalogueText(IDS_ABOUT_STORE_SUFFIX);
    // The suffix follows the version text directly, so any space between them has to come from one
    // of the two texts.
    EXPECT_EQ(store, StoreRuntime::GetVersionText() + suffix);
    EXPECT_EQ(platformText, CAboutDlg::PlatformText(FALSE, TRUE));
}
