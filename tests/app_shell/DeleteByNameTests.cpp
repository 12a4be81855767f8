// Deleting stored objects, definitions and stored items by name, and opening an object by name,
// through the Store menu's commands on the program's real main frame and a copy of the demo
// store: the question, the refusal while a window shows the object, a read-only store.
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <entrylists/StoreListBox.h>
#include <res/IdsAppDialogs.h>
#include <res/IdsRegistries.h>
#include <store/SessionConnection.h>

#include <engine/dict/StoreDictionary.h>

#include <platform/test/DialogDriver.h>

#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

// Converts through QString, so the result is UTF-8 and compares byte for byte with the plain
// literals in the checks.
std::string U8(const CString& s)
{
    return s.ToQString().toStdString();
}

// Reads from a new dictionary on each call, so a call after a command shows what the store holds
// at that moment, not what a window still lists.
std::vector<std::string> ObjectNames()
{
    std::vector<std::string> names;
    StoreDictionary dict;
    CString name;
    // The count is tested before the search, so at 10000 names the loop ends without searching
    // again; the cap keeps an enumeration that does not run out from hanging the test.
    while (names.size() < 10000 && dict.FindShellByName(name))
        names.push_back(U8(name));
    dict.Finish();
    return names;
}
std::vector<std::string> DefinitionNames()
{
    CStringList list;
    StoreDictionary dict;
    dict.ListDefinitionNames(list);
    std::vector<std::string> names;
    // GetNext hands back the entry and moves pos on; pos is null after the last entry, and from
    // the start for an empty list, which gives an empty vector.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        names.push_back(U8(list.GetNext(pos)));
    return names;
}
// Compares whole names with their case: looking for "bob" finds neither "Bob" nor "bobby".
bool Has(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}
std::vector<std::string> Rows(CWnd* pDlg, int nID)
{
    std::vector<std::string> rows;
    auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(nID));
    // The null test sits in the loop condition, so a dialog without this control gives no rows
    // instead of a crash.
    for (int i = 0; pList && i < pList->GetCount(); ++i) {
        CString s;
        pList->GetText(i, s);
        rows.push_back(U8(s));
    }
    return rows;
}
// Selects the row with the text as a click does (selection change) and confirms with OK.
void ChooseAndConfirm(CWnd* pDlg, int nListID, const char* text)
{
    auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(nListID));
    // Starting at -1 searches from the first row. A missing row gives LB_ERR, which is -1, so the
    // next check returns before OK can confirm some other row.
    const int i = pList->FindStringExact(-1, CString::FromUtf8(text));
    ASSERT_GE(i, 0) << text;
    pList->SetCurSel(i);
    // SetCurSel moves the selection without notifying the parent, so the message that a real click
    // causes is sent by hand; it must come before OK for the dialog to know the choice.
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nListID, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
    pDlg->SendMessage(WM_COMMAND, IDOK);
}

