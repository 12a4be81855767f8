// The store list over the demo store: the rows and their columns, the row pictures and where
// they are drawn, the right click, paging, and deleting a stored name (refused on a read-only
// store and while a form shows the name).
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <entrylists/StoreListBox.h>
#include <forms/ObjectFormDlg.h>
#include <res/IdsMainFrame.h>
#include <res/IdsStoreList.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>
#include <engine/db/Db.h>
#include <platform/res/Images.h>
#include <platform/test/RecordingDC.h>

#include <QDir>

#include <algorithm>
#include <filesystem>

#include <string>
#include <vector>
#include <res/Text.h>

namespace {

CString T(const char* s)
{
    return CString::FromUtf8(s);
}
std::string U8(const CString& s)
{
    return s.ToUtf8();
}

CString Text(UINT nId)
{
    return CatalogueText(nId);
}

// The width of a column's fields drawn one after the other.
int FieldsWidth(CDC& dc, const std::vector<CString>& fields)
{
    int nWidth = 0;
    for (const CString& field : fields)
        nWidth += static_cast<int>(dc.GetTextExtent(field).cx);
    return nWidth;
}

class StoreListTest : public StoreDocFixture {
protected:
    CStoreListView* ListView()
    {
        CStoreDoc* pDoc = Primary();
        return pDoc ? pDoc->GetStoreListView() : nullptr;
    }
    CStoreListBox* List()
    {
        CStoreListView* pView = ListView();
        return pView ? &pView->m_wndNames : nullptr;
    }
    int Find(const char* name)
    {
        CStoreListBox* pList = List();
        for (int i = 0; i < pList->GetCount(); ++i)
            if (pList->GetItem(i)->m_strName == T(name))
                return i;
        return -1;
    }
    // The row drawn whole into a recording device context.
    void DrawRow(int nIndex, platform::test::CRecordingDC& dc, UINT state = 0)
    {
        CStoreListBox* pList = List();
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = static_cast<UINT>(nIndex);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = CRect(0, 0, 400, CStoreListBox::kRowHeight);
        dis.itemData = pList->GetItemData(nIndex);
        pList->DrawItem(&dis);
    }
};

TEST_F(StoreListTest, ListsEveryNamedEntryInDictionaryOrderWithItsColumns)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoreListBox* pList = List();
    ASSERT_NE(pList, nullptr) << "the frame holds the store list view";

    std::vector<std::string> expected;
    {
        StoreDictionary dict;
        CString name;
        std::uint64_t value = kNotSetHandle;
        std::uint64_t type = kNotSetHandle;
        while (dict.NextNamedEntry(name, value, type))
            expected.push_back(U8(name));
    }
    std::vector<std::string> shown;
    for (int i = 0; i < pList->GetCount(); ++i)
        shown.push_back(U8(pList->GetItem(i)->m_strName));
    EXPECT_EQ(shown, expected);
    ASSERT_GE(shown.size(), 10u);
    // the names in alphabetical order, upper and lower case alike ("alice", "bob", "Empty slot")
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    })) << "sorted without regard to case";

    // A typed entry: name [#key], its form word and type name, the type's name.
    const CStoreListItem* pAlice = pList->GetItem(Find("alice"));
    ASSERT_NE(pAlice, nullptr);
    EXPECT_EQ(U8(pAlice->GetColumn1Text()).rfind("alice [#", 0), 0u) << U8(pAlice->GetColumn1Text());
    EXPECT_NE(pAlice->m_nValueKey, 0u);
    EXPECT_EQ(pAlice->GetColumn2Text(), T("Person : object"));
    EXPECT_EQ(pAlice->GetColumn3Text(), T("Person"));
    // An entry without a type: the fixed type text and only the separator in the middle.
    const CStoreListItem* pEmpty = pList->GetItem(Find("Empty slot"));
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(pEmpty->GetColumn3Text(), Text(IDS_STORELIST_NO_TYPE));
    EXPECT_EQ(pEmpty->GetColumn2Text(), Text(IDS_STORELIST_PART_SEPARATOR));

    // The columns are as wide as their widest text and 12 more; the extent covers all three.
    CClientDC dc(pList);
    CFont* pOld = dc.SelectObject(App().GetListFont());
    int nWidest1 = 0;
    for (int i = 0; i < pList->GetCount(); ++i)
        nWidest1 = std::max(nWidest1, FieldsWidth(dc, pList->GetItem(i)->GetColumn1Fields()));
    dc.SelectObject(pOld);
    EXPECT_EQ(pList->m_nColumn1Width, nWidest1 + 12);
    EXPECT_GT(pList->GetHorizontalExtent(), pList->m_nColumn1Width + pList->m_nColumn2Width);
    EXPECT_EQ(pList->GetItemHeight(0), 18);

    // Refilling gives the same rows once, not twice.
    const int nRows = pList->GetCount();
    ListView()->Refill();
    EXPECT_EQ(pList->GetCount(), nRows);
}

