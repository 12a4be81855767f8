// The object information sheet of a diagram node and the definition properties of a stored
// item, through the program's real main frame: the node's menu opens them, the tabs and the
// pages' controls are clicked, and OK or Cancel decide what the dictionary keeps and what the
// open windows hear.
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <diagrams/framework/DiagramContent.h>
#include <diagrams/hierarchy/HierarchyDiagram.h>
#include <diagrams/hierarchy/HierarchyTree.h>
#include <documents/ObjectInfoSheet.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <res/IdsObjectInfo.h>
#include <res/IdsStoreDoc.h>
#include <res/IdsStoreList.h>
#include <schema/DefinitionPage.h>
#include <schema/IconPage.h>

#include <engine/dict/StoreDictionary.h>
#include <engine/vocabulary.h>

#include <platform/test/DialogDriver.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

// The picture of a window, for a person to look at (OBJINFO_SHOTS, else a folder of the temp
// directory).
void SaveShot(CWnd* pWnd, const std::string& name)
{
    QString dir = qEnvironmentVariable("OBJINFO_SHOTS");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("objinfo-shots"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QString::fromStdString(name) + u".png"_qs);
    platform::test::Grab(pWnd).save(path);
    std::printf("picture: %s\n", path.toLocal8Bit().constData());
}

void ClickIn(CWnd* pWnd, const CRect& rc, bool bDouble = false)
{
    if (bDouble)
        platform::test::DoubleClick(pWnd->GetSafeHwnd(), rc.CenterPoint());
    else
        platform::test::Click(pWnd->GetSafeHwnd(), rc.CenterPoint());
    PumpUntilIdle();
}

void ClickControl(CWnd* pParent, int nID)
{
    CWnd* pControl = pParent->GetDlgItem(nID);
    ASSERT_NE(pControl, nullptr) << nID;
    ASSERT_TRUE(pControl->IsWindowVisible() && pControl->IsWindowEnabled()) << nID;
    CRect rc;
    pControl->GetClientRect(&rc);
    ClickIn(pControl, rc);
}

void ClickTab(CPropertySheet* pSheet, int nTab)
{
    CTabCtrl* pTab = pSheet->GetTabControl();
    ASSERT_NE(pTab, nullptr);
    CRect rc;
    ASSERT_TRUE(pTab->GetItemRect(nTab, &rc));
    ClickIn(pTab, rc);
}

void ClickRow(CListBox* pList, int nRow, bool bDouble = false)
{
    CRect rc;
    ASSERT_NE(pList->GetItemRect(nRow, &rc), LB_ERR);
    // to the right of the check boxes a tree list box keeps in its rows
    CPoint pt(rc.right - 8, rc.top + rc.Height() / 2);
    if (bDouble)
        platform::test::DoubleClick(pList->GetSafeHwnd(), pt);
    else
        platform::test::Click(pList->GetSafeHwnd(), pt);
    PumpUntilIdle();
}

// What the dictionary holds of a name: its definition's entries with their flags, the
// definition's flag word and the icon text.
std::string DictionaryOf(const CString& strName)
{
    std::string out;
    StoreDictionary dict;
    CStringList path;
    path.AddTail(CString());
    int nFlags = kNotSet;
    for (int n = 0; n < 200 && dict.NextDefinition(strName, path, nFlags); ++n) {
        for (POSITION pos = path.GetHeadPosition(); pos;) {
            out += path.GetNext(pos).ToUtf8();
            if (pos)
                out += ".";
        }
        out += "/" + std::to_string(nFlags) + " ";
    }
    dict.Finish();
    StoreDictionary flags;
    int nWord = kNotSet;
    out += flags.GetDefinitionFlags(strName, nWord) ? "flags " + std::to_string(nWord) : "no definition";
    CString spec;
    StoreDictionary icons;
    out += icons.GetIconSpec(strName, spec) ? " icon " + spec.ToUtf8() : " no icon";
    return out;
}

