// Store > Store Shown Entries As in an entry window on the program's real main frame: the name is
// typed into the named-entry dialog; a name that is no named entry yet is made one after a
// question, and the shown object is stored under it after the confirmation; No to the
// confirmation stores nothing.
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/SmallDialogs.h>
#include <app/StoreApp.h>
#include <documents/ObjectDoc.h>
#include <documents/StoreDoc.h>
#include <res/IdsAppCommands.h>
#include <store/SessionConnection.h>

#include <QMainWindow>
#include <QMenuBar>

namespace {

using platform::test::PumpUntilIdle;

class StoreShownAsTest : public StoreDocFixture {
protected:
    void ChooseStoreShownAs()
    {
        QMenu* menu = menuclicks::Open(MainFrame()->GetMainWindowWidget()->menuBar(), QStringLiteral("&Store"));
        ASSERT_NE(menu, nullptr);
        menuclicks::Choose(menu, ID_OBJECTDOC_STORE_SHOWN_AS, QStringLiteral("&Store"));
        PumpUntilIdle();
    }
    // The dialog answers with the typed name.
    void TypeName(const char16_t* name)
    {
        m_dialogs->OnModal(CPickNameDlg::IDD, [name](CWnd* d) {
            d->SetDlgItemText(1177, name);
            d->SendMessage(WM_COMMAND, MAKEWPARAM(1177, CBN_EDITCHANGE), 0);
            d->SendMessage(WM_COMMAND, IDOK);
        });
    }
};

TEST_F(StoreShownAsTest, ANewNameIsMadeAndTakesTheShownObjectAfterTheConfirmation)
{
    ASSERT_NE(OpenDemo(), nullptr);
    App().OpenObjectDoc(nullptr, 0, nullptr, CString(), CString(u"alice"));
    PumpUntilIdle();
    ASSERT_NE(dynamic_cast<CObjectDoc*>(MainFrame()->MDIGetActive()->GetActiveDocument()), nullptr);
    ASSERT_FALSE(g_session->IsKnownObject(u"keptAlice"));

    {
        // the new name is made after its question; No to the confirmation stores nothing in it
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QStringLiteral("Make it?"), IDYES).Answer(QStringLiteral("Store the shown"), IDNO);
        TypeName(u"keptAlice");
        ChooseStoreShownAs();
        ASSERT_EQ(boxes.Count(), 2u) << "the question about the new name, then the confirmation";
        EXPECT_EQ(boxes.Boxes()[0].helpId, static_cast<UINT>(HID_STOREAS_CREATE));
        EXPECT_EQ(boxes.Boxes()[1].helpId, static_cast<UINT>(HID_STOREAS_CONFIRM));
        EXPECT_FALSE(g_session->IsKnownObject(u"keptAlice")) << "the entry holds no value";
    }
    {
        // the name is an entry now: only the confirmation, and Yes stores the shown object
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QStringLiteral("Store the shown"), IDYES);
        TypeName(u"keptAlice");
        ChooseStoreShownAs();
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_TRUE(g_session->IsKnownObject(u"keptAlice"));
    }
    {
        // Cancel to the question about a new name ends the command
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QStringLiteral("Make it?"), IDCANCEL);
        TypeName(u"otherName");
        ChooseStoreShownAs();
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_FALSE(g_session->IsKnownObject(u"otherName"));
    }
}

TEST_F(StoreShownAsTest, OnlyAnEntryWindowOffersTheCommand)
{
    ASSERT_NE(OpenDemo(), nullptr);
    PumpUntilIdle();
    QMenu* menu = menuclicks::Open(MainFrame()->GetMainWindowWidget()->menuBar(), QStringLiteral("&Store"));
    ASSERT_NE(menu, nullptr);
    QAction* item = menuclicks::ItemOf(menu, ID_OBJECTDOC_STORE_SHOWN_AS);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled()) << "the store window shows no entries of an object";
    menuclicks::Close(menu);
}

} // namespace