TEST_F(StoreListTest, SelectedNameAndTheRightClickThatSelectsFirst)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoreListBox* pList = List();
    ASSERT_NE(pList, nullptr);
    pList->SetCurSel(-1);
    EXPECT_EQ(pList->GetSelectedName(), Text(IDS_STORELIST_NO_SELECTION));

    const int nRow = 2;
    CRect rc;
    pList->GetItemRect(nRow, &rc);
    const int nMenusBefore = ListView()->m_nContextMenus;
    int nSelectedAtMenu = -2;
    // The view is told after the row under the mouse was selected; the store list's menu shows.
    platform::test::PopupMenuScript menus;
    menus.Escape();
    pList->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(rc.left + 30, rc.top + 5));
    nSelectedAtMenu = pList->GetCurSel();
    platform::test::PumpUntilIdle();
    EXPECT_EQ(ListView()->m_nContextMenus, nMenusBefore + 1);
    ASSERT_EQ(menus.Count(), 1u);
    EXPECT_NE(menus.LastItem(ID_STORE_OBJECT_FORM), nullptr);
    EXPECT_NE(menus.LastItem(ID_STORELIST_DELETE), nullptr);
    EXPECT_EQ(nSelectedAtMenu, nRow);
    EXPECT_EQ(pList->GetSelectedName(), pList->GetItem(nRow)->m_strName);
}

TEST_F(StoreListTest, RowsStartPastTheirPictureAndEveryRowShowsTheListIcon)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoreListBox* pList = List();
    ASSERT_NE(pList, nullptr);
    const int nAlice = Find("alice");
    const int nEmpty = Find("Empty slot");
    ASSERT_GE(nAlice, 0);
    ASSERT_GE(nEmpty, 0);

    struct Case {
        BOOL bPictures;
        int nTextX;
    };
    for (const Case c : {Case{FALSE, 4}, Case{TRUE, 21}}) {
        pList->m_bShowPictures = c.bPictures;
        platform::test::CRecordingDC dc;
        DrawRow(nAlice, dc);
        // name, " [", address, "]" | first part, " : ", second part | type: one run each
        const auto texts = dc.Find("ExtTextOut");
        ASSERT_EQ(texts.size(), 8u);
        EXPECT_EQ(texts[0]->logical[0].x, c.nTextX) << "pictures " << c.bPictures;
        EXPECT_EQ(texts[4]->logical[0].x, c.nTextX + pList->m_nColumn1Width);
        EXPECT_EQ(texts[7]->logical[0].x, c.nTextX + pList->m_nColumn1Width + pList->m_nColumn2Width);
        const auto icons = dc.Find("ImageListDraw");
        ASSERT_EQ(icons.size(), c.bPictures ? 1u : 0u);
        if (c.bPictures) {
            EXPECT_EQ(icons[0]->logical[0].x, 1);
            EXPECT_EQ(icons[0]->logical[0].y, 1);
        }
    }

    // Every row shows the list's icon, also a row whose value's class has a named picture
    // (the demo gives Person the program's built-in icon 25000): it goes into the image list
    // once.
    ASSERT_NE(App().LoadIcon(25000u), nullptr) << "the built-in icons are among the program's resources";
    App().ClearPictureCache();
    ASSERT_EQ(App().GetNamedPicture(T("alice")), App().LoadIcon(25000u));
    pList->m_bShowPictures = TRUE;
    platform::test::CRecordingDC dc;
    DrawRow(nAlice, dc);
    DrawRow(nEmpty, dc);
    const auto icons = dc.Find("ImageListDraw");
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->args[0], icons[1]->args[0]);
    EXPECT_EQ(pList->m_imageList.GetImageCount(), 1);
    CImageList expected;
    ASSERT_TRUE(expected.Create(16, 16, ILC_MASK, 1, 1));
    ASSERT_EQ(expected.Add(App().LoadIcon(static_cast<UINT>(IDI_STORELIST_ROW))), 0);
    const QImage shown = platform::ImageListImage(expected, 0);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(platform::test::ImageDiff(shown, platform::ImageListImage(pList->m_imageList, 0)), 0)
        << "the image list holds the list's icon";
}

