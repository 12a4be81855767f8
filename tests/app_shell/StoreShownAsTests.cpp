// Store > Store Shown Entries As in an entry window on the program's real main frame: the name is
// typed into the named-entry dialog; the shown object is stored under it after the confirmation,
// No to the confirmation stores nothing, and a name that exists asks first whether to replace it.
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/SmallDialogs.h>
#include <app/StoreApp.h>
#include <documents/ObjectDoc.h>
#include <documents/StoreDoc.h>
#include <res/IdsAppCommands.h>
#include <res/IdsEntryList.h>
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
        menuclicks::Choose(menu, ID_OBJECTDOC_STORE_SHOWN, QStringLiteral("&Store"));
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

TEST_F(StoreShownAsTest, TheShownObjectIsStoredAfterTheConfirmationAndAnExistingNameAsksFirst)
{
    ASSERT_NE(OpenDemo(), nullptr);
    App().OpenObjectDoc(nullptr, 0, nullptr, CString(), CString(u"alice"));
    PumpUntilIdle();
    ASSERT_NE(dynamic_cast<CObjectDoc*>(MainFrame()->MDIGetActive()->GetActiveDocument()), nullptr);
    ASSERT_FALSE(g_session->IsKnownObject(u"keptAlice"));

    {
        // a new name: only the confirmation, and No stores nothing
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QStringLiteral("Store the shown"), IDNO);
        TypeName(u"keptAlice");
        ChooseStoreShownAs();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].helpId, static_cast<UINT>(HID_OBJECTDOC_STORE_CONFIRM));
        EXPECT_FALSE(g_session->IsKnownObject(u"keptAlice")) << "nothing is stored before the last Yes";
    }
    {
        // Yes stores the shown object under the name
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QStringLiteral("Store the shown"), IDYES);
        TypeName(u"keptAlice");
        ChooseStoreShownAs();
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_TRUE(g_session->IsKnownObject(u"keptAlice"));
    }
    {
        // the name exists now: the replace question comes first, and Cancel ends the command
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QStringLiteral("Replace it"), IDCANCEL);
        TypeName(u"keptAlice");
        ChooseStoreShownAs();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].helpId, static_cast<UINT>(HID_OBJECTDOC_REPLACE));
        EXPECT_TRUE(g_session->IsKnownObject(u"keptAlice")) << "Cancel leaves the stored entries";
    }
}

TEST_F(StoreShownAsTest, OnlyAnEntryWindowOffersTheCommand)
{
    ASSERT_NE(OpenDemo(), nullptr);
    PumpUntilIdle();
    QMenu* menu = menuclicks::Open(MainFrame()->GetMainWindowWidget()->menuBar(), QStringLiteral("&Store"));
    ASSERT_NE(menu, nullptr);
    QAction* item = menuclicks::ItemOf(menu, ID_OBJECTDOC_STORE_SHOWN);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled()) << "the store window shows no entries of an object";
    menuclicks::Close(menu);
}

} // namespace
