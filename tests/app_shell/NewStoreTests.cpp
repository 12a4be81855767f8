// File > New Store on the program's real main frame: the file is chosen in the save dialog, a new empty store is made there and opened as the primary store document; an existing
// file is replaced only after a question, and a refused or failed creation changes nothing.
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <entrylists/StoreListBox.h>
#include <res/IdsAppCommands.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <platform/dlg/dlg.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using platform::test::PumpUntilIdle;
namespace fs = std::filesystem;

// Reads in binary mode so that no line-ending conversion can change what is compared. A file that
// cannot be opened gives an empty string, which then counts as different from the expected text.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test puts its stores in m_dir, a temporary directory of its own that goes away with the
// fixture. The dialog and message box scripts have to be set up before ChooseNewStore, and what
// they recorded is read after it.
class NewStoreTest : public StoreDocFixture {
protected:
    // Goes through the menu bar rather than calling a handler, and pumps until idle so that checks
    // see the finished state. The assertion leaves only this helper when the menu is missing; the
    // calling test runs on to its own checks.
    void ChooseNewStore()
    {
        QMenu* menu = menuclicks::Open(MainFrame()->GetMainWindowWidget()->menuBar(), QStringLiteral("&File"));
        ASSERT_NE(menu, nullptr);
        menuclicks::Choose(menu, ID_FILE_NEW, QStringLiteral("&File"));
        PumpUntilIdle();
    }
    std::string Dir() const { return m_dir.path().toStdString(); }
    // Returns -1 when no primary document or no list view exists, so an expected 0 proves that a
    // list is there and is empty.
    int NameCount()
    {
        CStoreListView* pView = Primary() ? Primary()->GetStoreListView() : nullptr;
        return pView ? pView->m_wndNames.GetCount() : -1;
    }
    QTemporaryDir m_dir;
};

TEST_F(NewStoreTest, TheFileChosenInTheSaveDialogBecomesANewEmptyStoreThatOpens)
{
    ASSERT_NE(OpenDemo(), nullptr);
    m_boxes->Answer(QStringLiteral("Close"), IDYES); // the open store is closed first
    const std::string made = Dir() + "/ledger.store";
    platform::test::FileDialogScript files;
    files.Answer(CString::FromUtf8(made.c_str()));
    ChooseNewStore();
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].title.ToQString(), QStringLiteral("New Store"));
    EXPECT_NE(files.requests[0].filter.ToQString().indexOf(QStringLiteral("*.store")), -1);
    ASSERT_TRUE(fs::exists(made));
    // Only the store and its two side files may remain. A leftover such as ledger.store.tmp would
    // be reported by name.
    for (const auto& e : fs::directory_iterator(Dir())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "ledger.store" || name == "ledger.store-wal" || name == "ledger.store-shm")
            << "left beside the store: " << name;
    }
    ASSERT_NE(Primary(), nullptr) << "the new store is open";
    ASSERT_NE(g_session, nullptr);
    // Both paths are made canonical because the temporary directory may be reached through a
    // symbolic link, and then equal files could have different path texts.
    EXPECT_EQ(fs::weakly_canonical(g_session->m_strStoreName.ToUtf8()), fs::weakly_canonical(made));
    EXPECT_FALSE(g_session->IsReadOnly());
    EXPECT_EQ(NameCount(), 0) << "the store list of a new store shows no names";
    CString title;
    PrimaryFrame()->GetWindowText(title);
    EXPECT_NE(title.ToQString().indexOf(QStringLiteral("ledger")), -1) << title.ToQString().toStdString();
}

TEST_F(NewStoreTest, ALogLeftWhereADeletedStoreWasDoesNotSpoilTheNewStore)
{
    // an earlier store under the name, with a write still in its log; the store was deleted and
    // its log and shared memory stayed behind
    const std::string made = Dir() + "/again.store";
    const CString name = CString::FromUtf8(made.c_str());
    StoreConnection::CreateStore(name);
    {
        // The side files are copied while this connection is still open. With SQLite write-ahead
        // logging, closing the last connection normally moves the log into the store and deletes
        // it, which would leave nothing to plant.
        StoreConnection earlier(name, 3, nullptr);
        ASSERT_TRUE(earlier.ReplaceObject(CString(u"earlier")));
        fs::copy_file(made + "-wal", made + ".aside-wal");
        fs::copy_file(made + "-shm", made + ".aside-shm");
    }
    // Only the store itself is removed here; the copies then take the names that a new again.store
    // would use for its own log and shared memory.
    fs::remove(made);
    fs::rename(made + ".aside-wal", made + "-wal");
    fs::rename(made + ".aside-shm", made + "-shm");
    // An empty log would hold nothing to come back, and the test would pass without proving
    // anything.
    ASSERT_GT(fs::file_size(made + "-wal"), 0u);

    // No answer is scripted, because the chosen path holds no store file and so no question is
    // due. The loop below prints the text of any box that did appear.
    platform::test::MessageBoxScript boxes;
    platform::test::FileDialogScript files;
    files.Answer(name);
    ChooseNewStore();
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(boxes.Count(), 0u) << "no question and no refusal";
    for (const auto& box : boxes.Boxes())
        ADD_FAILURE() << box.text.ToUtf8();
    ASSERT_NE(Primary(), nullptr) << "the new store is open";
    EXPECT_FALSE(g_session->IsReadOnly());
    EXPECT_EQ(NameCount(), 0) << "nothing of the earlier store came back";
}

