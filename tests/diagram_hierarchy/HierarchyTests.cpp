// The hierarchy diagram: the model built from the demo store's dictionary, lazy filling of the
// tree, the selection in step both ways, the tree state as the kind's layout, walks that end on
// a cycle in stored data, the write right of gestures, and the tree drawn for printing.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <diagrams/hierarchy/HierarchyDiagram.h>
#include <diagrams/hierarchy/HierarchyTree.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <tests/fixtures/FixtureStores.h>
#include <platform/res/Resources.h>
#include <res/IdsHierarchy.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/conn/StoreConnection.h>
#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <res/Text.h>

namespace {

CString Cs(const char* s)
{
    return CString::FromUtf8(s);
}
std::string U8(const CString& s)
{
    return s.ToUtf8();
}

class HierarchyTest : public StoreDocFixture {
protected:
    CHierarchyDiagram* Model()
    {
        CStoreDoc* pDoc = Primary();
        if (!pDoc || !pDoc->m_pContent || !pDoc->m_pContent->IsKindOf(RUNTIME_CLASS(CHierarchyDiagram)))
            return nullptr;
        return static_cast<CHierarchyDiagram*>(pDoc->m_pContent);
    }
    CHierarchyTree* Tree() { return Model()->m_pTree; }

    // The texts of the children of an item (the top-level items for NULL), in tree order.
    std::vector<std::string> Children(HTREEITEM hItem)
    {
        std::vector<std::string> texts;
        for (HTREEITEM h = (hItem ? Tree()->GetChildItem(hItem) : Tree()->GetRootItem()); h;
             h = Tree()->GetNextSiblingItem(h))
            texts.push_back(U8(Tree()->GetItemText(h)));
        return texts;
    }
    // The first item with that text below the parent (the top level for NULL).
    HTREEITEM Item(const char* text, HTREEITEM hParent = nullptr)
    {
        for (HTREEITEM h = (hParent ? Tree()->GetChildItem(hParent) : Tree()->GetRootItem()); h;
             h = Tree()->GetNextSiblingItem(h))
            if (Tree()->GetItemText(h) == Cs(text))
                return h;
        return nullptr;
    }
    static bool Has(const std::vector<std::string>& v, const std::string& s)
    {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
};

// A model of another item of the primary document's store, shown in the primary store view
// (the tests own it and delete it).
std::unique_ptr<CHierarchyDiagram> ModelOf(CStoreDoc* pDoc, const char* item)
{
    return std::make_unique<CHierarchyDiagram>(Cs(item), pDoc->GetStoreView());
}

// The positions stored for the item under the hierarchy's layout key: name -> (x, y).
std::map<std::string, std::pair<int, int>> StoredTreeState(const CString& item)
{
    std::map<std::string, std::pair<int, int>> state;
    StoreDictionary dict(item);
    CString name;
    int x = kNotSet, y = kNotSet;
    while (dict.GetStoredPosition(g_strKindKeys[1], name, x, y))
        state[U8(name)] = {x, y};
    return state;
}

// An item of three local names whose stored parent links go round: A below C below B below A.
// The dictionary refuses to write a cycle, so the last link goes straight into the workspace.
void WriteCycleItem(const char* item)
{
    StoreDictionary dict(Cs(item));
    for (const char* name : {"A", "B", "C"})
        dict.SetDiagramValueB(Cs(name));
    dict.SetDiagramByPair(Cs("B"), Cs("A"));
    dict.SetDiagramByPair(Cs("C"), Cs("B"));
    engine::Db::Current()
        .Prepare("INSERT OR REPLACE INTO wparent (item, lower, upper, ord) VALUES (?, 'A', 'C', 99)")
        .Bind(1, std::string(item))
        .Run();
}

TEST_F(HierarchyTest, DemoDictionaryShowsTheClassesAndFillsItemsOnlyWhenExpanded)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ASSERT_NE(Model(), nullptr);
    const auto top = Children(nullptr);
    for (const char* name : {"Person", "Company", "Sensor", "Product"})
        EXPECT_TRUE(Has(top, name)) << name;
    EXPECT_FALSE(Has(top, "Employee")); // below Person