TEST_F(StoreListTest, PagesThroughEveryRow)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoreListBox* pList = List();
    ASSERT_NE(pList, nullptr);
    // Three rows fit; the End key shows the last page, Home the first.
    pList->MoveWindow(0, 18, 300, 3 * CStoreListBox::kRowHeight);
    pList->SetFocus();
    pList->SetCurSel(0);
    platform::test::Key(pList->GetSafeHwnd(), VK_END);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(pList->GetCurSel(), pList->GetCount() - 1);
    EXPECT_EQ(pList->GetTopIndex(), pList->GetCount() - 3);
    platform::test::Key(pList->GetSafeHwnd(), VK_HOME);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(pList->GetTopIndex(), 0);
}

TEST_F(StoreListTest, DeletingANameIsRefusedOnAReadOnlyStoreAndWhileAFormShowsIt)
{
    // A read-only store: refused with a message, nothing asked, nothing removed.
    ASSERT_NE(OpenPrimary(FixtureStores::Get().ReadOnly()), nullptr);
    ASSERT_NE(ListView(), nullptr);
    ASSERT_GT(List()->GetCount(), 0);
    const CString strFirst = List()->GetItem(0)->m_strName;
    m_boxes->Answer(Text(IDS_STORELIST_DELETE_READONLY).ToQString(), IDOK);
    EXPECT_FALSE(ListView()->DeleteName(strFirst));
    EXPECT_EQ(m_boxes->Count(), 1u);
    ClosePrimary();

    ASSERT_NE(OpenDemo(), nullptr);
    const int nRows = List()->GetCount();
    // A form that shows "bob": refused, and the question is never asked.
    CFormChildFrame form(T("bob"));
    App().m_objectForms.Add(&form);
    m_boxes->Answer(QString::fromUtf8("is shown in an open object window"), IDOK);
    EXPECT_EQ(ListView()->CheckDeleteName(T("bob")), static_cast<UINT>(IDS_STORELIST_DELETE_SHOWN));
    EXPECT_FALSE(ListView()->DeleteName(T("bob")));
    EXPECT_EQ(m_boxes->Count(), 2u);
    EXPECT_EQ(List()->GetCount(), nRows);
    App().m_objectForms.RemoveAll();

    // No: nothing removed. Yes: the entry goes and the list is refilled without it.
    m_boxes->Answer(CatalogueText(IDS_STORELIST_DELETE_ASK, T("bob")).ToQString(), IDNO);
    EXPECT_FALSE(ListView()->DeleteName(T("bob")));
    EXPECT_EQ(List()->GetCount(), nRows);
    EXPECT_EQ(m_boxes->Boxes().back().helpId, 869u);
    EXPECT_EQ(m_boxes->Boxes().back().type & 0xF, static_cast<UINT>(MB_YESNOCANCEL));
}

