// The update rules of the main window's menus on the program's real main frame: every menu is
// opened with a click on its title in the situations a user meets (no store, the store window,
// a form, an entry window, a store that may not change), and every item that shows enabled must
// have a command handler on the route of the active window; the application's own rules are
// checked item by item.
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <entrylists/StoreListBox.h>
#include <res/IdsAppCommands.h>
#include <res/IdsAppDialogs.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreList.h>

#include <QMainWindow>
#include <QMenuBar>

#include <map>
#include <string>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

struct MenuItemState {
    std::string menu;
    std::string text;
    UINT nID = 0;
    bool enabled = false;
};

class MenuRulesTest : public StoreDocFixture {
protected:
    QMenuBar* Bar() { return MainFrame()->GetMainWindowWidget()->menuBar(); }

    // Every item of every menu as it shows when the menu opens under a click on its title.
    std::vector<MenuItemState> WalkMenus()
    {
        std::vector<MenuItemState> items;
        std::vector<QString> titles;
        for (QAction* top : Bar()->actions())
            if (top->menu() && top->isVisible())
                titles.push_back(top->text());
        for (const QString& title : titles) {
            QMenu* menu = menuclicks::Open(Bar(), title);
            if (!menu)
                continue;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || a->menu())
                    continue;
                const UINT nID = a->data().toUInt();
                // the window list and the system's commands are the framework's
                if (nID == 0 || nID >= 0xF000)
                    continue;
                items.push_back({title.toStdString(), a->text().toStdString(), nID, a->isEnabled()});
            }
            menuclicks::Close(menu);
        }
        return items;
    }

    // Whether the command reaches a handler on the route of the active window (asked only;
    // nothing runs).
    bool Handled(UINT nID)
    {
        AFX_CMDHANDLERINFO info;
        return MainFrame()->OnCmdMsg(nID, CN_COMMAND, nullptr, &info) != FALSE && info.pTarget != nullptr;
    }

    // Walks the menus and fails for every enabled item without a handler; answers the items.
    std::map<UINT, bool> CheckEveryEnabledItemIsHandled(const char* situation)
    {
        SCOPED_TRACE(situation);
        std::map<UINT, bool> enabled;
        const std::vector<MenuItemState> items = WalkMenus();
        EXPECT_GT(items.size(), 40u) << "the menus were walked";
        for (const MenuItemState& item : items) {
            enabled[item.nID] = item.enabled;
            if (item.enabled)
                EXPECT_TRUE(Handled(item.nID))
                    << item.menu << " > " << item.text << " (" << item.nID << ") is enabled but nothing handles it";
        }
        return enabled;
    }

    CStoreListBox* List()
    {
        CStoreListView* pView = Primary() ? Primary()->GetStoreListView() : nullptr;
        return pView ? &pView->m_wndNames : nullptr;
    }
    void DoubleClickRow(const char* name)
    {
        CStoreListBox* pList = List();
        ASSERT_NE(pList, nullptr);
        for (int i = 0; i < pList->GetCount(); ++i)
            if (pList->GetItem(i)->m_strName == CString::FromUtf8(name)) {
                pList->SetTopIndex(i);
                PumpUntilIdle();
                CRect rc;
                pList->GetItemRect(i, &rc);
                platform::test::DoubleClick(pList->GetSafeHwnd(), CPoint(rc.left + 30, rc.top + rc.Height() / 2));
                PumpUntilIdle();
                return;
            }
        FAIL() << "no row " << name;
    }
};

// The application's commands whose rule depends on the store, in the order of the table:
// enabled with a writable store open, disabled without one and on a read-only store.
const UINT kWritableStoreCommands[] = {ID_STORE_DELETE_NAME, ID_STORE_DELETE_DEFINITION, ID_STORE_DELETE_OBJECT,
                                       ID_STORE_IMPORT_FILE, ID_STORE_OPEN_ITEM};