    // Every lower name the store reports has its parent link from the start, before its node.
    EXPECT_NE(Model()->m_pLinks->m_links.GetCount(), 0);
    EXPECT_TRUE(Model()->m_pLinks->HasLower(Cs("Person")));
    EXPECT_EQ(Model()->m_pNodes->Find(Cs("Employee")), nullptr);
    // The kind of a parent pair: a derivation between classes, an instance below its class.
    auto parentKind = [&](const char* lower, const char* upper) {
        for (POSITION pos = Model()->m_pLinks->m_links.GetHeadPosition(); pos;) {
            CHierarchyLink* pLink = Model()->m_pLinks->m_links.GetNext(pos);
            if (pLink->IsKindOf(RUNTIME_CLASS(CHierarchyLinkA)) && pLink->m_strFrom == Cs(lower) &&
                pLink->m_strTo == Cs(upper))
                return static_cast<CHierarchyLinkA*>(pLink)->m_nKind;
        }
        return 0;
    };
    EXPECT_EQ(parentKind("Employee", "Person"), 1);
    EXPECT_EQ(parentKind("alice", "Person"), 2);

    HTREEITEM hPerson = Item("Person");
    ASSERT_NE(hPerson, nullptr);
    EXPECT_TRUE(Children(hPerson).empty());
    Tree()->Expand(hPerson, TVE_EXPAND);
    const auto below = Children(hPerson);
    for (const char* name : {"Employee", "alice", "bob"})
        EXPECT_TRUE(Has(below, name)) << name;
    CHierarchyNode* pEmployee = Model()->m_pNodes->Find(Cs("Employee"));
    ASSERT_NE(pEmployee, nullptr);
    EXPECT_FALSE(pEmployee->m_bTopLevel);
    ASSERT_EQ(pEmployee->m_treeItems.GetSize(), 1);

    // Members come first, in reverse member order, with their labels.
    EXPECT_EQ(below.front(), "oid favourite");
    EXPECT_TRUE(Has(below, "text (label) first"));
    EXPECT_TRUE(Has(below, "hidden text secret"));
    const auto firstMember = std::find(below.begin(), below.end(), "text (label) first");
    EXPECT_LT(firstMember - below.begin(), std::find(below.begin(), below.end(), "Employee") - below.begin());

    // A second expansion uses the items already there.
    Tree()->Expand(hPerson, TVE_COLLAPSE);
    Tree()->Expand(hPerson, TVE_EXPAND);
    EXPECT_EQ(Children(hPerson), below);

    // A further document takes over the top-level nodes: copies for its own bound name.
    CHierarchyNodeList copies(Cs("Copy"), FALSE);
    Model()->AddItemByName(Cs("Copy"), &copies);
    ASSERT_EQ(copies.m_nodes.GetCount(), static_cast<INT_PTR>(top.size()));
    for (POSITION pos = copies.m_nodes.GetHeadPosition(); pos;) {
        CHierarchyNode* pCopy = copies.m_nodes.GetNext(pos);
        EXPECT_EQ(pCopy->m_strOwner, Cs("Copy"));
        EXPECT_TRUE(pCopy->m_bTopLevel);
        EXPECT_EQ(pCopy->m_treeItems.GetSize(), 0);
    }
    EXPECT_EQ(U8(copies.m_nodes.GetHead()->m_strName), top.front());

    // A name looked up but not yet in the list is made on the spot, with its parent links.
    const INT_PTR nLinks = Model()->m_pLinks->m_links.GetCount();
    CDiagramShape* pAlice = Model()->FindNodeByName(Cs("alice"));
    ASSERT_NE(pAlice, nullptr);
    EXPECT_EQ(Model()->FindNodeByName(Cs("alice")), pAlice);
    EXPECT_GE(Model()->m_pLinks->m_links.GetCount(), nLinks);
}

TEST_F(HierarchyTest, SelectionFollowsTheTreeAndTheTreeFollowsTheModel)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ASSERT_NE(Model(), nullptr);
    CHierarchyDiagram* pModel = Model();

    // Model to tree: a node never shown gets its ancestry opened and is selected.
    CHierarchyNode* pEmployee = pModel->NodeOf(Cs("Employee"));
    ASSERT_EQ(pEmployee->GetFirstItem(), nullptr);
    pModel->SelectInItemTree(pEmployee);
    HTREEITEM hSelected = Tree()->GetSelectedItem();
    ASSERT_NE(hSelected, nullptr);
    EXPECT_EQ(hSelected, pEmployee->GetFirstItem());
    EXPECT_EQ(U8(Tree()->GetItemText(Tree()->GetParentItem(hSelected))), "Person");
    EXPECT_TRUE(Tree()->GetItemState(Item("Person"), TVIS_EXPANDED) & TVIS_EXPANDED);

