// The message boxes of the application's operations carry the icon, the buttons and the help
// context their callers ask for: a question asks with a question mark (or with none where the
// program asks a plain yes/no question), a refusal shows the stop sign, a note the information
// sign. One table: the operation, then the box the user sees.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/StoreApp.h>
#include <diagrams/DiagramDoc.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <res/IdsObjectDiagram.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoredForm.h>
#include <res/StringIds.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/values/StoreValueRef.h>

#include <functional>
#include <memory>

namespace {

class MessageBoxIconTest : public StoreDocFixture {};

TEST_F(MessageBoxIconTest, EachOperationsBoxCarriesItsIconButtonsAndHelp)
{
    ASSERT_NE(OpenDemo(), nullptr);
    platform::test::PumpUntilIdle();
    const auto alice = [] { return g_session ? g_session->LookupObject(u"alice") : nullptr; };
    struct Case {
        const char* what;
        std::function<void()> run;
        UINT icon;    // MB_ICONMASK bits
        UINT buttons; // MB_TYPEMASK bits
        UINT helpId;
        CString text; // empty: not compared
    } cases[] = {
        {"closing the store asks a plain yes/no question", [&] { App().CloseCurrentStoreDoc(); }, 0, UINT(MB_YESNO), 0,
         CString()},
        {"opening a store file over a store that may change asks a plain yes/no question",
         [&] {
             CDocTemplate* pTemplate = App().m_pTemplates[5];
             ASSERT_NE(pTemplate, nullptr);
             EXPECT_EQ(pTemplate->OpenDocumentFile(Primary()->GetPathName(), TRUE), nullptr) << "No keeps the store";
         },
         0, UINT(MB_YESNO), 0, CatalogueText(IDS_STARTUP_REPLACE_STORE)},
        {"an object diagram for an object whose class cannot be read is refused",
         [&] {
             CString strClass;
             App().OpenObjectDiagram(nullptr, strClass);
         },
         UINT(MB_ICONHAND), UINT(MB_OK), UINT(HID_REG_NO_CLASS), CatalogueText(IDS_REG_NO_CLASS_FOR_DIAGRAM)},
        {"an object diagram's Save is a note that nothing needs saving",
         [&] {
             CDiagramDoc doc(CString(u"Probe"), nullptr, CString(), 0);
             doc.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
         },
         UINT(MB_ICONINFORMATION), UINT(MB_OK), UINT(HID_OBJDIAG_SAVE_INFO), CatalogueText(IDS_OBJDIAG_SAVE_INFO)},
        {"opening an object while the store still loads is a note",
         [&] {
             Primary()->GetStoreView()->m_bLoading = TRUE;
             std::unique_ptr<StoreValueRef> pAlice(alice());
             CString strClass(u"Person");
             App().OpenObject(u"alice", pAlice.get(), strClass, nullptr, nullptr, CString());
             Primary()->GetStoreView()->m_bLoading = FALSE;
         },
         UINT(MB_ICONINFORMATION), UINT(MB_OK), UINT(HID_REG_LOADING), CatalogueText(IDS_REG_LOADING)},
        {"a link that exists already is a note",
         [&] {
             std::unique_ptr<StoreValueRef> pAcme(g_session->LookupObject(u"Acme"));
             CString strMember(u"alice");
             App().LinkExistingObject(CStoreDoc::DefaultItemName(), strMember, pAcme.get());
         },
         UINT(MB_ICONINFORMATION), UINT(MB_OK), UINT(HID_REG_LINK_EXISTS), CString()},
        {"the entry definition of a class the store does not define is refused",
         [&] {
             CString strName = CStoreDoc::DefaultItemName();
             CString strClass(u"NoSuchClass");
             std::unique_ptr<StoreValueRef> pAlice(alice());
             App().EditEntryDefinition(strName, pAlice.get(), strClass);
         },
         UINT(MB_ICONHAND), UINT(MB_OK), UINT(HID_REG_ENTRYDEF), CatalogueText(IDS_REG_ENTRYDEF_UNDEFINED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Primary(), nullptr) << "the store closed on an earlier row";
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString(), IDNO);
        c.run();
        platform::test::PumpUntilIdle();
        ASSERT_EQ(boxes.Count(), 1u);
        const platform::MessageBoxRequest& box = boxes.Boxes()[0];
        EXPECT_EQ(box.type & MB_ICONMASK, c.icon);
        EXPECT_EQ(box.type & MB_TYPEMASK, c.buttons);
        EXPECT_EQ(box.helpId, c.helpId);
        if (!c.text.IsEmpty()) {
            EXPECT_EQ(box.text, c.text);
        }
    }
}

} // namespace