class ObjectInfoTest : public StoreDocFixture {
protected:
    // A copy of the small store, opened in the kind given.
    CStoreDoc* OpenCopy(int nKind)
    {
        const std::string copy = m_dir.filePath(u"tiny.store"_qs).toStdString();
        std::filesystem::remove(copy);
        std::filesystem::copy_file(FixtureStores::Get().Tiny(), copy);
        CStoreDoc* pDoc = OpenPrimary(copy, nKind);
        PumpUntilIdle();
        return pDoc;
    }
    // Selects the node and opens its menu with a right click on it in the view, the item
    // chosen; the first page's template answers for the sheet the item opens.
    void ChooseFromNodeMenu(CStoreDoc* pDoc, const char* node, UINT nItem)
    {
        CDiagramContent* pContent = pDoc->GetContent();
        ASSERT_NE(pContent, nullptr);
        CDiagramShape* pNode = pContent->FindNodeByName(T(node));
        ASSERT_NE(pNode, nullptr) << node;
        CStoreView* pView = pDoc->GetStoreView();
        ASSERT_NE(pView, nullptr);
        POINT at{};
        if (auto* pTree = TreeOf(pDoc)) {
            HTREEITEM h = FindTreeItem(pTree, T(node));
            ASSERT_NE(h, nullptr) << node;
            CRect rc;
            pTree->GetItemRect(h, &rc, TRUE);
            CPoint pt = rc.CenterPoint();
            pTree->ClientToScreen(&pt);
            at = POINT{pt.x, pt.y};
        } else {
            CPoint pos;
            CSize size;
            pNode->GetPosition(&pos);
            pNode->GetSize(&size);
            CPoint pt((pos.x + size.cx / 2) * pView->m_nZoom / 100, (pos.y + size.cy / 2) * pView->m_nZoom / 100);
            pt -= pView->GetScrollPosition();
            pView->ClientToScreen(&pt);
            at = POINT{pt.x, pt.y};
        }
        m_menus->Choose(nItem);
        platform::test::ClickAt(at, 0, true);
        PumpUntilIdle();
    }
    static CHierarchyTree* TreeOf(CStoreDoc* pDoc)
    {
        auto* pModel = dynamic_cast<CHierarchyDiagram*>(pDoc->GetContent());
        return pModel && pModel->m_pTree && pModel->m_pTree->GetSafeHwnd() ? pModel->m_pTree : nullptr;
    }
    static HTREEITEM FindTreeItem(CTreeCtrl* pTree, const CString& strText)
    {
        std::vector<HTREEITEM> pending{pTree->GetRootItem()};
        while (!pending.empty()) {
            HTREEITEM h = pending.back();
            pending.pop_back();
            for (; h; h = pTree->GetNextSiblingItem(h)) {
                if (pTree->GetItemText(h) == strText)
                    return h;
                if (HTREEITEM c = pTree->GetChildItem(h))
                    pending.push_back(c);
            }
        }
        return nullptr;
    }
    static int IndexOfPage(CPropertySheet* pSheet, const CRuntimeClass* pClass)
    {
        for (int i = 0; i < pSheet->GetPageCount(); ++i)
            if (pSheet->GetPage(i)->IsKindOf(pClass))
                return i;
        return -1;
    }
    QTemporaryDir m_dir;
};

