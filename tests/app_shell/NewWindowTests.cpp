// Window > New Window on the program's real main frame: a store window gets a further store
// window on its item, an entry window opened on a stored name a second entry window on it (for
// a form the command stays disabled: see the shell's Window menu test).
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/ObjectDoc.h>
#include <documents/StoreDoc.h>

#include <QMainWindow>
#include <QMenuBar>

namespace {

using platform::test::PumpUntilIdle;

class NewWindowTest : public StoreDocFixture {
protected:
    QMenu* OpenWindowMenu()
    {
        return menuclicks::Open(MainFrame()->GetMainWindowWidget()->menuBar(), QStringLiteral("&Window"));
    }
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
    const INT_PTR nFurther = App().m_storeDocs.GetCount();
    ChooseNewWindow();
    EXPECT_EQ(Children(), nBefore + 1) << "a window more";
    ASSERT_EQ(App().m_storeDocs.GetCount(), nFurther + 1) << "a further store document";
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
    ASSERT_EQ(App().m_entryFrames.GetCount(), 1);
    EXPECT_TRUE(Offered());
    ChooseNewWindow();
    ASSERT_EQ(App().m_entryFrames.GetCount(), 2) << "the second window is registered like the first";
    auto* pSecond = dynamic_cast<CObjectDoc*>(ActiveDocument());
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pSecond, pFirst);
    EXPECT_EQ(pSecond->GetTitle(), pFirst->GetTitle());
}

} // namespace