    // Tree to model: the hit test answers from the tree's selection, whatever the point.
    EXPECT_EQ(pModel->HitTest(POINT{5000, 5000}), pEmployee);
    Tree()->SelectItem(Item("Company"));
    EXPECT_EQ(pModel->HitTest(POINT{0, 0}), pModel->m_pNodes->Find(Cs("Company")));

    // A click on an item selects it; a click beside the items clears the selection. The tree
    // hands each click to the store view, whose click gesture picks the node or drops the picks.
    HTREEITEM hSensor = Item("Sensor");
    Tree()->EnsureVisible(hSensor);
    CRect rect;
    ASSERT_TRUE(Tree()->GetItemRect(hSensor, &rect, TRUE));
    platform::test::Click(Tree()->GetSafeHwnd(), rect.CenterPoint());
    platform::test::PumpUntilIdle();
    EXPECT_EQ(pModel->HitTest(POINT{0, 0}), pModel->m_pNodes->Find(Cs("Sensor")));
    EXPECT_EQ(pModel->GetSelectedNode(), pModel->m_pNodes->Find(Cs("Sensor"))) << "the view picked the node";
    platform::test::Click(Tree()->GetSafeHwnd(), CPoint(rect.right + 200, rect.CenterPoint().y));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(pModel->HitTest(POINT{0, 0}), nullptr);
    EXPECT_EQ(pModel->GetSelectedNode(), nullptr) << "a click beside the items drops the picks";

    // The selection protocol: the first SelectAndPick selects, a second one only picks.
    CDiagramShape* pCompany = pModel->NodeOf(Cs("Company"));
    CDiagramShape* pProduct = pModel->NodeOf(Cs("Product"));
    EXPECT_TRUE(pModel->SelectAndPick(pCompany, nullptr, nullptr));
    EXPECT_FALSE(pModel->SelectAndPick(pProduct, nullptr, nullptr));
    EXPECT_EQ(pModel->m_pSelected, pCompany);
    EXPECT_EQ(pModel->GetSelectedNode(), nullptr); // two picks
    pModel->UnpickAllOfClass(pCompany, nullptr, nullptr);
    pModel->PickShape(pProduct, nullptr, nullptr);
    EXPECT_EQ(pModel->GetSelectedNode(), pProduct);
    pModel->ClearSelection();
    EXPECT_EQ(pModel->m_pSelected, nullptr);
}

TEST_F(HierarchyTest, RelationMembersOfferTheJumpToTheirOtherEnd)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ASSERT_NE(Model(), nullptr);
    HTREEITEM hPerson = Item("Person");
    Tree()->Expand(hPerson, TVE_EXPAND);
    int nOurMenus = 0;
    UINT nAnswer = 0;
    auto previous = platform::SetTrackMenuHook([&](CMenu* pMenu, CWnd*) -> UINT {
        if (pMenu->GetMenuState(ID_HIER_JUMP_OTHER_END, MF_BYCOMMAND) != 0xFFFFFFFF)
            ++nOurMenus;
        return nAnswer;
    });
    auto rightClick = [&](const char* text) {
        HTREEITEM hItem = Item(text, hPerson);
        EXPECT_NE(hItem, nullptr) << text;
        Tree()->EnsureVisible(hItem);
        CRect rect;
        Tree()->GetItemRect(hItem, &rect, TRUE);
        platform::test::Click(Tree()->GetSafeHwnd(), rect.CenterPoint(), 0, true);
        platform::test::PumpUntilIdle();
    };
    struct Case {
        const char* member;
        int menus; // our menu shown or not
    } cases[] = {{"float32 height", 0}, {"Person* mentor", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        nOurMenus = 0;
        rightClick(c.member);
        EXPECT_EQ(nOurMenus, c.menus);
    }

    // Choosing the command selects the node at the relation's other end.
    nAnswer = ID_HIER_JUMP_OTHER_END;
    Tree()->SelectItem(nullptr);
    rightClick("Person* mentor");
    platform::SetTrackMenuHook(previous);
    HTREEITEM hSelected = Tree()->GetSelectedItem();
    ASSERT_NE(hSelected, nullptr);
    EXPECT_EQ(U8(Tree()->GetItemText(hSelected)), "Person");
}