TEST_F(NewStoreTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    const std::string path = Dir() + "/kept.store";
    {
        // The stream lives only for this block, so the bytes are flushed and the file is closed
        // before the command meets it.
        std::ofstream(path) << "the user's own bytes";
    }
    struct Case {
        const char* what;
        int answer;
        bool replaced;
    };
    // No comes first because it leaves both the file and the absence of an open store as they
    // were, so Yes starts from the same state. The other order would give the No case a real store
    // instead of these bytes.
    const Case cases[] = {{"No keeps the file", IDNO, false}, {"Yes replaces it", IDYES, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QStringLiteral("already exists"), c.answer);
        platform::test::FileDialogScript files;
        files.Answer(CString::FromUtf8(path.c_str()));
        ChooseNewStore();
        ASSERT_EQ(files.requests.size(), 1u);
        EXPECT_FALSE(files.requests[0].open) << "a save dialog";
        EXPECT_EQ(files.requests[0].flags & OFN_OVERWRITEPROMPT, 0u) << "the dialog does not ask as well";
        ASSERT_EQ(boxes.Count(), 1u);
        // The type word can also carry icon and default button bits, so it is masked before the
        // comparison.
        EXPECT_EQ(boxes.Boxes()[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
        // The bytes must survive exactly when nothing was replaced: for No both sides are true,
        // for Yes both are false.
        EXPECT_EQ(Bytes(path) == "the user's own bytes", !c.replaced);
        EXPECT_EQ(Primary() != nullptr, c.replaced);
    }
    ASSERT_NE(Primary(), nullptr);
    EXPECT_EQ(NameCount(), 0);
}

TEST_F(NewStoreTest, KeepingTheOpenStoreOrAFailedCreationChangesNothing)
{
    ASSERT_NE(OpenDemo(), nullptr);
    // Kept to compare the pointer later: the same document object must still be open, not one
    // closed and opened again.
    CStoreDoc* pDemo = Primary();
    {
        // the user keeps the open store: nothing is made
        platform::test::MessageBoxScript boxes;
        // The chosen name is unused, so the question about closing is the only box expected.
        boxes.Answer(QStringLiteral("Close"), IDNO);
        platform::test::FileDialogScript files;
        files.Answer(CString::FromUtf8((Dir() + "/unmade.store").c_str()));
        ChooseNewStore();
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_FALSE(fs::exists(Dir() + "/unmade.store"));
        EXPECT_EQ(Primary(), pDemo);
    }
    {
        // a folder where the store should go: the reason is shown and no store is open
        fs::create_directory(Dir() + "/folder.store");
        platform::test::MessageBoxScript boxes;
        // Three boxes are expected in all: the question about replacing, the one about closing the
        // demo store, and then the failure message. Both questions get Yes so that the creation is
        // really tried.
        boxes.Answer(QStringLiteral("already exists"), IDYES).Answer(QStringLiteral("Close"), IDYES);
        boxes.Answer(QStringLiteral("could not be made"), IDOK);
        platform::test::FileDialogScript files;
        files.Answer(CString::FromUtf8((Dir() + "/folder.store").c_str()));
        ChooseNewStore();
        // Has to stop the test on a wrong count, since back() on an empty list is undefined and
        // the last box is taken to be the failure message.
        ASSERT_EQ(boxes.Count(), 3u);
        const platform::MessageBoxRequest& failed = boxes.Boxes().back();
        EXPECT_NE(failed.text.ToQString().indexOf(QStringLiteral("could not be made")), -1);
        EXPECT_NE(failed.text.ToQString().indexOf(QStringLiteral("not a file")), -1) << "with the reason";
        EXPECT_EQ(failed.type & MB_ICONHAND, static_cast<UINT>(MB_ICONHAND));
        EXPECT_TRUE(fs::is_directory(Dir() + "/folder.store"));
        // The folder itself is the one entry allowed. The refused unmade.store never came into
        // being, so a count of 2 would mean the failed attempt left something behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1) << "no temporary file";
    }
    {
        // a cancelled dialog asks nothing
        platform::test::MessageBoxScript boxes;
        platform::test::FileDialogScript files;
        // The dialog is still shown once, but without a chosen path neither a question nor an
        // error may follow.
        files.Cancel();
        ChooseNewStore();
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(files.requests.size(), 1u);
    }
}

} // namespace