// The tests that delete change the store file itself, so they open m_copy, made anew for each
// test. Only the read-only test opens the fixture's file directly, as it expects no change there.
class DeleteByNameTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_copy = m_dir.filePath(QStringLiteral("demo.store")).toStdString();
        // This overload throws when the copy fails, and a failed SetUp keeps the test body from
        // running, so no test goes on without its store.
        std::filesystem::copy_file(FixtureStores::Get().Demo(), m_copy);
    }
    void Command(UINT nID)
    {
        // SendMessage returns only when the command is done, its modal dialogs included. Dialog
        // scripts and message box answers must therefore be registered before Command is called.
        MainFrame()->SendMessage(WM_COMMAND, nID);
        PumpUntilIdle();
    }
    CStoreListBox* List()
    {
        CStoreListView* pView = Primary() ? Primary()->GetStoreListView() : nullptr;
        return pView ? &pView->m_wndNames : nullptr;
    }
    // Double-clicks the stored name's row in the store list (a form opens on it).
    void OpenFormOn(const char* name)
    {
        CStoreListBox* pList = List();
        ASSERT_NE(pList, nullptr);
        for (int i = 0; i < pList->GetCount(); ++i)
            if (pList->GetItem(i)->m_strName == CString::FromUtf8(name)) {
                // The row is scrolled into view and the list repainted before its rectangle is
                // read; a rectangle taken earlier would place the click where the row no longer
                // is.
                pList->SetTopIndex(i);
                PumpUntilIdle();
                CRect rc;
                pList->GetItemRect(i, &rc);
                // The point lies 30 pixels in and at half height: a row at left 0, top 40 and 20
                // high is clicked at (30, 50).
                platform::test::DoubleClick(pList->GetSafeHwnd(), CPoint(rc.left + 30, rc.top + rc.Height() / 2));
                PumpUntilIdle();
                return;
            }
        FAIL() << "no row " << name;
    }
    // Opens the Store menu with a click on its title and clicks the item.
    void ChooseFromStoreMenu(UINT nID)
    {
        QMenu* menu = menuclicks::Open(MainFrame()->GetMainWindowWidget()->menuBar(), QStringLiteral("&Store"));
        ASSERT_NE(menu, nullptr);
        menuclicks::Choose(menu, nID, QStringLiteral("&Store"));
        PumpUntilIdle();
    }
    // The folder and the copy in it are removed when the fixture object is destroyed, which
    // happens after TearDown.
    QTemporaryDir m_dir;
    std::string m_copy;
};

