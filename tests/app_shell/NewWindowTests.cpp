// Window > New Window on the program's real main frame: a store window gets a further store
// window on its item, an entry window opened on a stored name a second entry window on it; a
// form and an object diagram keep one window each, and their frames disable the command.
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <diagrams/DiagramDoc.h>
#include <documents/ObjectDoc.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <entrylists/StoreListBox.h>
#include <forms/ObjectFormDlg.h>

#include <QMainWindow>
#include <QMenuBar>

namespace {

using platform::test::PumpUntilIdle;

// Records what an update handler decided.
class CProbeCmdUI : public CCmdUI {
public:
    // Starts as TRUE, so FALSE can only come from a call to Enable. m_bAsked tells a handler that
    // enabled the command from no call at all.
    BOOL m_bEnabled = TRUE;
    BOOL m_bAsked = FALSE;
    // Stores the decision instead of changing a menu item. The base class is not called, so
    // m_bEnableChanged is set here; in MFC, DoUpdate reads that flag to see whether the state was
    // already decided.
    void Enable(BOOL bOn = TRUE) override
    {
        m_bEnabled = bOn;
        m_bAsked = TRUE;
        m_bEnableChanged = TRUE;
    }
};

class NewWindowTest : public StoreDocFixture {
protected:
    QMenu* OpenWindowMenu()
    {
        return menuclicks::Open(MainFrame()->GetMainWindowWidget()->menuBar(), QStringLiteral("&Window"));
    }
    // A missing menu, a missing item and a disabled item all give false. The state is read while
    // the menu is open, and the menu is closed before returning so that the next opening starts
    // afresh.
    bool Offered()
    {
        QMenu* menu = OpenWindowMenu();
        if (!menu)
            return false;
        QAction* a = menuclicks::ItemOf(menu, ID_WINDOW_NEW);
        const bool on = a && a->isEnabled();
        menuclicks::Close(menu);
        return on;
    }
    void ChooseNewWindow()
    {
        QMenu* menu = OpenWindowMenu();
        ASSERT_NE(menu, nullptr);
        menuclicks::Choose(menu, ID_WINDOW_NEW, QStringLiteral("&Window"));
        PumpUntilIdle();
    }
    size_t Children() { return MainFrame()->GetChildFrames().size(); }
    // Needs an open primary document. The row is scrolled to the top and the list pumped before
    // its rectangle is taken, because scrolling moves the row. A row with top 40 and height 20 is
    // hit at y 50, 30 to the right of its left edge.
    void DoubleClickRow(const char* name)
    {
        CStoreListBox* pList = Primary()->GetStoreListView() ? &Primary()->GetStoreListView()->m_wndNames : nullptr;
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
        // Reached only when no row carried the name, since a match returns from inside the loop.
        FAIL() << "no row " << name;
    }
    CDocument* ActiveDocument()
    {
        CMDIChildWnd* pChild = MainFrame()->MDIGetActive();
        return pChild ? pChild->GetActiveDocument() : nullptr;
    }
};

TEST_F(NewWindowTest, AStoreWindowGetsAFurtherStoreWindowOnItsItem)
{
    ASSERT_NE(OpenDemo(), nullptr);
    PumpUntilIdle();
    ASSERT_EQ(ActiveDocument(), Primary());
    EXPECT_TRUE(Offered());
    const size_t nBefore = Children();
    // Only the growth of this list is checked, so the test does not depend on what it held before.
    const INT_PTR nFurther = App().m_storeDocs.GetCount();
    ChooseNewWindow();
    EXPECT_EQ(Children(), nBefore + 1) << "a window more";
    ASSERT_EQ(App().m_storeDocs.GetCount(), nFurther + 1) << "a further store document";
    // The cast gives null both when no window is active and when the active one shows another kind
    // of document, so the next assertion covers both.
    auto* pNew = dynamic_cast<CStoreDoc*>(ActiveDocument());
    ASSERT_NE(pNew, nullptr) << "the new window is active and shows a store document";
    EXPECT_NE(pNew, Primary());
    EXPECT_EQ(pNew->m_nKind, Primary()->m_nKind) << "a copy of the item's diagram";
    EXPECT_NE(pNew->m_strObjectName, Primary()->m_strObjectName) << "under a name of its own";
}

TEST_F(NewWindowTest, AnEntryWindowOnAStoredNameGetsASecondOne)
{
    ASSERT_NE(OpenDemo(), nullptr);
    App().OpenObjectDoc(nullptr, 0, nullptr, CString(), CString(u"alice"));
    PumpUntilIdle();
    auto* pFirst = dynamic_cast<CObjectDoc*>(ActiveDocument());
    ASSERT_NE(pFirst, nullptr);
    // Exactly one registered frame is required first, so that the later count of 2 can only mean
    // the new window was added.
    ASSERT_EQ(App().m_entryFrames.GetCount(), 1);
    EXPECT_TRUE(Offered());
    ChooseNewWindow();
    ASSERT_EQ(App().m_entryFrames.GetCount(), 2) << "the second window is registered like the first";
    auto* pSecond = dynamic_cast<CObjectDoc*>(ActiveDocument());
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pSecond, pFirst);
    // Equal titles show that both windows stand on the same name, unlike a further store window,
    // whose object gets a different name.
    EXPECT_EQ(pSecond->GetTitle(), pFirst->GetTitle());
}

TEST_F(NewWindowTest, AFormAndAnObjectDiagramKeepOneWindowEach)
{
    ASSERT_NE(OpenDemo(), nullptr);
    DoubleClickRow("alice");
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    ASSERT_NE(dynamic_cast<CFormChildFrame*>(MainFrame()->MDIGetActive()), nullptr) << "the form is active";
    EXPECT_FALSE(Offered()) << "a form";

    // an object diagram in its own frame, as its document template makes it
    CDocument* pDiagram = App().m_pTemplates[1]->OpenDocumentFile(nullptr);
    PumpUntilIdle();
    ASSERT_NE(dynamic_cast<CDiagramDoc*>(pDiagram), nullptr);
    ASSERT_NE(dynamic_cast<CChildFrame*>(MainFrame()->MDIGetActive()), nullptr) << "the diagram is active";
    EXPECT_FALSE(Offered()) << "an object diagram";
    CProbeCmdUI ui;
    ui.m_nID = ID_WINDOW_NEW;
    // FALSE turns off the automatic disabling of commands without a handler, so a disabled result
    // here has to be the frame's own decision.
    ui.DoUpdate(MainFrame()->MDIGetActive(), FALSE);
    EXPECT_TRUE(ui.m_bAsked) << "the diagram's frame decides itself";
    EXPECT_FALSE(ui.m_bEnabled);
    const size_t nBefore = Children();
    // Sends the command straight to the main frame, past the disabled menu item, to show that the
    // command itself also opens nothing.
    MainFrame()->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    PumpUntilIdle();
    EXPECT_EQ(Children(), nBefore) << "no second window, even when the command comes";
}

} // namespace
