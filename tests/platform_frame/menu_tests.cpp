// Menus: the tree built from a menu table, edits by command and by position, and the
// answers for items that are not there.

#include "FrameTestUtil.h"

using namespace frametest;

namespace {

// Checks menus without any frame: each test starts from a fresh m_menu loaded from the IDR_T_DOC_A
// table, mostly working on its popup at position 1. Lookups by command search nested popups, while
// lookups by position stay in the one menu, and a missing item is reported as a value such as -1
// or FALSE. platform::LiveMenus counts the existing menus, which shows whether destroying one
// takes its popups along.
class MenuTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        RegisterTestResources();
        ASSERT_TRUE(m_menu.LoadMenu(IDR_T_DOC_A));
    }
    CMenu m_menu;
};

TEST_F(MenuTest, LoadedTreeAnswersCountsIdsStatesAndStrings)
{
    ASSERT_EQ(m_menu.GetMenuItemCount(), 3);
    CMenu* doc = m_menu.GetSubMenu(1);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(m_menu.GetMenuItemID(1), UINT(-1)); // a popup
    EXPECT_EQ(doc->GetMenuItemCount(), 9);
    EXPECT_EQ(doc->GetMenuItemID(0), UINT(ID_T_VIEW));
    EXPECT_EQ(doc->GetMenuItemID(7), 0u); // separator
    EXPECT_EQ(doc->GetMenuItemID(99), UINT(-1));
    EXPECT_EQ(doc->GetSubMenu(0), nullptr);

    CString text;
    m_menu.GetMenuString(ID_T_BOTH, text, MF_BYCOMMAND); // found inside a nested popup
    EXPECT_EQ(text, CString(u"Both"));
    // Room for three characters and the terminator, so the returned length is 3.
    TCHAR buf[4];
    EXPECT_EQ(m_menu.GetMenuString(1, buf, 4, MF_BYPOSITION), 3); // truncated to the buffer
    EXPECT_EQ(CString(buf), CString(u"Doc"));
    EXPECT_EQ(m_menu.GetMenuState(1, MF_BYPOSITION) & MF_POPUP, UINT(MF_POPUP));
    // For a popup the state holds the flags in the low byte and the item count above it, so
    // shifting by 8 leaves 9.
    EXPECT_EQ(m_menu.GetMenuState(1, MF_BYPOSITION) >> 8, 9u); // item count of the popup
    EXPECT_EQ(m_menu.GetMenuState(4711, MF_BYCOMMAND), UINT(-1));
}

TEST_F(MenuTest, CheckAndEnableReturnThePreviousStateOrMinusOne)
{
    // The return value is the state before the call. Unchecked and enabled are both 0, which is
    // why a missing item has to answer -1 instead.
    EXPECT_EQ(m_menu.CheckMenuItem(ID_T_APP, MF_CHECKED), UINT(MF_UNCHECKED));
    EXPECT_EQ(m_menu.CheckMenuItem(ID_T_APP, MF_UNCHECKED), UINT(MF_CHECKED));
    EXPECT_EQ(m_menu.EnableMenuItem(ID_T_APP, MF_GRAYED), UINT(MF_ENABLED));
    EXPECT_EQ(m_menu.GetMenuState(ID_T_APP, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(m_menu.CheckMenuItem(4711, MF_CHECKED), UINT(-1));
    EXPECT_EQ(m_menu.EnableMenuItem(99, MF_BYPOSITION | MF_GRAYED), UINT(-1));
}

TEST_F(MenuTest, InsertModifyAndDeleteByCommandAndByPosition)
{
    CMenu* doc = m_menu.GetSubMenu(1);
    EXPECT_TRUE(doc->InsertMenu(ID_T_DOC, MF_BYCOMMAND | MF_STRING, 34100, u"Before doc"));
    EXPECT_EQ(doc->GetMenuItemID(1), 34100u);
    // Position -1 means after the last item.
    EXPECT_TRUE(doc->InsertMenu(UINT(-1), MF_BYPOSITION | MF_STRING, 34101, u"Last"));
    EXPECT_EQ(doc->GetMenuItemID(doc->GetMenuItemCount() - 1), 34101u);
    // The item gets a new id along with its text, so 34101 can no longer be found afterwards.
    EXPECT_TRUE(doc->ModifyMenu(34101, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 34102, u"Changed"));
    EXPECT_EQ(doc->GetMenuState(34102, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(doc->GetMenuState(34101, MF_BYCOMMAND), UINT(-1));
    EXPECT_TRUE(doc->DeleteMenu(34100, MF_BYCOMMAND));
    EXPECT_FALSE(doc->DeleteMenu(34100, MF_BYCOMMAND));
    EXPECT_FALSE(doc->InsertMenu(4711, MF_BYCOMMAND, 1, u"x")); // no such item: nothing changes
    size_t before = platform::LiveMenus();
    // Two items were added and 34100 at position 1 was deleted again, so the nested popup is back
    // at its original position 8, with 34102 behind it.
    EXPECT_TRUE(doc->DeleteMenu(8, MF_BYPOSITION)); // the nested popup goes with its menu
    EXPECT_EQ(platform::LiveMenus(), before - 1);
    EXPECT_EQ(m_menu.GetMenuState(ID_T_BOTH, MF_BYCOMMAND), UINT(-1));
}

TEST_F(MenuTest, UnknownTablesAndDestroyedMenusGiveNothing)
{
    CMenu none;
    EXPECT_FALSE(none.LoadMenu(4711));
    EXPECT_EQ(none.GetMenuItemCount(), -1);
    size_t before = platform::LiveMenus();
    {
        CMenu temp;
        ASSERT_TRUE(temp.LoadMenu(IDR_T_DOC_B));
        // The bar and its popups count separately, three menus in all for this table.
        EXPECT_EQ(platform::LiveMenus(), before + 3);
    }
    EXPECT_EQ(platform::LiveMenus(), before); // the object destroys its tree
    // Detach hands the menu over to the caller, so the test must destroy it and the fixture's
    // object no longer will.
    HMENU h = m_menu.Detach();
    EXPECT_TRUE(::IsMenu(h));
    EXPECT_TRUE(::DestroyMenu(h));
    EXPECT_FALSE(::IsMenu(h));
    EXPECT_EQ(CMenu::FromHandle(h), nullptr);
}

TEST_F(MenuTest, TrackedPopupPostsTheChosenCommandAfterItReturns)
{
    // Records the command ids in the order they arrive and returns TRUE to mark them as handled.
    struct CTarget : public CWnd {
        std::vector<UINT> got;
        BOOL OnCommand(WPARAM wParam, LPARAM) override
        {
            got.push_back(LOWORD(wParam));
            return TRUE;
        }
    } target;
    ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0), u"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    // The hook takes the place of the user's choice and answers ID_T_VIEW at once. It stays set
    // beyond this object, so the previous one is put back at the end.
    platform::TrackMenuHook previous = platform::SetTrackMenuHook([](CMenu*, CWnd*) -> UINT { return ID_T_VIEW; });
    EXPECT_TRUE(m_menu.GetSubMenu(1)->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, &target));
    EXPECT_TRUE(target.got.empty()); // posted, not sent
    platform::test::PumpUntilIdle();
    EXPECT_EQ(target.got, std::vector<UINT>{ID_T_VIEW});
    // With TPM_RETURNCMD the chosen id is the return value itself, not just a success flag.
    EXPECT_EQ(m_menu.GetSubMenu(1)->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &target), BOOL(ID_T_VIEW));
    platform::SetTrackMenuHook(previous);
    target.DestroyWindow();
}

} // namespace