TEST_F(HierarchyTest, TreeStateIsTheLayoutAndComesBack)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    CHierarchyDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    Tree()->Expand(Item("Person"), TVE_EXPAND);
    Tree()->Expand(Item("Sensor"), TVE_EXPAND);
    const std::string first = U8(Tree()->GetItemText(Tree()->GetFirstVisibleItem()));
    pModel->SaveLayout();

    auto state = StoredTreeState(pModel->m_strName);
    EXPECT_EQ(state["Person"].second, 1);
    EXPECT_EQ(state["Sensor"].second, 1);
    EXPECT_EQ(state[first].first, 1);
    EXPECT_EQ(state.count("Company"), 0u); // neither at the top nor expanded: no record
    int nKind = 0;
    EXPECT_TRUE(StoreDictionary(pModel->m_strName).GetStoredKind(nKind));
    EXPECT_EQ(nKind, 1);

    // A new model of the item reads the state back.
    pModel->Rebuild();
    EXPECT_TRUE(Tree()->GetItemState(Item("Person"), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(Tree()->GetItemState(Item("Sensor"), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(Tree()->GetItemState(Item("Company"), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(U8(Tree()->GetItemText(Tree()->GetFirstVisibleItem())), first);
    pModel->SaveLayout();
    EXPECT_EQ(StoredTreeState(pModel->m_strName), state);

    // The demo's tree item keeps Photo at the top and expanded, and Jingle expanded.
    auto pMedia = ModelOf(pDoc, "Media");
    CHierarchyNode* pPhoto = pMedia->m_pNodes->Find(Cs("Photo"));
    ASSERT_NE(pPhoto, nullptr);
    ASSERT_NE(pPhoto->GetFirstItem(), nullptr);
    EXPECT_TRUE(pMedia->m_pTree->GetItemState(pPhoto->GetFirstItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(pMedia->m_pTree->GetSelectedItem(), pPhoto->GetFirstItem());
}

TEST_F(HierarchyTest, WithoutStoredExpansionsTheFirstItemOpensOnlyUnderAlternateNames)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    const int saved = StoreConnection::g_useAlternateName;
    for (int nAlternate : {0, 1}) {
        SCOPED_TRACE(nAlternate);
        StoreConnection::g_useAlternateName = nAlternate;
        auto pModel = ModelOf(pDoc, "People"); // its layout is of another kind: no tree state
        HTREEITEM hRoot = pModel->m_pTree->GetRootItem();
        ASSERT_NE(hRoot, nullptr);
        EXPECT_EQ((pModel->m_pTree->GetItemState(hRoot, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, nAlternate != 0);
    }
    StoreConnection::g_useAlternateName = saved;
}

TEST_F(HierarchyTest, EmptyItemGivesAnEmptyTreeAndAnEmptyLayout)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    auto pModel = ModelOf(pDoc, "Nothing here");
    EXPECT_EQ(pModel->m_pTree->GetCount(), 0u);
    EXPECT_EQ(pModel->HitTest(POINT{1, 1}), nullptr);
    pModel->SaveLayout();
    EXPECT_TRUE(StoredTreeState(Cs("Nothing here")).empty());
    int nKind = 0;
    EXPECT_TRUE(StoreDictionary(Cs("Nothing here")).GetStoredKind(nKind));
    EXPECT_EQ(nKind, 1);
}

TEST_F(HierarchyTest, EditsOfTheTreeKeepItsItemsInStep)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    {
        StoreDictionary dict(Cs("Edits"));
        for (const char* name : {"Top", "Mid", "Low1", "Low2"})
            dict.SetDiagramValueB(Cs(name));
        dict.SetDiagramByPair(Cs("Mid"), Cs("Top"));
        dict.SetDiagramByPair(Cs("Low1"), Cs("Mid"));
        dict.SetDiagramByPair(Cs("Low2"), Cs("Mid"));
    }
    auto pModel = ModelOf(pDoc, "Edits");
    CHierarchyTree* pTree = pModel->m_pTree;
    auto children = [&](const char* name) {
        std::vector<std::string> texts;
        HTREEITEM hItem = pModel->NodeOf(Cs(name))->GetFirstItem();
        for (HTREEITEM h = hItem ? pTree->GetChildItem(hItem) : nullptr; h; h = pTree->GetNextSiblingItem(h))
            texts.push_back(U8(pTree->GetItemText(h)));
        return texts;
    };
    auto topLevel = [&] {
        std::vector<std::string> texts;
        for (HTREEITEM h = pTree->GetRootItem(); h; h = pTree->GetNextSiblingItem(h))
            texts.push_back(U8(pTree->GetItemText(h)));
        return texts;
    };
    ASSERT_EQ(topLevel(), std::vector<std::string>{"Top"});
    pModel->SelectInItemTree(pModel->NodeOf(Cs("Low1")));
    EXPECT_EQ(children("Mid"), (std::vector<std::string>{"Low1", "Low2"}));

    // A new node goes below its neighbour, sorted, and is selected.
    CDiagramShape* pNew = pModel->AddNode(pModel->NodeOf(Cs("Mid")), Cs("Low0"));
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(children("Mid"), (std::vector<std::string>{"Low0", "Low1", "Low2"}));
    EXPECT_EQ(pTree->GetSelectedItem(), static_cast<CHierarchyNode*>(pNew)->GetFirstItem());
    EXPECT_EQ(pModel->AddNode(nullptr, Cs("Nowhere")), nullptr);

    // Removing it takes its item away.
    pModel->RemoveShape(pNew);
    EXPECT_EQ(pModel->m_pNodes->Find(Cs("Low0")), nullptr);
    EXPECT_EQ(children("Mid"), (std::vector<std::string>{"Low1", "Low2"}));

    // Lifting a node hangs its lower names below its upper name.
    pModel->RemoveRelatedNodes3(pModel->NodeOf(Cs("Mid")));
    EXPECT_TRUE(pModel->NodeOf(Cs("Mid"))->m_bRemoved);
    EXPECT_EQ(children("Top"), (std::vector<std::string>{"Low1", "Low2"}));

    // Lifting a top-level node makes its lower names top-level items.
    pModel->RemoveRelatedNodes3(pModel->NodeOf(Cs("Top")));
    EXPECT_EQ(topLevel(), (std::vector<std::string>{"Low1", "Low2"}));
}

TEST_F(HierarchyTest, CycleInStoredParentLinksEndsEveryWalk)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    WriteCycleItem("Loop");
    for (int nRemove : {0, 1, 2}) {
        SCOPED_TRACE(nRemove);
        auto pModel = ModelOf(pDoc, "Loop");
        CHierarchyNode* pA = pModel->NodeOf(Cs("A"));
        pModel->SelectInItemTree(pA); // the ancestor walk ends
        if (nRemove == 1) {
            EXPECT_TRUE(pModel->RemoveRelatedNodes1(pA));
        } else if (nRemove == 2) {
            EXPECT_TRUE(pModel->RemoveRelatedNodes2(pA));
        }
        if (nRemove) {
            EXPECT_TRUE(pModel->NodeOf(Cs("B"))->m_bRemoved);
            EXPECT_TRUE(pModel->NodeOf(Cs("C"))->m_bRemoved);
            EXPECT_EQ(pModel->NodeOf(Cs("A"))->m_bRemoved, nRemove == 2);
        }
    }
}

TEST_F(HierarchyTest, GesturesWriteOnlyWhileTheStoreMayBeChanged)
{
    struct Case {
        const char* what;
        bool readOnly;
        const char* name;
    } cases[] = {{"writable demo store", false, "Product"}, {"read-only store", true, "Item"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.readOnly ? OpenPrimary(FixtureStores::Get().ReadOnly()) : OpenDemo(), nullptr);
        CHierarchyDiagram* pModel = Model();
        ASSERT_NE(pModel, nullptr);
        CHierarchyNode* pNode = pModel->NodeOf(Cs(c.name));
        ASSERT_FALSE(pNode->m_bRegistered);
        pModel->RegisterShape(pNode);
        EXPECT_TRUE(pNode->m_bRegistered); // the drawing changes in both cases
        CString name = Cs(c.name);
        EXPECT_EQ(StoreDictionary(pModel->m_strName).IsClassA(name) != FALSE, !c.readOnly);
        ClosePrimary();
    }
}

TEST_F(HierarchyTest, MarksFollowTheSelectionAndARefusedMarkChangesNothing)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CHierarchyDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CHierarchyNode* pCompany = pModel->NodeOf(Cs("Company"));
    CHierarchyNode* pProduct = pModel->NodeOf(Cs("Product"));
    auto marked = [&] {
        StoreDictionary dict(pModel->m_strName);
        CStringList list;
        list.AddTail(CDiagramContent::RelationName(CDiagramContent::RelQueryMark));
        CString other = Cs("Product");
        return dict.FindLink(Cs("Company"), other, list) != FALSE;
    };
    pModel->ApplyStoreMark(pProduct); // nothing selected: nothing to mark against
    EXPECT_EQ(pProduct->m_nMarks, 0);

    ASSERT_TRUE(pModel->SelectAndPick(pCompany, nullptr, nullptr));
    pModel->ApplyStoreMark(pProduct);
    EXPECT_EQ(pProduct->m_nMarks, 1);
    EXPECT_TRUE(marked());

    // The same mark again is refused with a message; the counter stays.
    m_boxes->Answer(CatalogueText(IDS_HIER_MARK_REFUSED).ToQString(), IDOK);
    pModel->ApplyStoreMark(pProduct);
    EXPECT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(pProduct->m_nMarks, 1);

    // A new selection reads the marks back; removing the mark lowers the counter.
    pModel->ClearSelection();
    EXPECT_EQ(pProduct->m_nMarks, 0);
    ASSERT_TRUE(pModel->SelectAndPick(pCompany, nullptr, nullptr));
    EXPECT_EQ(pProduct->m_nMarks, 1);
    pModel->RemoveStoreMark(pProduct);
    EXPECT_EQ(pProduct->m_nMarks, 0);
    EXPECT_FALSE(marked());
}

TEST_F(HierarchyTest, DrawsTheWholeTreeWhenPrintingAndNothingOnScreen)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CHierarchyDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    Tree()->Expand(Item("Person"), TVE_EXPAND);
    Tree()->Expand(Item("Company"), TVE_EXPAND);
    CSize extent;
    pModel->GetExtent(&extent);
    ASSERT_GT(extent.cx, 50);
    ASSERT_GT(extent.cy, 200);
    CSize client;
    EXPECT_EQ(*pModel->ComputeExtent(&client), pModel->m_sizeClient);

    auto drawn = [&](int technology) {
        QImage image(extent.cx + 20, extent.cy + 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CDC dc;
            dc.CreateImageDC(&image, nullptr, technology);
            pModel->Draw(&dc, nullptr);
        }
        return image;
    };
    QImage blank(extent.cx + 20, extent.cy + 20, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(platform::test::ImageDiff(drawn(DT_RASDISPLAY), blank), 0); // the tree draws itself
    const QImage printed = drawn(DT_RASPRINTER);
    EXPECT_GT(platform::test::ImageDiff(printed, blank), 500);

    const QByteArray dir = qgetenv("STOREDESK_TEST_PNG_DIR");
    if (!dir.isEmpty()) {
        printed.save(QString::fromUtf8(dir + "/hierarchy_printed.png"));
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->MoveWindow(0, 0, 1000, 720);
        PrimaryFrame()->MoveWindow(0, 0, 900, 560);
        platform::test::PumpUntilIdle();
        platform::test::Grab(AfxGetMainWnd()).save(QString::fromUtf8(dir + "/hierarchy_frame.png"));
    }
}

TEST_F(HierarchyTest, RemovalOnAStoreThatCannotBeChangedLastsUntilTheReload)
{
    // a layout file of the tiny store's item, and the read-only store
    QTemporaryDir dir;
    const std::string file = dir.filePath("tiny.item").toStdString();
    {
        CStoreDoc* pTiny = OpenTiny();
        ASSERT_NE(pTiny, nullptr);
        pTiny->m_bSaveToFile = TRUE;
        ASSERT_TRUE(pTiny->OnSaveDocument(Cs(file.c_str())));
        ClosePrimary();
    }
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {{"read-only store", FixtureStores::Get().ReadOnly()}, {"layout file", file}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(OpenPrimary(c.path), nullptr);
        ASSERT_FALSE(CDiagramContent::CanWriteStore());
        const std::vector<std::string> before = Children(nullptr);
        ASSERT_GE(before.size(), 2u);
        const std::string first = before.front();

        // the node goes, the root is filled again without it, and so is every later refill
        CHierarchyDiagram* pModel = Model();
        pModel->RemoveShape(pModel->NodeOf(Cs(first.c_str())));
        EXPECT_FALSE(Has(Children(nullptr), first));
        pModel->Rebuild();
        EXPECT_FALSE(Has(Children(nullptr), first));
        EXPECT_EQ(Children(nullptr).size(), before.size() - 1);
        EXPECT_TRUE(pModel->NodeOf(Cs(first.c_str()))->m_bRemoved);

        // the lower nodes of another node: gone from its expanded item, also after a rebuild
        std::string upper;
        for (const std::string& name : Children(nullptr)) {
            Tree()->Expand(Item(name.c_str()), TVE_EXPAND);
            CStringList lowers;
            pModel->m_pLinks->LowerNames(pModel->NodeOf(Cs(name.c_str())), lowers);
            if (!lowers.IsEmpty()) {
                upper = name;
                break;
            }
        }
        if (!upper.empty()) {
            CStringList lowers;
            pModel->m_pLinks->LowerNames(pModel->NodeOf(Cs(upper.c_str())), lowers);
            const std::string lower = U8(lowers.GetHead());
            ASSERT_TRUE(Has(Children(Item(upper.c_str())), lower));
            EXPECT_TRUE(pModel->RemoveRelatedNodes1(pModel->NodeOf(Cs(upper.c_str()))));
            EXPECT_FALSE(Has(Children(Item(upper.c_str())), lower));
            pModel->Rebuild();
            Tree()->Expand(Item(upper.c_str()), TVE_EXPAND);
            EXPECT_FALSE(Has(Children(Item(upper.c_str())), lower));
        }

        // reloaded, the document shows the stored drawing again
        ClosePrimary();
        ASSERT_NE(OpenPrimary(c.path), nullptr);
        EXPECT_EQ(Children(nullptr), before);
        ClosePrimary();
    }
}

TEST_F(HierarchyTest, SecondaryEntriesAreListedButNotShownAndTheOrderSurvivesAReopen)
{
    // a copy of the demo store, saved and opened again by the user
    QTemporaryDir dir;
    const std::string copy = dir.filePath("demo.store").toStdString();
    std::filesystem::copy_file(FixtureStores::Get().Demo(), copy);
    ASSERT_NE(OpenPrimary(copy), nullptr);
    const std::vector<std::string> order = Children(nullptr);
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(Tree()->GetFont(), App().GetAppFont(AppFonts::kFontTip)) << "the application's tree font";

    // Company.employees is declared secondary (the other end of Person.employer): the node
    // lists it, the tree leaves it out as it leaves out every secondary entry (both ends of a
    // secondary link, inherited members), and an object form shows it only with Show All
    Tree()->Expand(Item("Company"), TVE_EXPAND);
    Tree()->Expand(Item("Person"), TVE_EXPAND);
    CHierarchyNode* pCompany = Model()->NodeOf(Cs("Company"));
    EXPECT_NE(pCompany->m_memberNames.Find(Cs("employees")), nullptr);
    struct Case {
        const char* cls;
        const char* member;
        bool shown;
    } cases[] = {{"Company", "employees", false},
                 {"Person", "employer", false},
                 {"Company", "departments", true},
                 {"Person", "mentor", true},
                 {"Company", "name", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.member);
        bool bShown = false;
        for (const std::string& text : Children(Item(c.cls)))
            bShown = bShown || (text.size() > std::strlen(c.member) &&
                                text.compare(text.size() - std::strlen(c.member), std::string::npos, c.member) == 0 &&
                                text[text.size() - std::strlen(c.member) - 1] == ' ');
        EXPECT_EQ(bShown, c.shown);
        CString entryKey;
        const int nPrimary =
            StoreDictionaryAccess::OpenEntryDictionary(Model()->m_strName, Cs(c.cls), Cs(c.member), entryKey);
        if (std::string(c.member) == "employees") {
            EXPECT_EQ(nPrimary, 0) << "a secondary panel of the form";
        }
    }

    // saved with Ctrl+S and opened again: the classes in the same order
    platform::test::PumpUntilIdle();
    platform::test::Key(MainFrame()->GetSafeHwnd(), 'S', MK_CONTROL);
    platform::test::PumpUntilIdle();
    ClosePrimary();
    ASSERT_NE(OpenPrimary(copy), nullptr);
    EXPECT_EQ(Children(nullptr), order);
    ClosePrimary();
    ASSERT_NE(OpenPrimary(copy), nullptr);
    EXPECT_EQ(Children(nullptr), order);
}

} // namespace

namespace {

// The clock the tree's progress delay reads: each reading is a fixed step later (the time one
// item's filling takes on a dictionary of that size).
class SteppingTreeClock {
public:
    explicit SteppingTreeClock(long long nStepMs)
    {
        s_nNow = 0;
        s_nStep = nStepMs;
        CHierarchyTree::s_pfnClockMs = &Now;
    }
    ~SteppingTreeClock() { CHierarchyTree::s_pfnClockMs = &CHierarchyTree::SteadyClockMs; }
    SteppingTreeClock(const SteppingTreeClock&) = delete;
    SteppingTreeClock& operator=(const SteppingTreeClock&) = delete;

private:
    static long long Now() { return s_nNow += s_nStep; }
    static inline long long s_nNow = 0;
    static inline long long s_nStep = 0;
};

// The Cancel button of a progress display on the screen, if one shows.
QPushButton* ShownCancel()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QPushButton* b : top->findChildren<QPushButton*>())
            if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QStringLiteral("Cancel"))
                return b;
    }
    return nullptr;
}

} // namespace