TEST_F(DeleteByNameTest, DeleteObjectAsksFirstAndDeletesOnlyOnYes)
{
    ASSERT_NE(OpenPrimary(m_copy), nullptr);
    ASSERT_TRUE(Has(ObjectNames(), "bob"));
    platform::test::DialogDriver driver;
    std::vector<std::string> offered;
    bool readOnly = false;
    CString caption;
    // The script runs inside Command and writes to these locals by reference, so they must outlive
    // the dialog; the checks on them follow once it has closed.
    driver.OnModal(IDD_OPEN_OBJECT, [&](CWnd* d) {
        offered = Rows(d, 1153);
        readOnly = (d->GetDlgItem(1152)->GetStyle() & ES_READONLY) != 0;
        d->GetWindowText(caption);
        ChooseAndConfirm(d, 1153, "bob");
    });
    m_boxes->Answer(QStringLiteral("Delete the object \"bob\""), IDNO);
    Command(ID_STORE_DELETE_OBJECT);
    EXPECT_TRUE(Has(offered, "bob"));
    EXPECT_TRUE(readOnly) << "the name comes from the list only";
    EXPECT_EQ(U8(caption), "Delete Object");
    ASSERT_EQ(m_boxes->Count(), 1u);
    // Masking leaves just the two flags of interest: MB_YESNO (0x4) and MB_ICONQUESTION (0x20)
    // give 0x24, and a further flag such as MB_DEFBUTTON2 (0x100) does not disturb the comparison.
    EXPECT_EQ(m_boxes->Boxes().back().type & (MB_YESNO | MB_ICONQUESTION),
              static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(Has(ObjectNames(), "bob")) << "No deletes nothing";

    // A second script with its own count: the 1 expected below is the question of the second
    // command alone, without the one already answered with No.
    platform::test::MessageBoxScript yes;
    yes.Answer(QStringLiteral("Delete the object \"bob\""), IDYES);
    driver.OnModal(IDD_OPEN_OBJECT, [&](CWnd* d) { ChooseAndConfirm(d, 1153, "bob"); });
    Command(ID_STORE_DELETE_OBJECT);
    EXPECT_EQ(yes.Count(), 1u);
    EXPECT_FALSE(Has(ObjectNames(), "bob"));
    EXPECT_TRUE(Has(ObjectNames(), "alice"));
}

TEST_F(DeleteByNameTest, DeleteObjectIsRefusedWhileAFormShowsIt)
{
    ASSERT_NE(OpenPrimary(m_copy), nullptr);
    OpenFormOn("alice");
    // Makes sure the form is really open; otherwise the command would have no window to refuse
    // for.
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    platform::test::DialogDriver driver;
    driver.OnModal(IDD_OPEN_OBJECT, [&](CWnd* d) { ChooseAndConfirm(d, 1153, "alice"); });
    m_boxes->Answer(QStringLiteral("is shown in a window"), IDOK);
    // Counted after the form has opened, so boxes shown on the way there do not enter the
    // comparison. A question following the refusal would make it before + 2.
    const size_t before = m_boxes->Count();
    Command(ID_STORE_DELETE_OBJECT);
    ASSERT_EQ(m_boxes->Count(), before + 1) << "the refusal, and no question";
    EXPECT_EQ(m_boxes->Boxes().back().type & MB_ICONHAND, static_cast<UINT>(MB_ICONHAND));
    EXPECT_TRUE(Has(ObjectNames(), "alice"));
}

TEST_F(DeleteByNameTest, DeleteDefinitionOffersNoEmptyRowAndDeletesOnYes)
{
    ASSERT_NE(OpenPrimary(m_copy), nullptr);
    const std::vector<std::string> before = DefinitionNames();
    ASSERT_FALSE(before.empty());
    // The name is taken from the store instead of being written here, so the test holds for
    // whatever definitions the demo store has.
    const std::string victim = before.back();
    platform::test::DialogDriver driver;
    std::vector<std::string> offered;
    driver.OnModal(IDD_DEFINITION_NAME, [&](CWnd* d) {
        offered = Rows(d, 1020);
        ChooseAndConfirm(d, 1020, victim.c_str());
    });
    m_boxes->Answer(QStringLiteral("Delete the definition"), IDYES);
    Command(ID_STORE_DELETE_DEFINITION);
    EXPECT_FALSE(Has(offered, "")) << "delete mode has no empty row";
    EXPECT_TRUE(Has(offered, victim));
    EXPECT_FALSE(Has(DefinitionNames(), victim)) << victim;
    // Catches a deletion that takes more than the chosen definition: with 5 before, 4 must remain,
    // and 4 + 1 is 5.
    EXPECT_EQ(DefinitionNames().size() + 1, before.size());
}

TEST_F(DeleteByNameTest, DeleteStoredItemWithAnEmptyChoiceAsksNothing)
{
    ASSERT_NE(OpenPrimary(m_copy), nullptr);
    platform::test::DialogDriver driver;
    CString caption, ok;
    driver.OnModal(IDD_STORE_NAME, [&](CWnd* d) {
        d->GetWindowText(caption);
        ok = CString();
        d->GetDlgItemText(IDOK, ok);
        d->SendMessage(WM_COMMAND, IDOK);
    });
    const size_t before = m_boxes->Count();
    Command(ID_STORE_DELETE_NAME);
    // Proves that the dialog did open and was confirmed; without this, the unchanged box count
    // below would also fit a command that did nothing.
    EXPECT_EQ(driver.Runs(), (std::vector<UINT>{IDD_STORE_NAME}));
    EXPECT_EQ(U8(caption), "Delete Stored Item");
    EXPECT_EQ(U8(ok), "&Delete");
    EXPECT_EQ(m_boxes->Count(), before) << "no name chosen: no question";
}

TEST_F(DeleteByNameTest, NothingIsDeletedFromAReadOnlyStore)
{
    ASSERT_NE(OpenPrimary(FixtureStores::Get().ReadOnly()), nullptr);
    ASSERT_FALSE(App().CanModifyStore());
    platform::test::DialogDriver driver;
    // The casts give the list one element type, which the loop needs to deduce it. No dialog is
    // scripted, since none may appear.
    for (UINT nID : {UINT(ID_STORE_DELETE_OBJECT), UINT(ID_STORE_DELETE_DEFINITION), UINT(ID_STORE_DELETE_NAME)})
        Command(nID);
    EXPECT_TRUE(driver.Runs().empty()) << "no dialog on a store that may not change";
}

TEST_F(DeleteByNameTest, OpenObjectByNameOffersTheNamedObjects)
{
    ASSERT_NE(OpenPrimary(m_copy), nullptr);
    platform::test::DialogDriver driver;
    std::vector<std::string> offered;
    CString caption, edit;
    driver.OnModal(IDD_OPEN_OBJECT, [&](CWnd* d) {
        offered = Rows(d, 1153);
        d->GetWindowText(caption);
        auto* pList = static_cast<CListBox*>(d->GetDlgItem(1153));
        pList->SetCurSel(pList->FindStringExact(-1, u"alice"));
        d->SendMessage(WM_COMMAND, MAKEWPARAM(1153, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
        d->GetDlgItemText(1152, edit);
        // Cancel ends the dialog with no object opened; the test is about the offer and the copied
        // name.
        d->SendMessage(WM_COMMAND, IDCANCEL);
    });
    Command(ID_OBJECT_OPEN_BY_NAME);
    EXPECT_EQ(U8(caption), "Open Object");
    std::vector<std::string> names = ObjectNames();
    ASSERT_FALSE(names.empty());
    // Both lists are sorted because only the content matters, not the order of the rows; a
    // missing, extra or doubled name still fails the comparison.
    std::sort(names.begin(), names.end());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, names);
    EXPECT_EQ(U8(edit), "alice") << "a selection copies into the name";
}

TEST_F(DeleteByNameTest, OpenStoredItemOpensAFurtherStoreWindowOnTheChosenItemOnce)
{
    ASSERT_NE(OpenPrimary(m_copy), nullptr);
    m_boxes->Answer(QStringLiteral("take long"), IDYES); // the demo store is a large one
    // The count before the command is also the index of the window it adds: with 0 further
    // windows, the new one is at GetAt(0).
    const INT_PTR nFurther = App().m_storeDocs.GetCount();
    // Builds the script for either run. The captured references bind to the caller's strings, not
    // to the parameters, so they stay valid after this function returns.
    const auto chooseFirst = [](std::string& chosen, std::string& caption) {
        return [&chosen, &caption](CWnd* d) {
            CString s;
            d->GetWindowText(s);
            caption = U8(s);
            auto* pList = static_cast<CListBox*>(d->GetDlgItem(1018));
            ASSERT_GT(pList->GetCount(), 0) << "the store lists its stored items";
            pList->GetText(0, s);
            chosen = U8(s);
            CRect rc;
            pList->GetItemRect(0, &rc);
            platform::test::DoubleClick(pList->GetSafeHwnd(), CPoint(rc.left + 10, rc.top + rc.Height() / 2));
            PumpUntilIdle();
        };
    };
    std::string chosen, caption;
    platform::test::DialogDriver driver;
    driver.OnModal(IDD_STORE_NAME, chooseFirst(chosen, caption));
    ChooseFromStoreMenu(ID_STORE_OPEN_ITEM);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(caption, "Open Stored Item");
    ASSERT_EQ(App().m_storeDocs.GetCount(), nFurther + 1) << "a further store window";
    EXPECT_EQ(U8(App().m_storeDocs.GetAt(nFurther)->GetObjectName()), chosen);

    // the same item again: refused, nothing more opens
    m_boxes->Answer(QStringLiteral("already"), IDOK);
    // Taken after the first window has opened, so the question about the long load is not counted
    // with the refusal.
    const size_t nBoxes = m_boxes->Count();
    std::string again;
    driver.OnModal(IDD_STORE_NAME, chooseFirst(again, caption));
    ChooseFromStoreMenu(ID_STORE_OPEN_ITEM);
    EXPECT_EQ(again, chosen);
    ASSERT_EQ(m_boxes->Count(), nBoxes + 1);
    EXPECT_EQ(m_boxes->Boxes().back().type & MB_ICONHAND, static_cast<UINT>(MB_ICONHAND));
    EXPECT_NE(m_boxes->Boxes().back().text.Find(CString::FromUtf8(chosen.c_str())), -1);
    EXPECT_EQ(App().m_storeDocs.GetCount(), nFurther + 1);
}

} // namespace