// The road: a node of the tree chosen with a right click, Object Information from its menu, the
// tabs clicked through, an icon of the second category chosen, OK; the tree then shows the
// node with the new icon.
TEST_F(ObjectInfoTest, TheNodeMenuOpensTheSheetWhoseIconPageGivesTheTreeItsNewIcon)
{
    CStoreDoc* pDoc = OpenCopy(1);
    ASSERT_NE(pDoc, nullptr);
    App().m_bShowPictures = TRUE;
    CHierarchyTree* pTree = TreeOf(pDoc);
    ASSERT_NE(pTree, nullptr) << "the tree kind shows its tree";
    HTREEITEM hItem = FindTreeItem(pTree, T("Item"));
    ASSERT_NE(hItem, nullptr);
    const QImage before = platform::test::Grab(pTree);
    const std::string dictBefore = DictionaryOf(T("Item"));
    App().m_storeDocBroadcasts.clear();

    std::vector<std::string> tabs;
    std::string infoText;
    bool listsButtonDisabled = false;
    UINT nChosen = 0;
    HICON hPreview = nullptr;
    platform::test::DialogDriver driver;
    driver.OnModal(IDD_OBJECT_INFO_PAGE, [&](CWnd* d) {
        auto* pSheet = static_cast<CPropertySheet*>(d);
        for (int i = 0; i < pSheet->GetPageCount(); ++i) {
            ClickTab(pSheet, i);
            CPropertyPage* pPage = pSheet->GetActivePage();
            ASSERT_NE(pPage, nullptr);
            tabs.push_back(pPage->GetCaption().ToUtf8());
            SaveShot(pSheet, "object-info-" + std::to_string(i));
            if (auto* pInfo = dynamic_cast<CObjectInfoPage*>(pPage)) {
                CString text;
                pInfo->GetDlgItemText(1089, text);
                infoText = text.ToUtf8();
            }
            if (auto* pLists = dynamic_cast<CObjectListsPage*>(pPage))
                listsButtonDisabled = !pLists->GetDlgItem(1098)->IsWindowEnabled();
        }
        const int nIcon = IndexOfPage(pSheet, RUNTIME_CLASS(CIconPage));
        ASSERT_GE(nIcon, 0);
        ClickTab(pSheet, nIcon);
        auto* pPage = static_cast<CIconPage*>(pSheet->GetActivePage());
        ClickRow(&pPage->m_categoryList, 1);
        ASSERT_GT(pPage->m_iconList.GetCount(), 0) << "the second category lists its icons";
        nChosen = static_cast<UINT>(pPage->m_iconList.GetItemData(0));
        ClickRow(&pPage->m_iconList, 0);
        hPreview = pPage->m_preview.GetIcon();
        SaveShot(pSheet, "object-info-icon-chosen");
        ClickControl(pSheet, IDOK);
    });
    ChooseFromNodeMenu(pDoc, "Item", ID_STOREDOC_OBJECT_INFO);
    ASSERT_EQ(driver.Runs(), (std::vector<UINT>{IDD_OBJECT_INFO_PAGE}));
    EXPECT_EQ(tabs, (std::vector<std::string>{"Object", "Lists", "Definition", "Icon"}));
    EXPECT_NE(infoText.find("name\tItem"), std::string::npos) << infoText;
    EXPECT_TRUE(listsButtonDisabled) << "nothing is selected in the classes yet";
    EXPECT_EQ(nChosen, 25073u) << "the second category starts with its first id";
    EXPECT_EQ(hPreview, LoadBuiltinIcon(nChosen)) << "the preview follows the choice";

    CString spec;
    StoreDictionary dict;
    ASSERT_TRUE(dict.GetIconSpec(T("Item"), spec));
    EXPECT_EQ(spec, BuiltinIconSpec(nChosen));
    EXPECT_NE(DictionaryOf(T("Item")), dictBefore);
    EXPECT_EQ(App().GetNamedPicture(T("Item"), nullptr), LoadBuiltinIcon(nChosen)) << "no stale picture is kept";
    EXPECT_EQ(App().m_storeDocBroadcasts, (std::vector<CStoreApp::BroadcastCode>{CStoreApp::kBroadcastIconChanged}));
    PumpUntilIdle();
    EXPECT_GT(platform::test::ImageDiff(before, platform::test::Grab(pTree)), 0) << "the tree shows the new icon";
    SaveShot(MainFrame(), "object-info-after");
}