// '*' on an item opens it and everything below it, whether it comes from the keypad (its key,
// then its character) or as a typed character; a long opening shows its progress once the
// delay has passed, and its Cancel stops it between two items, leaving what was opened open.
TEST_F(HierarchyTest, StarOpensEverythingBelowTheItemAndALongOpeningCanBeStopped)
{
    struct Case {
        const char* what;
        bool keypad;       // the keypad's key (else the typed character)
        long long nStepMs; // what one item's filling takes on the clock
        bool cancel;       // the user presses Cancel as soon as the progress shows
    } cases[] = {
        {"typed, quick", false, 0, false},
        {"keypad, quick", true, 0, false},
        {"typed, slow, left to finish", false, 200, false},
        {"keypad, slow, stopped", true, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClosePrimary();
        ASSERT_NE(OpenDemo(), nullptr);
        ASSERT_NE(Model(), nullptr);
        HTREEITEM hPerson = Item("Person");
        ASSERT_NE(hPerson, nullptr);
        CRect rect;
        ASSERT_TRUE(Tree()->GetItemRect(hPerson, &rect, TRUE));
        platform::test::Click(Tree()->GetSafeHwnd(), rect.CenterPoint());
        platform::test::PumpUntilIdle();
        ASSERT_EQ(Tree()->GetSelectedItem(), hPerson);

        SteppingTreeClock clock(c.nStepMs);
        // watches the screen while the opening runs (the timer goes with this case)
        int nShown = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QPushButton* b = ShownCancel();
            if (!b)
                return;
            ++nShown;
            if (c.cancel) {
                watch.stop();
                const QPoint at = b->mapToGlobal(b->rect().center());
                platform::test::ClickAt(POINT{at.x(), at.y()});
            }
        });
        watch.start(1);
        if (c.keypad)
            platform::test::Key(Tree()->GetSafeHwnd(), VK_MULTIPLY);
        else
            platform::test::Type(Tree()->GetSafeHwnd(), QStringLiteral("*"));
        platform::test::PumpUntilIdle();
        EXPECT_EQ(ShownCancel(), nullptr) << "the progress outlived the opening";
        EXPECT_EQ(nShown > 0, c.nStepMs > 0) << "a progress shows only past the delay";

        // what the user sees: the node items below Person opened, each once (no item twice)
        int nNodes = 0, nOpen = 0;
        std::function<void(HTREEITEM)> count = [&](HTREEITEM h) {
            for (HTREEITEM k = Tree()->GetChildItem(h); k; k = Tree()->GetNextSiblingItem(k)) {
                if (Tree()->GetItemData(k) != CHierarchyTree::kNodeItem)
                    continue;
                ++nNodes;
                if (Tree()->GetItemState(k, TVIS_EXPANDED) & TVIS_EXPANDED) {
                    ++nOpen;
                    count(k);
                }
            }
        };
        EXPECT_TRUE(Tree()->GetItemState(hPerson, TVIS_EXPANDED) & TVIS_EXPANDED) << "the item itself opens first";
        count(hPerson);
        const auto below = Children(hPerson);
        EXPECT_TRUE(Has(below, "Employee") && Has(below, "alice"));
        ASSERT_GT(nNodes, 2);
        if (c.cancel) {
            EXPECT_LT(nOpen, nNodes) << "Cancel did not stop the opening";
        } else {
            EXPECT_EQ(nOpen, nNodes) << "an item below was left closed";
            const auto employee = Children(Item("Employee", hPerson));
            EXPECT_FALSE(employee.empty()) << "the items below were not filled";
        }
    }
}