TEST_F(StoreListTest, YesDeletesTheNameAndTheListIsRefilled)
{
    ASSERT_NE(OpenDemo(), nullptr);
    // The demo store is shared by the tests of this program: delete in a copy.
    ClosePrimary();
    const std::string copy = FixtureStores::Get().Dir() + "/demo-delete.store";
    std::filesystem::copy_file(FixtureStores::Get().Demo(), copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_NE(OpenPrimary(copy), nullptr);
    const int nRows = List()->GetCount();
    ASSERT_GE(Find("bob"), 0);
    m_boxes->Answer(CatalogueText(IDS_STORELIST_DELETE_ASK, T("bob")).ToQString(), IDYES);
    EXPECT_TRUE(ListView()->DeleteName(T("bob")));
    EXPECT_EQ(List()->GetCount(), nRows - 1);
    EXPECT_EQ(Find("bob"), -1);
    StoreDictionary dict;
    CString name = T("bob");
    std::uint64_t value = kNotSetHandle, type = kNotSetHandle;
    EXPECT_FALSE(dict.NextNamedEntry(name, value, type)) << "the entry is gone from the store";
}

TEST_F(StoreListTest, TheDeleteKeyDeletesTheSelectedNameAndControlClickClearsTheSelection)
{
    const std::string copy = FixtureStores::Get().Dir() + "/demo-delete-key.store";
    std::filesystem::copy_file(FixtureStores::Get().Demo(), copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_NE(OpenPrimary(copy), nullptr);
    CStoreListBox* pList = List();
    ASSERT_NE(pList, nullptr);
    platform::test::PumpUntilIdle();
    const int nRows = pList->GetCount();
    const int nBob = Find("bob");
    ASSERT_GE(nBob, 0);
    pList->SetTopIndex(nBob);
    platform::test::PumpUntilIdle();
    CRect rc;
    pList->GetItemRect(nBob, &rc);
    CPoint at(rc.left + 30, rc.top + rc.Height() / 2);
    pList->ClientToScreen(&at);

    // a click on the row, then Delete: the question, answered No, keeps the name
    platform::test::ClickAt(at);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(pList->GetSelectedName(), T("bob"));
    const CString strAsk = CatalogueText(IDS_STORELIST_DELETE_ASK, T("bob"));
    m_boxes->Answer(strAsk.ToQString(), IDNO);
    platform::test::Key(pList->GetSafeHwnd(), VK_DELETE);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Boxes().back().text, strAsk);
    EXPECT_EQ(m_boxes->Boxes().back().type, static_cast<UINT>(MB_YESNOCANCEL)) << "a plain question, help 869";
    EXPECT_EQ(pList->GetCount(), nRows);

    // Ctrl+click on the selected row clears the selection: Delete then asks nothing
    platform::test::ClickAt(at, MK_CONTROL);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(pList->GetCurSel(), LB_ERR);
    EXPECT_EQ(pList->GetSelectedName(), Text(IDS_STORELIST_NO_SELECTION));
    platform::test::Key(pList->GetSafeHwnd(), VK_DELETE);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(m_boxes->Count(), 1u);

    // selected again and Delete answered Yes: the row is gone
    platform::test::ClickAt(at);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(pList->GetSelectedName(), T("bob"));
    platform::test::MessageBoxScript yes;
    yes.Answer(strAsk.ToQString(), IDYES);
    platform::test::Key(pList->GetSafeHwnd(), VK_DELETE);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(yes.Count(), 1u);
    EXPECT_EQ(pList->GetCount(), nRows - 1);
    EXPECT_EQ(Find("bob"), -1);
}

// The demo store with further names for the value of "alice": a copy, so the shared store stays
// as it is.
std::string DemoWithNames(const char* file, const std::vector<std::string>& names)
{
    const std::string copy = FixtureStores::Get().Dir() + "/" + file;
    std::filesystem::copy_file(FixtureStores::Get().Demo(), copy, std::filesystem::copy_options::overwrite_existing);
    StoreConnection c(T(copy.c_str()), 3, nullptr);
    auto& db = c.GetDb();
    for (const std::string& name : names)
        db.Run("INSERT INTO root (name, form, value_key, context_key, object_name, type_name, definition, members) "
               "SELECT ?, form, value_key, context_key, object_name, type_name, definition, members FROM root "
               "WHERE name = 'alice'",
               name);
    return copy;
}

// Ink columns of a strip of an image: x positions where some pixel is darker than mid grey.
std::vector<int> InkColumns(const QImage& image, int x0, int x1, int y0, int y1)
{
    std::vector<int> columns;
    for (int x = std::max(0, x0); x < std::min(x1, image.width()); ++x)
        for (int y = std::max(0, y0); y < std::min(y1, image.height()); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                columns.push_back(x);
                break;
            }
    return columns;
}

TEST_F(StoreListTest, ARightToLeftNameTurnsOnlyItselfAround)
{
    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";         // shalom
    const std::string arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"; // marhaba
    const std::string mixed = hebrew + " 2";                               // a number after it
    ASSERT_NE(OpenPrimary(DemoWithNames("demo-rtl.store", {hebrew, arabic, mixed})), nullptr);
    CStoreListBox* pList = List();
    ASSERT_NE(pList, nullptr);
    pList->m_bShowPictures = FALSE;

    for (const std::string& name : {hebrew, arabic, mixed}) {
        SCOPED_TRACE(name);
        const int nRow = Find(name.c_str());
        ASSERT_GE(nRow, 0);
        const CStoreListItem* pItem = pList->GetItem(nRow);
        platform::test::CRecordingDC dc(QSize(400, CStoreListBox::kRowHeight));
        CFont* pOld = dc.SelectObject(App().GetListFont());
        DrawRow(nRow, dc);
        // Every field is a run of its own, drawn in the row's left-to-right order, each where
        // the one before it ends.
        const auto runs = dc.Find("ExtTextOut");
        const std::vector<CString> fields = pItem->GetColumn1Fields();
        ASSERT_GE(runs.size(), fields.size());
        int x = runs[0]->logical[0].x;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(runs[i]->text, fields[i]) << i;
            EXPECT_EQ(runs[i]->logical[0].x, x) << i;
            x += dc.GetTextExtent(fields[i]).cx;
        }
        EXPECT_EQ(U8(runs[0]->text), name);
        EXPECT_EQ(runs[2]->text, pItem->m_strAddress);

        // What the row shows: the name's glyphs lie left of the " [" that follows them, and
        // the address reads left to right after it: its ink starts right of the name's ink and
        // looks exactly as the address drawn on its own.
        QImage row = dc.Image().copy();
        const int nameEnd = runs[1]->logical[0].x;
        const int addressAt = runs[2]->logical[0].x;
        const int closeAt = runs[3]->logical[0].x;
        const auto nameInk = InkColumns(row, runs[0]->logical[0].x, nameEnd, 0, row.height());
        const auto restInk = InkColumns(row, nameEnd, 400, 0, row.height());
        ASSERT_FALSE(nameInk.empty()) << "the name's script is drawn";
        ASSERT_FALSE(restInk.empty());
        EXPECT_LT(nameInk.back(), restInk.front());

        platform::test::CRecordingDC alone(QSize(400, CStoreListBox::kRowHeight));
        CFont* pOldAlone = alone.SelectObject(App().GetListFont());
        alone.SetBkMode(TRANSPARENT);
        alone.TextOut(addressAt, 0, pItem->m_strAddress);
        const QImage addressAlone = alone.Image().copy(addressAt, 0, closeAt - addressAt, row.height());
        EXPECT_EQ(row.copy(addressAt, 0, closeAt - addressAt, row.height()), addressAlone)
            << "the address is not turned around";
        alone.SelectObject(pOldAlone);
        dc.SelectObject(pOld);
    }

    // The list as the user sees it.
    ListView()->GetParentFrame()->MoveWindow(0, 0, 700, 400);
    platform::test::PumpUntilIdle();
    const int nFirst = std::min({Find(hebrew.c_str()), Find(arabic.c_str()), Find(mixed.c_str())});
    pList->SetTopIndex(std::max(0, nFirst - 1));
    platform::test::PumpUntilIdle();
    const QImage image = platform::test::Grab(ListView());
    ASSERT_FALSE(image.isNull());
    image.save(QDir::temp().filePath("store_list_rtl.png"));
}