// OK and Cancel of the sheet: Cancel leaves the dictionary as it was whatever the pages did;
// OK keeps it and tells the windows a schema change when the definition changed, an icon change
// when only the icon did, and nothing when nothing did.
TEST_F(ObjectInfoTest, CancelChangesNothingAndOkBroadcastsWhatChanged)
{
    CStoreDoc* pDoc = OpenCopy(3);
    ASSERT_NE(pDoc, nullptr);
    struct Case {
        const char* what;
        bool toggleEntry;
        bool chooseIcon;
        int button;
        std::vector<CStoreApp::BroadcastCode> heard;
    };
    using B = CStoreApp::BroadcastCode;
    const Case cases[] = {
        {"Cancel after both pages changed", true, true, IDCANCEL, {}},
        {"OK without a change", false, false, IDOK, {}},
        {"OK after an icon", false, true, IDOK, {B::kBroadcastIconChanged}},
        {"OK after an entry and an icon", true, true, IDOK, {B::kBroadcastSchemaChanged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // every case starts from a name without a definition or icon of its own
        {
            StoreDictionary dict;
            dict.DeleteDefinitionByName(T("Item"));
            dict.SetIconSpec(T("Item"), CString());
        }
        const std::string before = DictionaryOf(T("Item"));
        const BOOL bPictures = App().m_bShowPictures;
        App().m_storeDocBroadcasts.clear();
        platform::test::DialogDriver driver;
        driver.OnModal(IDD_OBJECT_INFO_PAGE, [&](CWnd* d) {
            auto* pSheet = static_cast<CPropertySheet*>(d);
            if (c.toggleEntry) {
                ClickTab(pSheet, IndexOfPage(pSheet, RUNTIME_CLASS(CDefinitionPage)));
                auto* pPage = static_cast<CDefinitionPage*>(pSheet->GetActivePage());
                ClickControl(pPage, IDC_DEFPAGE_REMOVE); // nothing selected in the rows: nothing
                EXPECT_FALSE(pPage->IsModified());
                ClickRow(&pPage->m_rowList, 0);
                ClickControl(pPage, IDC_DEFPAGE_REMOVE);
                EXPECT_TRUE(pPage->IsModified());
            }
            if (c.chooseIcon) {
                ClickTab(pSheet, IndexOfPage(pSheet, RUNTIME_CLASS(CIconPage)));
                auto* pPage = static_cast<CIconPage*>(pSheet->GetActivePage());
                ClickRow(&pPage->m_iconList, 2);
            }
            ClickControl(pSheet, c.button);
        });
        ChooseFromNodeMenu(pDoc, "Item", ID_STOREDOC_OBJECT_INFO);
        ASSERT_EQ(driver.Runs().size(), 1u);
        const bool kept = c.button == IDOK && (c.toggleEntry || c.chooseIcon);
        EXPECT_EQ(DictionaryOf(T("Item")) != before, kept) << DictionaryOf(T("Item"));
        EXPECT_EQ(App().m_storeDocBroadcasts, c.heard);
        EXPECT_EQ(App().m_bShowPictures, bPictures);
    }
}

// A store opened read-only, and a layout file, show the object page alone: nothing on it
// writes; neither offers the definition properties.
TEST_F(ObjectInfoTest, AFileOrAReadOnlyStoreShowsOnlyTheObjectPage)
{
    // the layout file of a copy of the small store
    CStoreDoc* pCopy = OpenCopy(3);
    ASSERT_NE(pCopy, nullptr);
    const QString file = m_dir.filePath(u"layout.item"_qs);
    auto previous = platform::DocManager::Get().SetPromptHook([&](CString& name, BOOL) {
        name = CString::FromQString(file);
        return TRUE;
    });
    ASSERT_TRUE(pCopy->SaveAs());
    platform::DocManager::Get().SetPromptHook(std::move(previous));
    pCopy->SetModifiedFlag(FALSE);
    ClosePrimary();

    const struct {
        const char* what;
        std::string path;
    } cases[] = {{"a read-only store", FixtureStores::Get().ReadOnly()}, {"a layout file", file.toStdString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStoreDoc* pDoc = OpenPrimary(c.path, 3);
        ASSERT_NE(pDoc, nullptr);
        PumpUntilIdle();
        ASSERT_TRUE(pDoc->IsReadOnlyStore() || pDoc->IsFileMode());
        std::vector<std::string> pages;
        platform::test::DialogDriver driver;
        driver.OnModal(IDD_OBJECT_INFO_PAGE, [&](CWnd* d) {
            auto* pSheet = static_cast<CPropertySheet*>(d);
            for (int i = 0; i < pSheet->GetPageCount(); ++i)
                pages.push_back(pSheet->GetPage(i)->GetRuntimeClass()->m_lpszClassName);
            ClickControl(pSheet, IDOK);
        });
        ChooseFromNodeMenu(pDoc, "Item", ID_STOREDOC_OBJECT_INFO);
        ASSERT_EQ(driver.Runs().size(), 1u);
        EXPECT_EQ(pages, (std::vector<std::string>{"CObjectInfoPage"}));
        const auto* pDefinitionItem = m_menus->LastItem(ID_STOREDOC_DEFINITION_PROPS);
        ASSERT_NE(pDefinitionItem, nullptr);
        EXPECT_FALSE(pDefinitionItem->enabled) << "no definition properties where nothing is written";
        pDoc->SetModifiedFlag(FALSE);
        ClosePrimary();
    }
}

// The lists page: the button waits for a selected class; pressing it twice on the same class
// links and unlinks the object, each written at once and shown in both lists.
TEST_F(ObjectInfoTest, TheListsButtonLinksAndUnlinksTheSelectedClass)
{
    CStoreDoc* pDoc = OpenCopy(3);
    ASSERT_NE(pDoc, nullptr);
    std::vector<int> counts;
    std::vector<std::string> firstRows;
    bool enabledBefore = true, enabledAfterSelection = false, changed = false;
    platform::test::DialogDriver driver;
    driver.OnModal(IDD_OBJECT_INFO_PAGE, [&](CWnd* d) {
        auto* pSheet = static_cast<CPropertySheet*>(d);
        ClickTab(pSheet, IndexOfPage(pSheet, RUNTIME_CLASS(CObjectListsPage)));
        auto* pPage = static_cast<CObjectListsPage*>(pSheet->GetActivePage());
        ASSERT_GT(pPage->m_listFirst.GetCount(), 0) << "the item's classes are listed";
        enabledBefore = pPage->m_btnChange.IsWindowEnabled() != FALSE;
        for (int round = 0; round < 2; ++round) {
            ClickRow(&pPage->m_listFirst, 0);
            enabledAfterSelection = pPage->m_btnChange.IsWindowEnabled() != FALSE;
            ClickControl(pPage, 1098);
            counts.push_back(pPage->m_listSecond.GetCount());
            CString row;
            pPage->m_listFirst.GetText(0, row);
            firstRows.push_back(row.ToUtf8());
            EXPECT_FALSE(pPage->m_btnChange.IsWindowEnabled()) << "the refilled lists have no selection";
        }
        changed = pPage->m_bChanged != FALSE;
        ClickControl(pSheet, IDCANCEL);
    });
    ChooseFromNodeMenu(pDoc, "Item", ID_STOREDOC_OBJECT_INFO);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfterSelection);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], counts[1] + 1) << "linked, then unlinked";
    EXPECT_NE(firstRows[0], firstRows[1]) << "the class row shows the link and then its absence";
    EXPECT_TRUE(changed);
}

