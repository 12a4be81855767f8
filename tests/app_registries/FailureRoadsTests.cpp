// Failures on the open roads reach the user with their own message, and the exception that
// carried it is deleted: a store failure and a diagram exception through the recent list's
// command on the main frame, a form exception through the application's form opener, and each
// family at the message boundary when no handler of the program takes it.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <diagrams/framework/DiagramContent.h>
#include <documents/StoreDoc.h>
#include <forms/FormExceptions.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreDoc.h>
#include <res/IdsStoredForm.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>
#include <tests/fixtures/Thrown.h>

#include <engine/core/StoreException.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreValueRef.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <cerrno>
#include <fstream>
#include <memory>

namespace {

class FailureRoadsTest : public StoreDocFixture {
protected:
    // One user road: a fresh box script that answers every box, the live exceptions before.
    void BeginRoad()
    {
        m_boxes = std::make_unique<platform::test::MessageBoxScript>();
        m_boxes->Answer(QString(), IDOK);
        m_live = platform::LiveExceptions();
    }
    long m_live = 0;
};

TEST_F(FailureRoadsTest, RecentListFailuresShowTheirMessageAndAreDeleted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString strForeign = CString::FromQString(dir.filePath(u"foreign.item"_qs));
    {
        std::ofstream out(strForeign.ToUtf8());
        out << "not a layout";
    }
    const CString strMissing = CString::FromUtf8((FixtureStores::Get().Dir() + "/gone.store").c_str());
    // the engine's own words for the missing store, as a connection attempt gets them
    const CString strEngineMessage = ThrownText<StoreException>(
        [&] { CStoreConnection probe(strMissing, App().m_nSessionMode, &App().m_strStorePath); });
    ASSERT_FALSE(strEngineMessage.IsEmpty());

    struct Case {
        const char* what;
        CString name;
        CString expected; // the whole text of the one box
        UINT icon;
    } cases[] = {
        {"a store that is not there: the engine's StoreException", strMissing,
         CatalogueText(IDS_REG_STORE_NOT_OPENED, strMissing, strEngineMessage), UINT(MB_ICONHAND)},
        {"a layout file that is none: the store document's CDiagramException", strForeign,
         CatalogueText(IDS_STOREDOC_FILE_FAILED, strForeign), UINT(MB_ICONERROR)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeginRoad();
        App().AddToRecentFileList(c.name);
        MainFrame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
        platform::test::PumpUntilIdle();
        ASSERT_EQ(m_boxes->Count(), 1u);
        EXPECT_EQ(m_boxes->Boxes()[0].text, c.expected);
        EXPECT_EQ(m_boxes->Boxes()[0].type & MB_ICONMASK, c.icon);
        EXPECT_EQ(App().m_pCurrentStoreDoc, nullptr);
        EXPECT_EQ(g_session, nullptr);
        EXPECT_EQ(platform::LiveExceptions(), m_live) << "the handler did not delete what it caught";
    }
}

TEST_F(FailureRoadsTest, ADamagedLayoutFileNamesWhatIsDamaged)
{
    // a layout file written by the program, then damaged: one member's type text no longer parses
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString strFile = CString::FromQString(dir.filePath(u"damaged.item"_qs));
    ASSERT_NE(OpenDemo(), nullptr);
    ASSERT_TRUE(StoreDictionary(CStoreDoc::DefaultItemName()).ExportItemFile(strFile));
    ClosePrimary();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(strFile.ToUtf8().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE dict_member SET type_text = 'float64[' WHERE rowid = (SELECT min(rowid) FROM "
                           "dict_member)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    BeginRoad();
    App().AddToRecentFileList(strFile);
    MainFrame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(m_boxes->Count(), 1u);
    const std::string text = m_boxes->Boxes()[0].text.ToUtf8();
    EXPECT_NE(text.find(strFile.ToUtf8()), std::string::npos) << text;
    EXPECT_NE(text.find("'float64['"), std::string::npos) << "the box names the damaged type: " << text;
    EXPECT_EQ(m_boxes->Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONERROR));
    EXPECT_EQ(App().m_pCurrentStoreDoc, nullptr);
    EXPECT_EQ(platform::LiveExceptions(), m_live);
}

TEST_F(FailureRoadsTest, AFormThatCannotShowItsObjectShowsItsMessageAndIsDeleted)
{
    ASSERT_NE(OpenDemo(), nullptr);
    std::unique_ptr<StoreValueRef> pAlice(g_session->LookupObject(u"alice"));
    ASSERT_NE(pAlice, nullptr);
    BeginRoad();
    // a class that no dictionary defines, on an object no panel fits: the form throws its
    // CObjectFormException out of the frame's constructor, and the opener shows it
    EXPECT_EQ(App().OpenObjectForm(CStoreDoc::DefaultItemName(), u"no-such-class", u"no-such-class", pAlice.get(),
                                   nullptr, nullptr, CString()),
              nullptr);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].text, CatalogueText(IDS_SFORM_NO_CLASS_PANEL, CString(u"no-such-class")));
    EXPECT_EQ(m_boxes->Boxes()[0].type, UINT(MB_OK));
    EXPECT_EQ(m_boxes->Boxes()[0].helpId, 0u);
    EXPECT_TRUE(App().m_objectForms.IsEmpty());
    EXPECT_EQ(platform::LiveExceptions(), m_live) << "the opener did not delete the form's exception";
}

// A window whose message handler lets an exception of each family go.
class CThrowingWnd : public CWnd {
public:
    int m_nFamily = 0;
    afx_msg LRESULT OnThrow(WPARAM, LPARAM)
    {
        switch (m_nFamily) {
        case 0: throw new StoreException(kErrBusy, CString(u"the store is busy"));
        case 1: throw new CDiagramException(u"the end node is missing");
        case 2: throw new CObjectFormException(u"the object has nothing to show");
        default: AfxThrowFileException(CFileException::accessDenied, EACCES, u"layout.item");
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
    ON_MESSAGE(WM_USER + 7, OnThrow)
END_MESSAGE_MAP()

TEST_F(FailureRoadsTest, TheMessageBoundaryShowsEachFamilysOwnMessageAndDeletesIt)
{
    const char16_t* expected[] = {u"the store is busy", u"the end node is missing", u"the object has nothing to show",
                                  u"layout.item"};
    for (int nFamily = 0; nFamily < 4; ++nFamily) {
        SCOPED_TRACE(nFamily);
        BeginRoad();
        CThrowingWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_CHILD, 0, 0, 50, 50, MainFrame()->GetSafeHwnd(), nullptr));
        wnd.m_nFamily = nFamily;
        EXPECT_EQ(wnd.SendMessage(WM_USER + 7), 0);
        ASSERT_EQ(m_boxes->Count(), 1u);
        EXPECT_GE(m_boxes->Boxes()[0].text.Find(expected[nFamily]), 0) << m_boxes->Boxes()[0].text.ToUtf8();
        EXPECT_TRUE(::IsWindow(wnd.GetSafeHwnd())) << "the program goes on";
        EXPECT_EQ(platform::LiveExceptions(), m_live) << "the boundary did not delete what it took";
        wnd.DestroyWindow();
    }
}

} // namespace