TEST_F(StoreListTest, TheListViewOverTheDemoStoreLooksRight)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoreListView* pView = ListView();
    ASSERT_NE(pView, nullptr);
    App().m_bShowPictures = 1;
    pView->Refill();
    pView->GetParentFrame()->MoveWindow(0, 0, 900, 500);
    platform::test::PumpUntilIdle();
    const QImage image = platform::test::Grab(pView);
    ASSERT_FALSE(image.isNull());
    image.save(QDir::temp().filePath("store_list_view.png"));
    const QImage main = platform::test::Grab(MainFrame());
    main.save(QDir::temp().filePath("store_list_main.png"));
    // The header strip is light grey, the list below it white.
    EXPECT_EQ(QColor(image.pixel(2, 8)), QColor(192, 192, 192));
}

} // namespace

namespace {

TEST_F(StoreListTest, DoubleClickOpensTheEntryInAForm)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoreListBox* pList = List();
    ASSERT_NE(pList, nullptr);
    const int nAlice = Find("alice");
    ASSERT_GE(nAlice, 0);
    pList->SetTopIndex(nAlice);
    platform::test::PumpUntilIdle();
    CRect rc;
    pList->GetItemRect(nAlice, &rc);
    platform::test::DoubleClick(pList->GetSafeHwnd(), CPoint(rc.left + 30, rc.top + 6));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(pList->GetSelectedName(), T("alice"));
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    const auto* pForm = static_cast<CFormChildFrame*>(App().m_objectForms.GetHead());
    ASSERT_NE(pForm->m_pObjectRef, nullptr);
    EXPECT_EQ(pForm->m_pObjectRef->GetKey(), pList->GetItem(nAlice)->m_nValueKey);