// The definition page of Definition Properties: a double click on a member in the tree adds
// it and a second takes it away again (the tree's image says which); Add of a present entry
// changes nothing; the rows' check boxes set the entry's flags; Cancel after all of it
// restores the entries in their order and flags, and the flag word too.
TEST_F(ObjectInfoTest, TheDefinitionPageTogglesEntriesAndCancelRestoresThem)
{
    CStoreDoc* pDoc = OpenCopy(3);
    ASSERT_NE(pDoc, nullptr);
    {
        StoreDictionary dict;
        CStringList a, b;
        a.AddTail(T("name"));
        b.AddTail(T("n"));
        dict.AddDefinitionEntry(T("Item"), a, 1);
        dict.AddDefinitionEntry(T("Item"), b, 4);
        dict.SetDefinitionFlags(T("Item"), 0);
    }
    const std::string before = DictionaryOf(T("Item"));
    ASSERT_EQ(before, "name/1 n/4 flags 0 no icon");
    std::vector<std::string> afterToggles;
    std::vector<int> images;
    bool unchangedByAdd = false;
    std::string pathLabel;
    platform::test::DialogDriver driver;
    driver.OnModal(IDD_DEFINITION_PAGE, [&](CWnd* d) {
        auto* pSheet = static_cast<CPropertySheet*>(d);
        auto* pPage = static_cast<CDefinitionPage*>(pSheet->GetPage(0));
        CString label;
        pPage->GetDlgItemText(IDC_DEFPAGE_PATH, label);
        pathLabel = label.ToUtf8();
        // Add on a member the definition holds: nothing
        CDefinitionItemTree& tree = pPage->m_itemTree;
        HTREEITEM hName = FindTreeItem(&tree, T("name"));
        HTREEITEM hKids = FindTreeItem(&tree, T("d"));
        ASSERT_NE(hName, nullptr);
        ASSERT_NE(hKids, nullptr);
        tree.SelectItem(hName);
        ClickControl(pPage, IDC_DEFPAGE_ADD);
        unchangedByAdd = !pPage->IsModified();
        // a double click on another member, twice
        for (int round = 0; round < 2; ++round) {
            CRect rc;
            tree.GetItemRect(hKids, &rc, TRUE);
            ClickIn(&tree, rc, true);
            afterToggles.push_back(DictionaryOf(T("Item")));
            CStringList path;
            tree.GetMemberPath(hKids, path);
            images.push_back(pPage->HoldsPath(path) ? CDefinitionItemTree::kImageHeld
                                                    : int(CStoreItemTree::kImageMember));
        }
        // the first row's second check box, then the definition's flag
        ClickRow(&pPage->m_rowList, 0);
        CRect row;
        pPage->m_rowList.GetItemRect(0, &row);
        platform::test::Click(pPage->m_rowList.GetSafeHwnd(), CPoint(row.left + 24, row.top + 8));
        PumpUntilIdle();
        afterToggles.push_back(DictionaryOf(T("Item")));
        ClickControl(pPage, IDC_DEFPAGE_FLAG);
        afterToggles.push_back(DictionaryOf(T("Item")));
        ClickControl(pSheet, IDCANCEL);
    });
    const CString strItem = T("Item");
    EXPECT_FALSE(App().ShowDefinitionProperties(strItem, nullptr));
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(pathLabel, "No entry is selected.");
    EXPECT_TRUE(unchangedByAdd);
    ASSERT_EQ(afterToggles.size(), 4u);
    EXPECT_EQ(afterToggles[0], "name/1 n/4 d/0 flags 0 no icon");
    EXPECT_EQ(afterToggles[1], before);
    EXPECT_EQ(images, (std::vector<int>{CDefinitionItemTree::kImageHeld, int(CStoreItemTree::kImageMember)}));
    EXPECT_EQ(afterToggles[2], "name/3 n/4 flags 0 no icon") << "the second check is bit 1";
    EXPECT_EQ(afterToggles[3], "name/3 n/4 flags 1 no icon");
    EXPECT_EQ(DictionaryOf(T("Item")), before) << "Cancel restored the entries and the flag word";
}