// Enabled whenever a store document is current.
const UINT kStoreDocCommands[] = {ID_STORE_CLOSE,         ID_STORE_SAVE_ALL,       ID_STORE_SHOW_PRIMARY,
                                  ID_STORE_MARK_MODIFIED, ID_WINDOW_CLOSE_OBJECTS, ID_STORE_CHECK_WHOLE};

TEST_F(MenuRulesTest, WithoutAStoreOnlyTheCommandsThatNeedNoneAreEnabled)
{
    std::map<UINT, bool> enabled = CheckEveryEnabledItemIsHandled("no store");
    for (UINT nID : kWritableStoreCommands)
        EXPECT_FALSE(enabled[nID]) << nID;
    for (UINT nID : kStoreDocCommands)
        EXPECT_FALSE(enabled[nID]) << nID;
    EXPECT_FALSE(enabled[ID_STORE_STOP_LOADING]);
    EXPECT_FALSE(enabled[ID_OBJECT_DEFINITION_PROPERTIES]) << "no name was given to a context menu";
    // what a user needs to begin with
    for (UINT nID :
         {UINT(ID_FILE_NEW), UINT(ID_FILE_OPEN), UINT(ID_VIEW_OPTIONS), UINT(ID_APP_ABOUT), UINT(ID_APP_EXIT)})
        EXPECT_TRUE(enabled[nID]) << nID;
}

TEST_F(MenuRulesTest, WithTheStoreWindowActiveTheStoreCommandsFollowTheirRules)
{
    ASSERT_NE(OpenDemo(), nullptr);
    PumpUntilIdle();
    ASSERT_FALSE(Primary()->IsLoading());
    std::map<UINT, bool> enabled = CheckEveryEnabledItemIsHandled("the store window");
    for (UINT nID : kWritableStoreCommands)
        EXPECT_TRUE(enabled[nID]) << nID;
    for (UINT nID : kStoreDocCommands)
        EXPECT_TRUE(enabled[nID]) << nID;
    EXPECT_FALSE(enabled[ID_STORE_STOP_LOADING]) << "nothing is loading";
    EXPECT_FALSE(enabled[ID_OBJECT_DEFINITION_PROPERTIES]) << "no name was given to a context menu";
    EXPECT_TRUE(enabled[ID_WINDOW_NEW]) << "a store window can have a further one";
}

TEST_F(MenuRulesTest, AFormAndAnEntryWindowKeepEveryEnabledItemHandled)
{
    ASSERT_NE(OpenDemo(), nullptr);
    DoubleClickRow("alice");
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    std::map<UINT, bool> enabled = CheckEveryEnabledItemIsHandled("a form");
    EXPECT_FALSE(enabled[ID_WINDOW_NEW]) << "a form has one window";
    EXPECT_TRUE(enabled[ID_FILE_CLOSE]);

    App().OpenObjectDoc(nullptr, 0, nullptr, CString(), CString(u"alice"));
    PumpUntilIdle();
    ASSERT_EQ(App().m_entryFrames.GetCount(), 1);
    enabled = CheckEveryEnabledItemIsHandled("an entry window");
    EXPECT_TRUE(enabled[ID_WINDOW_NEW]) << "an entry window on a stored name can have a second one";
    for (UINT nID : kWritableStoreCommands)
        EXPECT_TRUE(enabled[nID]) << nID;
}

TEST_F(MenuRulesTest, OnAReadOnlyStoreNothingThatChangesTheStoreIsOffered)
{
    ASSERT_NE(OpenPrimary(FixtureStores::Get().ReadOnly()), nullptr);
    PumpUntilIdle();
    ASSERT_FALSE(App().CanModifyStore());
    std::map<UINT, bool> enabled = CheckEveryEnabledItemIsHandled("a read-only store");
    for (UINT nID : kWritableStoreCommands)
        EXPECT_FALSE(enabled[nID]) << nID;
    // looking at the store stays possible
    for (UINT nID : {UINT(ID_STORE_CLOSE), UINT(ID_STORE_SHOW_PRIMARY), UINT(ID_STORE_CHECK_WHOLE)})
        EXPECT_TRUE(enabled[nID]) << nID;
}

} // namespace