    // A second double click activates the form instead of opening another.
    platform::test::DoubleClick(pList->GetSafeHwnd(), CPoint(rc.left + 30, rc.top + 6));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(App().m_objectForms.GetCount(), 1);

    // While the form shows alice's value her name cannot be deleted; bob's can.
    EXPECT_EQ(ListView()->CheckDeleteName(T("alice")), static_cast<UINT>(IDS_STORELIST_DELETE_SHOWN));
    EXPECT_EQ(ListView()->CheckDeleteName(T("bob")), 0u);
    const QImage image = platform::test::Grab(MainFrame());
    image.save(QDir::temp().filePath("store_list_form.png"));
}

} // namespace

namespace {

TEST_F(StoreListTest, TheApplicationCommandsReachTheApplicationFromTheMainFrame)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CWnd* pMain = MainFrame();
    ASSERT_NE(pMain, nullptr);
    const int nBefore = App().m_bShowPictures;
    pMain->SendMessage(WM_COMMAND, ID_VIEW_SHOW_PICTURES, 0);
    EXPECT_NE(App().m_bShowPictures, nBefore);
    EXPECT_EQ(List()->m_bShowPictures, App().GetShowPictures()) << "the list was filled again";
    pMain->SendMessage(WM_COMMAND, ID_VIEW_SHOW_PICTURES, 0);
    EXPECT_EQ(App().m_bShowPictures, nBefore);

    Primary()->SetModifiedFlag(FALSE);
    pMain->SendMessage(WM_COMMAND, ID_STORE_MARK_MODIFIED, 0);
    EXPECT_TRUE(Primary()->IsModified());
    Primary()->SetModifiedFlag(FALSE);

    pMain->SendMessage(WM_COMMAND, ID_VIEW_REFRESH_ALL, 0);
    pMain->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_OBJECTS, 0);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(App().m_pCurrentStoreDoc, Primary()) << "the store document stays open";
    EXPECT_NE(ListView(), nullptr);
}

} // namespace