// Definition Properties from the node's menu: the sheet of the definition and icon pages under
// the node's caption; a member double-clicked in the tree is added, and OK keeps it, marks the
// store document changed and tells the windows that the schema changed.
TEST_F(ObjectInfoTest, DefinitionPropertiesFromTheNodeMenuKeepsTheChangeAndMarksTheDocument)
{
    CStoreDoc* pDoc = OpenCopy(3);
    ASSERT_NE(pDoc, nullptr);
    {
        StoreDictionary dict;
        dict.DeleteDefinitionByName(T("Item"));
    }
    pDoc->SetModifiedFlag(FALSE);
    App().m_storeDocBroadcasts.clear();
    CString caption, objectText;
    int nPages = 0;
    platform::test::DialogDriver driver;
    driver.OnModal(IDD_DEFINITION_PAGE, [&](CWnd* d) {
        auto* pSheet = static_cast<CPropertySheet*>(d);
        pSheet->GetWindowText(caption);
        nPages = pSheet->GetPageCount();
        auto* pPage = static_cast<CDefinitionPage*>(pSheet->GetActivePage());
        pPage->GetDlgItemText(IDC_DEFPAGE_OBJECT, objectText);
        HTREEITEM hItem = FindTreeItem(&pPage->m_itemTree, T("d"));
        ASSERT_NE(hItem, nullptr);
        CRect rc;
        pPage->m_itemTree.GetItemRect(hItem, &rc, TRUE);
        // the default entries already hold every member: the double click takes it away
        ClickIn(&pPage->m_itemTree, rc, true);
        SaveShot(pSheet, "definition-properties");
        ClickControl(pSheet, IDOK);
    });
    ChooseFromNodeMenu(pDoc, "Item", ID_STOREDOC_DEFINITION_PROPS);
    ASSERT_EQ(driver.Runs(), (std::vector<UINT>{IDD_DEFINITION_PAGE}));
    EXPECT_NE(caption.Find(u"Item"), -1) << caption.ToUtf8();
    EXPECT_EQ(nPages, 2);
    EXPECT_NE(objectText.Find(u"item-1"), -1) << "the stored item's first object: " << objectText.ToUtf8();
    const std::string now = DictionaryOf(T("Item"));
    EXPECT_EQ(now.find("d/"), std::string::npos) << now;
    EXPECT_NE(now.find("name/0"), std::string::npos) << "the other entries were kept as they were shown: " << now;
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(App().m_storeDocBroadcasts, (std::vector<CStoreApp::BroadcastCode>{CStoreApp::kBroadcastSchemaChanged}));
}

