// The form's frame: its size follows the form, commands reach the panels in order behind the
// routing guards, New Window is refused, the same object under the same name, help.
#include "FormsBaseFixture.h"

#include <engine/values/StoreValueRef.h>

namespace {

constexpr UINT ID_TEST_COMMAND = 40100;

// The command's update state as a menu would ask it.
class CProbeCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    BOOL m_bAsked = FALSE;
    void Enable(BOOL bOn = TRUE) override
    {
        m_bEnabled = bOn;
        m_bAsked = TRUE;
        m_bEnableChanged = TRUE;
    }
};

} // namespace

TEST_F(FormsBaseTest, FrameClientAreaFollowsTheForm)
{
    CFakeFormFrame* pFrame = OpenForm({{40, 260}, {40, 260}, {40, 260}});
    ASSERT_NE(pFrame, nullptr);
    CRect rcForm, rcClient;
    Form(pFrame)->GetClientRect(&rcForm);
    pFrame->GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Size(), rcForm.Size());
    EXPECT_EQ(rcForm.Height(), 5 + 3 * 40 + CObjectFormDlg::kButtonRow);
    EXPECT_GT(rcForm.Width(), 260 + 20);
    EXPECT_EQ(pFrame->GetStyle() & WS_THICKFRAME, 0u);
    EXPECT_EQ(pFrame->m_nIDHelp, UINT(CFormChildFrame::kHelpContext));
    EXPECT_EQ(Form(pFrame)->m_nIDHelp, UINT(CObjectFormDlg::kHelpId));
    const HICON hIcon = m_app->LoadIcon(CFormChildFrame::IDI_FORM);
    ASSERT_NE(hIcon, nullptr);
    EXPECT_EQ(pFrame->GetIcon(FALSE), hIcon);
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, CommandsGoToThePanelsInOrderHiddenOnesIncluded)
{
    std::vector<PanelShape> panels(3);
    panels[1].secondary = TRUE; // hidden
    CFakeFormFrame* pFrame = OpenForm(panels, TRUE);
    ASSERT_NE(pFrame, nullptr);
    CObjectFormDlg* pForm = Form(pFrame);
    CFakePanel* p0 = Panel(pForm, 0);
    CFakePanel* p1 = Panel(pForm, 1);
    CFakePanel* p2 = Panel(pForm, 2);
    p1->m_nHandles = ID_TEST_COMMAND;
    p2->m_nHandles = ID_TEST_COMMAND;
    p0->m_bAskParent = TRUE; // passes the command back up: the guard answers FALSE

    EXPECT_TRUE(pFrame->OnCmdMsg(ID_TEST_COMMAND, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(p0->m_asked, std::vector<UINT>{ID_TEST_COMMAND});
    EXPECT_EQ(p0->m_bParentAnswer, FALSE);
    EXPECT_EQ(p1->m_asked, std::vector<UINT>{ID_TEST_COMMAND});
    EXPECT_TRUE(p2->m_asked.empty());
    EXPECT_FALSE(pForm->m_bRouting);
    EXPECT_FALSE(pFrame->m_bRouting);

    // The form's own commands never reach the panels.
    pForm->OnCmdMsg(CObjectFormDlg::IDC_SHOW_ALL, CN_COMMAND, nullptr, nullptr);
    pForm->OnCmdMsg(CObjectFormDlg::IDC_HELP_BUTTON, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(p0->m_asked.size(), 1u);
    EXPECT_TRUE(pForm->m_bShowAll);
    ASSERT_EQ(m_help->Calls().size(), 1u);
    EXPECT_EQ(m_help->Calls()[0].data, DWORD_PTR(CObjectFormDlg::kHelpContext));
    EXPECT_EQ(m_help->Calls()[0].command, UINT(HELP_CONTEXT));

    // A command nobody answers is FALSE after every panel was asked.
    EXPECT_FALSE(pFrame->OnCmdMsg(ID_TEST_COMMAND + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(p2->m_asked.back(), UINT(ID_TEST_COMMAND + 1));
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, NewWindowIsRefusedOnAFormFrame)
{
    CFakeFormFrame* pFrame = OpenForm({{30, 100}});
    ASSERT_NE(pFrame, nullptr);
    CProbeCmdUI ui;
    ui.m_nID = ID_WINDOW_NEW;
    ui.DoUpdate(pFrame, FALSE);
    EXPECT_TRUE(ui.m_bAsked);
    EXPECT_FALSE(ui.m_bEnabled);
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, FrameShowsTheSameObjectOnlyUnderTheSameName)
{
    CFakeFormFrame* pFrame = OpenForm({{30, 100}});
    ASSERT_NE(pFrame, nullptr);
    StoreValueRef shown(StoreKey(0x100000040ull));
    StoreValueRef same(StoreKey(0x100000040ull));
    StoreValueRef other(StoreKey(0x100000080ull));
    pFrame->m_pObjectRef = &shown;
    EXPECT_TRUE(pFrame->ShowsObject(&same, u"", u"probe", FALSE));
    EXPECT_FALSE(pFrame->ShowsObject(&same, u"", u"Probe", FALSE));
    EXPECT_FALSE(pFrame->ShowsObject(&other, u"", u"probe", TRUE));
    pFrame->m_pObjectRef = nullptr;
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, CancelClosesTheFrameAndFreesTheForm)
{
    CFakeFormFrame* pFrame = OpenForm({{30, 100}, {30, 100}});
    ASSERT_NE(pFrame, nullptr);
    HWND hPanel = Panel(Form(pFrame), 1)->GetSafeHwnd();
    const HWND hFrame = pFrame->GetSafeHwnd(); // the frame deletes itself: only its handle is asked after
    Form(pFrame)->SendMessage(WM_COMMAND, IDCANCEL);
    platform::test::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_FALSE(::IsWindow(hPanel));
}

TEST_F(FormsBaseTest, ReturnAndEscapeInAPanelPressTheFormsButtons)
{
    // A panel is a child dialog of the form: the keys end neither the panel nor the form by
    // themselves; they press the form's default button and its Cancel, and the frame closes.
    for (UINT vk : {UINT(VK_RETURN), UINT(VK_ESCAPE)}) {
        CFakeFormFrame* pFrame = OpenForm({{30, 100}, {30, 100}});
        ASSERT_NE(pFrame, nullptr);
        std::vector<UINT> requests;
        pFrame->m_pFormRequests = &requests;
        CFakePanel* pPanel = Panel(Form(pFrame), 1);
        pPanel->m_edit.SetFocus();
        platform::test::PumpUntilIdle();
        const HWND hFrame = pFrame->GetSafeHwnd();
        platform::test::Key(pPanel->m_edit.GetSafeHwnd(), vk);
        platform::test::PumpUntilIdle();
        EXPECT_EQ(requests, std::vector<UINT>{vk == VK_RETURN ? UINT(IDOK) : UINT(IDCANCEL)}) << vk;
        EXPECT_FALSE(::IsWindow(hFrame)) << vk;
        if (::IsWindow(hFrame)) {
            pFrame->m_pFormRequests = nullptr;
            pFrame->DestroyWindow();
        }
    }
}
