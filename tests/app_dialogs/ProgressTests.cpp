/*
 * Checks the progress display through the dialog it creates. StartProgress, or new followed by the
 * texts and Start, brings up the dialog and a modal pump that drops input meant for other windows;
 * the Set calls then drive the dialog's controls until Cancel clears the continuing flag or Stop
 * ends the display. The fixture holds the object in m_pProgress and stops whatever a test leaves
 * there. A test that calls Stop itself must therefore null the pointer, or the object would be
 * stopped twice.
 */
#include "DialogsFixture.h"

#include <app/Progress.h>

namespace {

class ProgressTest : public ShellDialogsTest {
protected:
    CProgressThread* m_pProgress = nullptr;

    void TearDown() override
    {
        // Stopping comes before the base TearDown, while the application fixture is still set up.
        // It also covers tests that a failed ASSERT ended early.
        if (m_pProgress)
            m_pProgress->Stop();
        m_pProgress = nullptr;
        ShellDialogsTest::TearDown();
    }
    CProgressCtrl* Bar() const { return static_cast<CProgressCtrl*>(m_pProgress->m_pDlg->GetDlgItem(1127)); }
    BOOL Visible(int nID) const { return m_pProgress->m_pDlg->GetDlgItem(nID)->IsWindowVisible(); }
    // Clicks the middle of the button instead of sending its command, so the mouse input has to
    // get through while the display runs. The dialog must still exist, and a failed ASSERT here
    // leaves only this helper, not the calling test.
    void ClickCancel()
    {
        CWnd* pCancel = m_pProgress->m_pDlg->GetDlgItem(IDCANCEL);
        ASSERT_NE(pCancel, nullptr);
        CRect rc;
        pCancel->GetClientRect(&rc);
        platform::test::Click(pCancel->GetSafeHwnd(), rc.CenterPoint());
    }
};

// A window that counts the input it receives.
class InputCounter : public CWnd {
public:
    int clicks = 0;
    afx_msg void OnLButtonDown(UINT, CPoint) { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(InputCounter, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

} // namespace

TEST_F(ProgressTest, BarMovesOnlyWhenThePositionRoseByMoreThanTen)
{
    struct Step {
        int pos;
        int bar; // the bar's position after the call
    };
    // A move needs a rise of at least 11 over the bar: from 0, 5 is ignored and 11 is taken; from
    // 33, both 10 and 43 are ignored and 44 is taken.
    const Step steps[] = {{5, 0}, {11, 11}, {15, 11}, {22, 22}, {30, 22}, {33, 33}, {10, 33}, {43, 33}, {44, 44}};
    m_pProgress = CProgressThread::StartProgress(u"Counting");
    ASSERT_NE(m_pProgress, nullptr);
    for (const Step& s : steps) {
        m_pProgress->SetProgress(s.pos);
        EXPECT_EQ(Bar()->GetPos(), s.bar) << "after position " << s.pos;
        // The remembered position is the bar's, not the last one asked for. If 15 were stored
        // after 11, the next 22 would be a rise of only 7 and slow progress would never move the
        // bar.
        EXPECT_EQ(m_pProgress->m_nLastPos, s.bar);
    }
}

TEST_F(ProgressTest, TextsHandedOverBeforeTheDialogAppearOnCreation)
{
    // Built by hand because StartProgress would create the dialog at once; here the texts have to
    // be kept until Start creates it.
    m_pProgress = new CProgressThread;
    m_pProgress->SetTwoLineText(u"Loading the sheet", u"of the store");
    ASSERT_TRUE(m_pProgress->Start());
    CWnd* pDlg = m_pProgress->m_pDlg;
    EXPECT_EQ(ItemText(pDlg, 1128), CString(u"Loading the sheet"));
    EXPECT_EQ(ItemText(pDlg, 1129), CString(u"of the store"));
    EXPECT_TRUE(Visible(1128));
    EXPECT_TRUE(Visible(1129));
    EXPECT_FALSE(Visible(1194));

    // A single text replaces the two lines; empty texts change nothing.
    m_pProgress->SetSingleText(u"Counting objects");
    m_pProgress->SetSingleText(u"");
    m_pProgress->SetTwoLineText(u"", nullptr);
    EXPECT_EQ(ItemText(pDlg, 1194), CString(u"Counting objects"));
    EXPECT_TRUE(Visible(1194));
    EXPECT_FALSE(Visible(1128));
    EXPECT_FALSE(Visible(1129));

    // Two lines again, one of them empty.
    m_pProgress->SetTwoLineText(u"", u"second only");
    // One non-empty line is enough to switch back from the single text, and the empty first line
    // clears the earlier "Loading the sheet".
    EXPECT_TRUE(Visible(1128));
    EXPECT_FALSE(Visible(1194));
    EXPECT_EQ(ItemText(pDlg, 1128), CString());
    EXPECT_EQ(ItemText(pDlg, 1129), CString(u"second only"));
}

TEST_F(ProgressTest, CountTextGoesToTheControlOfItsSelector)
{
    m_pProgress = CProgressThread::StartProgress(u"Counting");
    ASSERT_NE(m_pProgress, nullptr);
    // The separator comes from the user's locale, so the expected texts hold whatever grouping
    // sign is set.
    TCHAR sep[8] = {};
    ::GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sep, 8);
    const CString s(sep);
    struct Case {
        int selector;
        int n;
        int id;
        CString shown; // the number as the format receives it
    };
    // Selector 1 writes to 1130; the other values tried, 2, 0 and -1, write to 1131. The sign
    // stays outside the grouping: -45000 becomes -45, separator, 000.
    const Case cases[] = {
        {1, 7, 1130, u"7"},
        {1, 1200, 1130, u"1" + s + u"200"},
        {2, 999, 1131, u"999"},
        {0, 1234567, 1131, u"1" + s + u"234" + s + u"567"},
        {-1, -45000, 1131, u"-45" + s + u"000"},
    };
    for (const Case& c : cases) {
        m_pProgress->SetCountText(c.selector, c.n);
        CString expected;
        expected.Format(IDS_PROGRESS_COUNT, static_cast<LPCTSTR>(c.shown));
        EXPECT_EQ(ItemText(m_pProgress->m_pDlg, c.id), expected) << c.n;
    }
    m_pProgress->StepIt();
    m_pProgress->StepIt();
    EXPECT_EQ(Bar()->GetPos(), 20); // the control's standard step of 10
}

TEST_F(ProgressTest, CancelClearsTheFlagAndLaterUpdatesDoNothing)
{
    // Counted before the start, so the comparison at the end covers every window the display made.
    const size_t windowsBefore = platform::LiveWindows();
    m_pProgress = CProgressThread::StartProgress(u"Line one", u"line two");
    ASSERT_NE(m_pProgress, nullptr);
    // Kept as a bare handle so that IsWindow can still be asked once Cancel has removed the
    // dialog.
    const HWND hDlg = m_pProgress->m_pDlg->GetSafeHwnd();
    EXPECT_TRUE(m_pProgress->IsContinuing());

    ClickCancel();
    EXPECT_FALSE(m_pProgress->IsContinuing());
    EXPECT_FALSE(::IsWindow(hDlg));

    m_pProgress->SetProgress(50);
    m_pProgress->StepIt();
    m_pProgress->SetCountText(1, 3);
    m_pProgress->SetSingleText(u"after cancel");
    m_pProgress->SetTwoLineText(u"a", u"b");
    // A rise from 0 to 50 would normally move the bar, so the 0 shows that SetProgress did nothing
    // after Cancel.
    EXPECT_EQ(m_pProgress->m_nLastPos, 0);
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_FALSE(m_pProgress->IsContinuing());

    // Stop after Cancel ends the display: no pump left, no window left.
    m_pProgress->Stop();
    m_pProgress = nullptr;
    EXPECT_EQ(CModalPump::Active(), nullptr);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(platform::LiveWindows(), windowsBefore);
}

TEST_F(ProgressTest, EscapeCancelsLikeTheButton)
{
    m_pProgress = CProgressThread::StartProgress(u"Loading");
    ASSERT_NE(m_pProgress, nullptr);
    platform::test::Key(m_pProgress->m_pDlg->GetDlgItem(IDCANCEL)->GetSafeHwnd(), VK_ESCAPE);
    EXPECT_FALSE(m_pProgress->IsContinuing());
}

TEST_F(ProgressTest, ReturnDoesNotEndTheDialog)
{
    m_pProgress = CProgressThread::StartProgress(u"Loading");
    ASSERT_NE(m_pProgress, nullptr);
    const HWND hDlg = m_pProgress->m_pDlg->GetSafeHwnd();
    // IDOK is the command Return gives in a dialog, and the framework's standard handling of it
    // would close the window.
    m_pProgress->m_pDlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(::IsWindow(hDlg));
    EXPECT_TRUE(::IsWindowVisible(hDlg));
    EXPECT_TRUE(m_pProgress->IsContinuing());
}

TEST_F(ProgressTest, StopDestroysTheDialogAndEndsThePump)
{
    m_pProgress = CProgressThread::StartProgress(u"Loading");
    ASSERT_NE(m_pProgress, nullptr);
    const HWND hDlg = m_pProgress->m_pDlg->GetSafeHwnd();
    EXPECT_NE(CModalPump::Active(), nullptr);
    m_pProgress->Stop();
    m_pProgress = nullptr;
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(CModalPump::Active(), nullptr);
}

TEST_F(ProgressTest, InputToOtherWindowsIsDroppedWhileTheWorkRuns)
{
    InputCounter other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), u"other", WS_POPUP | WS_VISIBLE, 400, 400, 120, 80, nullptr,
                               nullptr));
    platform::test::PumpUntilIdle();
    platform::test::Click(other.GetSafeHwnd(), CPoint(10, 10));
    platform::test::PumpUntilIdle();
    // Proves that the window counts clicks at all; without this the unchanged count during the
    // work would mean nothing.
    ASSERT_EQ(other.clicks, 1);

    m_pProgress = CProgressThread::StartProgress(u"Working");
    ASSERT_NE(m_pProgress, nullptr);
    platform::test::Click(other.GetSafeHwnd(), CPoint(10, 10));
    EXPECT_TRUE(m_pProgress->IsContinuing());
    EXPECT_EQ(other.clicks, 1);

    // The progress dialog itself still takes its input.
    ClickCancel();
    EXPECT_FALSE(m_pProgress->IsContinuing());
    m_pProgress->Stop();
    m_pProgress = nullptr;
    // Pumping after Stop shows that the earlier click was dropped and not merely held back: the
    // count stays at 1 until a new click makes it 2.
    platform::test::PumpUntilIdle();
    EXPECT_EQ(other.clicks, 1);

    platform::test::Click(other.GetSafeHwnd(), CPoint(10, 10));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(other.clicks, 2);
    // The object is on the stack, so its window is destroyed before the object goes out of scope.
    other.DestroyWindow();
}