// The icon page on its own: opening and closing without a choice, or choosing the icon the
// item has, writes nothing; a built-in id the resources lack gives no icon; the preview
// follows the last choice, from a category or from a file; a file without an icon leaves the
// choice as it was.
TEST_F(ObjectInfoTest, TheIconPageWritesOnlyANewChoice)
{
    CStoreDoc* pDoc = OpenCopy(3);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(LoadIconSpec(BuiltinIconSpec(25011)), nullptr) << "an id between the categories has no icon";
    EXPECT_EQ(LoadIconSpec(BuiltinIconSpec(25209)), LoadBuiltinIcon(25209));
    EXPECT_NE(LoadBuiltinIcon(25209), nullptr);
    // a store may name any path: what is no ordinary file is not read at all
    for (const char* path : {"/dev/zero", "/dev/null", "/", "res:", "res:25000x", "res:1234567890"})
        EXPECT_EQ(LoadIconSpec(T(path)), nullptr) << path;
    {
        // a stored icon text that gives no icon shows the default picture
        StoreDictionary dict;
        dict.SetIconSpec(T("Item"), BuiltinIconSpec(25011));
        HICON hShown = nullptr;
        platform::test::DialogDriver driver;
        driver.OnModal(IDD_DEFINITION_PAGE, [&](CWnd* d) {
            auto* pSheet = static_cast<CPropertySheet*>(d);
            ClickTab(pSheet, 1);
            hShown = static_cast<CIconPage*>(pSheet->GetActivePage())->m_preview.GetIcon();
            ClickControl(pSheet, IDCANCEL);
        });
        const CString strItem = T("Item");
        App().ShowDefinitionProperties(strItem, nullptr);
        ASSERT_EQ(driver.Runs().size(), 1u);
        EXPECT_EQ(hShown, LoadBuiltinIcon(IDI_NAMED_PICTURE_DEFAULT));
        dict.SetIconSpec(T("Item"), BuiltinIconSpec(25000));
    }
    const QString iconFile = m_dir.filePath(u"dot.svg"_qs);
    {
        QFile file(iconFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><circle cx='8' cy='8' r='6'/></svg>");
    }
    const QString notAnIcon = m_dir.filePath(u"notes.txt"_qs);
    {
        QFile file(notAnIcon);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture here");
    }
    struct Case {
        const char* what;
        int category; // -1: no category click
        int icon;     // -1: no icon click
        QString file; // empty: no file
        bool changed;
    };
    const Case cases[] = {
        {"nothing chosen", -1, -1, QString(), false},
        {"the stored icon again", 0, 0, QString(), false},
        {"another icon", 0, 3, QString(), true},
        {"a file without an icon", -1, -1, notAnIcon, false},
        {"an icon file after a category icon", 0, 3, iconFile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool previewFollows = true;
        BOOL bChanged = FALSE;
        std::string specAfter;
        platform::test::DialogDriver driver;
        auto previous = platform::SetFileDialogHook([&](const platform::FileDialogRequest&, CString* path) {
            *path = CString::FromQString(c.file);
            return TRUE;
        });
        driver.OnModal(IDD_DEFINITION_PAGE, [&](CWnd* d) {
            auto* pSheet = static_cast<CPropertySheet*>(d);
            ClickTab(pSheet, 1);
            auto* pPage = static_cast<CIconPage*>(pSheet->GetActivePage());
            if (c.category >= 0)
                ClickRow(&pPage->m_categoryList, c.category);
            if (c.icon >= 0) {
                ClickRow(&pPage->m_iconList, c.icon);
                previewFollows =
                    previewFollows && pPage->m_preview.GetIcon() ==
                                          LoadBuiltinIcon(static_cast<UINT>(pPage->m_iconList.GetItemData(c.icon)));
            }
            if (!c.file.isEmpty()) {
                HICON hBefore = pPage->m_preview.GetIcon();
                ClickControl(pPage, IDC_ICONPAGE_FILE);
                const bool hasIcon = c.file == iconFile;
                previewFollows = previewFollows && (pPage->m_preview.GetIcon() != hBefore) == hasIcon;
            }
            ClickControl(pSheet, IDOK);
            bChanged = pPage->IsIconChanged();
        });
        const CString strItem = T("Item");
        App().ShowDefinitionProperties(strItem, nullptr);
        platform::SetFileDialogHook(std::move(previous));
        ASSERT_EQ(driver.Runs().size(), 1u);
        CString spec;
        StoreDictionary dict;
        dict.GetIconSpec(T("Item"), spec);
        EXPECT_TRUE(previewFollows);
        EXPECT_EQ(bChanged != FALSE, c.changed);
        EXPECT_EQ(spec != BuiltinIconSpec(25000), c.changed) << spec.ToUtf8();
        if (!c.file.isEmpty() && c.changed)
            EXPECT_EQ(spec, CString::FromQString(c.file));
        // the next case starts from the first icon again
        dict.SetIconSpec(T("Item"), BuiltinIconSpec(25000));
    }
}

// The catalogue: 11 categories of 182 distinct built-in icons, each with its artwork.
TEST_F(ObjectInfoTest, TheCatalogueHoldsElevenCategoriesOfDistinctIcons)
{
    CIconCatalog catalog;
    ASSERT_EQ(catalog.GetCount(), 11);
    std::vector<size_t> sizes;
    std::vector<UINT> all;
    for (int i = 0; i < catalog.GetCount(); ++i) {
        const CIconCategory& category = catalog.GetAt(i);
        EXPECT_EQ(catalog.FindCategory(category.m_strName), &category);
        sizes.push_back(category.m_ids.size());
        all.insert(all.end(), category.m_ids.begin(), category.m_ids.end());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{15, 15, 16, 15, 10, 16, 35, 10, 15, 15, 20}));
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "no id twice";
    for (UINT id : all)
        EXPECT_NE(LoadBuiltinIcon(id), nullptr) << id;
    EXPECT_EQ(catalog.FindCategory(T("no such category")), nullptr);
}

} // namespace
