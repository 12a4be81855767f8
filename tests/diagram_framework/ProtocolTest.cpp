// The pick, select and mark protocol of the framework's bases, driven through a small kind over
// an in-memory dictionary.
#include "FakeDiagram.h"

#include <engine/core/StoreTypes.h>
#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>
#include <res/IdsDiagram.h>

#include <gtest/gtest.h>

#include <vector>
#include <res/Text.h>

namespace {

// Runs a small in-memory diagram through picking, selecting and marking, and checks both the flags
// on the shapes and what reached the dictionary. The fixture fills the store, builds three nodes
// and a link, opens the write gate and captures message boxes. The tests then call the model and
// read the outcome from the shapes or from newly made dictionary objects on the same item.
// Workspace, gate and message hook are global settings, so they are installed before each fixture
// test and put back after it. The two tests at the end need no fixture.
CString T(const char* s)
{
    return engine::FromUtf8(s);
}

// Three nodes in a row and a link between the first two, over a dictionary item in which
// Employee lies below Person (so that the two can be marked).
class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
        // Uses the same item name as the model, so the model's queries and the test's own checks
        // look at the same data.
        StoreDictionary dict(T("Probe"));
        for (const char* n : {"Person", "Employee", "Company"})
            dict.SetDiagramValueB(T(n));
        dict.SetDiagramByPair(T("Employee"), T("Person"));
        m_pPerson = m_model.Node("Person");
        m_pEmployee = m_model.Node("Employee");
        m_pCompany = m_model.Node("Company");
        // A spacing of 200 leaves a gap around x = 150 where only the link can be hit, and keeps
        // the nodes from overlapping.
        m_pPerson->MoveTo(CPoint(0, 0));
        m_pEmployee->MoveTo(CPoint(200, 0));
        m_pCompany->MoveTo(CPoint(400, 0));
        m_pLink = m_model.Link("", "Employee", "Person"); // the parent pair's link has no name
        m_oldGate = CDiagramContent::s_pfnCanWriteStore;
        // The gate is a plain function pointer, so the lambda may capture nothing; BOOL(TRUE)
        // gives it exactly the return type the pointer needs.
        CDiagramContent::s_pfnCanWriteStore = [] { return BOOL(TRUE); };
        // Answers IDOK in place of a dialog and keeps the request. The lambda captures the
        // fixture, so it must be unhooked before the fixture goes away.
        m_oldHook = platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& r) {
            m_boxes.push_back(r);
            return IDOK;
        });
    }
    void TearDown() override
    {
        platform::SetMessageBoxHook(m_oldHook);
        CDiagramContent::s_pfnCanWriteStore = m_oldGate;
        engine::Db::SetMemoryWorkspace(nullptr);
    }
    // Reports picks in the fixed order Person, Employee, Company, link, whatever order they were
    // picked in, so expected lists must follow that order. The unnamed link appears as "link".
    std::vector<CString> Picked()
    {
        std::vector<CString> out;
        for (CDiagramShape* p : {static_cast<CDiagramShape*>(m_pPerson), static_cast<CDiagramShape*>(m_pEmployee),
                                 static_cast<CDiagramShape*>(m_pCompany), static_cast<CDiagramShape*>(m_pLink)})
            if (p->m_bPicked)
                out.push_back(p->m_strName.IsEmpty() ? T("link") : p->m_strName);
        return out;
    }
    // Worked out from the node's position at the time of the call; a point taken before a MoveTo
    // does not follow the node.
    static CPoint Inside(CFakeNode* p) { return CPoint(p->m_pt.x + 10, p->m_pt.y + 10); }
    // Asks the store, not the mark counters of the shapes, which lets a test tell a stored mark
    // from one that is only drawn. The selected name comes first, the marked one second.
    BOOL Marked(const char* sel, const char* node)
    {
        StoreDictionary dict(T("Probe"));
        CString other = T(node);
        CStringList list;
        return dict.FindLink(T(sel), other, list);
    }

    // Constructed before SetUp installs the workspace; its nodes are added only once the store is
    // filled.
    CFakeDiagram m_model{T("Probe"), 3};
    CFakeNode* m_pPerson = nullptr;
    CFakeNode* m_pEmployee = nullptr;
    CFakeNode* m_pCompany = nullptr;
    CFakeLink* m_pLink = nullptr;
    BOOL (*m_oldGate)() = nullptr;
    platform::MessageBoxHook m_oldHook;
    std::vector<platform::MessageBoxRequest> m_boxes;
};

TEST_F(ProtocolTest, ClicksPickShiftAddAndEmptySpaceUnpicks)
{
    struct Step {
        const char* what;
        CPoint pt;
        BOOL shift;
        std::vector<CString> picked;
        BOOL unpickedAll;
        BOOL called; // UnpickAll or PickShape ran
    };
    // The steps build on each other and must stay in order: the third leaves Employee and Company
    // picked, and the next two show that clicking either of them keeps both.
    const Step steps[] = {
        {"click a node", Inside(m_pPerson), FALSE, {T("Person")}, TRUE, TRUE},
        {"click another: the first is unpicked", Inside(m_pEmployee), FALSE, {T("Employee")}, TRUE, TRUE},
        {"shift-click an unpicked node adds it", Inside(m_pCompany), TRUE, {T("Employee"), T("Company")}, FALSE, TRUE},
        {"clicking a picked node changes nothing",
         Inside(m_pEmployee),
         FALSE,
         {T("Employee"), T("Company")},
         FALSE,
         FALSE},
        {"shift-clicking a picked node changes nothing",
         Inside(m_pCompany),
         TRUE,
         {T("Employee"), T("Company")},
         FALSE,
         FALSE},
        {"empty space unpicks everything", CPoint(150, 300), FALSE, {}, TRUE, TRUE},
    };
    // The repaint the click asks for is what the model's calls answered.
    for (const BOOL answer : {FALSE, TRUE}) {
        m_model.UnpickAll(nullptr, nullptr);
        // Sets what the model's pick calls answer, so the test can see whether ClickAt passes that
        // answer on.
        m_model.m_bRepaintAnswer = answer;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            const CDiagramClick click = m_model.ClickAt(s.pt, s.shift, nullptr, nullptr);
            EXPECT_EQ(click.m_pHit, m_model.HitTest(s.pt));
            EXPECT_EQ(Picked(), s.picked);
            EXPECT_EQ(click.m_bUnpickedAll, s.unpickedAll);
            // With the answer TRUE, the two clicks on already picked nodes still expect no redraw,
            // because no pick call was made; with FALSE no step expects one.
            EXPECT_EQ(click.m_bRedraw, answer && s.called);
        }
    }
}

TEST_F(ProtocolTest, HitTestPrefersLinksThenTheNodeDrawnLast)
{
    m_pCompany->MoveTo(CPoint(20, 20)); // overlaps Person and comes later in the collection
    EXPECT_EQ(m_model.HitTest(CPoint(30, 30)), m_pCompany);
    // Only the flag changes and the node stays in the collection, so the hit test itself has to
    // pass over it and reach Person underneath.
    m_pCompany->m_bRemoved = TRUE;
    EXPECT_EQ(m_model.HitTest(CPoint(30, 30)), m_pPerson) << "a removed node is not hit";
    // the link's middle lies between the two nodes' centres
    EXPECT_EQ(m_model.HitTest(CPoint(150, 20)), m_pLink);
    EXPECT_EQ(m_model.HitTest(CPoint(150, 300)), nullptr);
}

// With two nodes picked there is no current node; once removal or unpicking leaves exactly one,
// that one is current again. Nodes and links are counted separately.
TEST_F(ProtocolTest, CurrentPickIsTheOnlyPickedShapeOfItsCollection)
{
    m_model.ClickAt(Inside(m_pPerson), FALSE, nullptr, nullptr);
    m_model.ClickAt(Inside(m_pEmployee), TRUE, nullptr, nullptr);
    EXPECT_EQ(m_model.GetSelectedNode(), nullptr) << "two picked nodes";
    m_model.PickShape(m_pLink, nullptr, nullptr);
    EXPECT_EQ(m_model.GetSelectedLink(), m_pLink) << "links keep their own pick";
    m_model.RemoveShape(m_pEmployee); // takes the link with it
    EXPECT_EQ(m_model.GetSelectedNode(), m_pPerson) << "the picked node that remains";
    EXPECT_EQ(m_model.GetSelectedLink(), nullptr);
    m_model.UnpickShape(m_pPerson, nullptr, nullptr);
    EXPECT_EQ(m_model.GetSelectedNode(), nullptr);
}

// The shape passed in only names the class to unpick and need not be picked itself: Company never
// is, yet passing it unpicks Person and leaves the link.
TEST_F(ProtocolTest, UnpickAllOfClassKeepsTheOtherClass)
{
    struct Case {
        const char* what;
        CDiagramShape* shape;
        std::vector<CString> left;
    };
    const Case cases[] = {{"a link", m_pLink, {T("Person")}}, {"a node", m_pCompany, {T("link")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_model.PickShape(m_pPerson, nullptr, nullptr);
        m_model.PickShape(m_pLink, nullptr, nullptr);
        EXPECT_FALSE(m_model.UnpickAllOfClass(c.shape, nullptr, nullptr));
        EXPECT_EQ(Picked(), c.left);
        m_model.UnpickAll(nullptr, nullptr);
    }
}

TEST_F(ProtocolTest, SelectAndPickWhileSelectedOnlyPicks)
{
    StoreDictionary dict(T("Probe"));
    CStringList list;
    // PreviewMark fills the list that ApplyMark then takes, so the two calls go together. The mark
    // is stored before anything is selected, so the selection has to find it by query.
    ASSERT_TRUE(dict.PreviewMark(T("Person"), T("Employee"), list));
    dict.ApplyMark(T("Person"), T("Employee"), list);

    EXPECT_TRUE(m_model.SelectGesture(m_pPerson, nullptr, nullptr));
    EXPECT_EQ(m_model.m_pSelected, m_pPerson);
    EXPECT_TRUE(m_model.m_bSelected);
    EXPECT_TRUE(m_pPerson->m_bSelected);
    EXPECT_EQ(m_pEmployee->m_nMarks, 1) << "the stored mark is queried";
    EXPECT_EQ(m_pCompany->m_nMarks, 0);
    EXPECT_EQ(m_pLink->m_nMarks, 1) << "the mark's link is raised";

    // FALSE means no new selection was made; the pick still happens, and Person's selection and
    // marks stay as they were.
    EXPECT_FALSE(m_model.SelectAndPick(m_pCompany, nullptr, nullptr));
    EXPECT_TRUE(m_pCompany->m_bPicked);
    EXPECT_FALSE(m_pCompany->m_bSelected);
    EXPECT_EQ(m_model.m_pSelected, m_pPerson);
    EXPECT_EQ(m_pEmployee->m_nMarks, 1);
    EXPECT_EQ(m_pLink->m_nMarks, 1);

    m_model.ClearSelection();
    EXPECT_EQ(m_model.m_pSelected, nullptr);
    EXPECT_FALSE(m_model.m_bSelected);
    EXPECT_FALSE(m_pPerson->m_bSelected);
    EXPECT_EQ(m_pEmployee->m_nMarks, 0);
    EXPECT_EQ(m_pLink->m_nMarks, 0);
}

TEST_F(ProtocolTest, SelectShapeOnlyForANodeWhenNothingIsSelected)
{
    // The refused link leaves nothing selected, otherwise the next call would also return null.
    EXPECT_EQ(m_model.SelectShape(m_pLink), nullptr);
    EXPECT_EQ(m_model.SelectShape(m_pPerson), m_pPerson);
    EXPECT_TRUE(m_pPerson->m_bChosen);
    EXPECT_EQ(m_model.SelectShape(m_pEmployee), nullptr) << "a shape is selected already";
    EXPECT_EQ(m_model.m_pSelected, m_pPerson);
    CString name = T("Person");
    EXPECT_TRUE(StoreDictionary(T("Probe")).IsClassB(name)) << "Select chooses the element in the item";
}

TEST_F(ProtocolTest, DropStaleSelectionClearsOnlyARemovedSelection)
{
    for (const BOOL removed : {FALSE, TRUE}) {
        SCOPED_TRACE(removed ? "removed" : "not removed");
        // The first round ends with Person still selected. Without this call, SelectAndPick in the
        // second round would return FALSE and the assertion would stop the test.
        m_model.ClearSelection();
        m_pPerson->m_bRemoved = FALSE;
        ASSERT_TRUE(m_model.SelectAndPick(m_pPerson, nullptr, nullptr));
        // Set after selecting, so that the selection becomes stale while it is held.
        m_pPerson->m_bRemoved = removed;
        m_model.DropStaleSelection();
        EXPECT_EQ(m_model.m_pSelected, removed ? nullptr : m_pPerson);
        EXPECT_EQ(m_model.m_bSelected, !removed);
    }
    m_model.ClearSelection();
    m_model.DropStaleSelection(); // nothing selected: nothing to do
    EXPECT_EQ(m_model.m_pSelected, nullptr);
}

TEST_F(ProtocolTest, MarksAppliedAndRemovedThroughTheDictionary)
{
    // A mark joins the selected shape to the one passed in, so Person must be selected before any
    // of the mark calls below.
    ASSERT_TRUE(m_model.SelectAndPick(m_pPerson, nullptr, nullptr));
    m_model.ApplyStoreMark(m_pEmployee);
    EXPECT_TRUE(Marked("Person", "Employee"));
    EXPECT_EQ(m_pEmployee->m_nMarks, 1);
    EXPECT_EQ(m_pLink->m_nMarks, 1);
    EXPECT_TRUE(m_boxes.empty());

    m_model.ApplyStoreMark(m_pEmployee); // marked already: refused with a plain message box
    // Stops the test here if no box was recorded, since the checks below index the first entry.
    ASSERT_EQ(m_boxes.size(), 1u);
    CString refused;
    refused = CatalogueText(IDS_DIAGRAM_MARK_REFUSED);
    EXPECT_EQ(m_boxes[0].text, refused);
    EXPECT_EQ(m_boxes[0].type, UINT(MB_OK));
    EXPECT_EQ(m_boxes[0].helpId, 0u);
    EXPECT_EQ(m_pEmployee->m_nMarks, 1) << "a refused mark changes nothing";

    m_model.RemoveStoreMark(m_pEmployee);
    EXPECT_FALSE(Marked("Person", "Employee"));
    EXPECT_EQ(m_pEmployee->m_nMarks, 0);
    EXPECT_EQ(m_pLink->m_nMarks, 0);

    // Marks the pair again so that removing by name has something to remove.
    m_model.ApplyStoreMark(m_pEmployee);
    m_model.RemoveAllStoreMarks(T("Person"));
    EXPECT_FALSE(Marked("Person", "Employee"));
    EXPECT_EQ(m_pEmployee->m_nMarks, 0);
    EXPECT_EQ(m_pLink->m_nMarks, 0);
}

// Gestures write the dictionary only while the store may be changed; otherwise the drawing
// changes alone. With no application (and no gate set) nothing may be written.
TEST_F(ProtocolTest, GestureWritesFollowTheWriteGate)
{
    // Replaces the open gate from SetUp to reach the case where none is set; TearDown restores the
    // earlier one.
    CDiagramContent::s_pfnCanWriteStore = nullptr;
    EXPECT_FALSE(CDiagramContent::CanWriteStore()) << "no application: no writes";
    for (const BOOL open : {FALSE, TRUE}) {
        SCOPED_TRACE(open ? "store may be changed" : "store may not be changed");
        // A new store for each round keeps the writes of one round from counting in the next,
        // which means the names and the pair must be entered again.
        engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
        StoreDictionary dict(T("Probe"));
        for (const char* n : {"Person", "Employee", "Company"})
            dict.SetDiagramValueB(T(n));
        dict.SetDiagramByPair(T("Employee"), T("Person"));
        // The two lambdas have different types; the unary plus turns each into a function pointer
        // so that the conditional has one common type.
        CDiagramContent::s_pfnCanWriteStore = open ? +[] { return BOOL(TRUE); } : +[] { return BOOL(FALSE); };
        // The model outlives the round, so its selection and mark counters are reset by hand; a
        // leftover mark would make the count below 2 instead of 1.
        m_model.ClearSelection();
        m_pEmployee->ClearMarks();
        m_pLink->ClearMarks();

        CFakeNode* pNew = m_model.Node("Visitor");
        m_model.RegisterShape(pNew);
        EXPECT_TRUE(pNew->m_bRegistered);
        CString visitor = T("Visitor");
        // Registering a shape is checked through class A and choosing one through class B; both
        // must follow the gate, while the flags on the shapes are set either way.
        EXPECT_EQ(StoreDictionary(T("Probe")).IsClassA(visitor), open);

        m_pCompany->Select();
        EXPECT_TRUE(m_pCompany->m_bChosen);
        CString company = T("Company");
        EXPECT_EQ(StoreDictionary(T("Probe")).IsClassB(company), open);

        ASSERT_TRUE(m_model.SelectAndPick(m_pPerson, nullptr, nullptr));
        m_model.ApplyStoreMark(m_pEmployee);
        EXPECT_EQ(m_pEmployee->m_nMarks, 1) << "the mark is drawn either way";
        EXPECT_EQ(Marked("Person", "Employee"), open);
    }
}

TEST(DiagramException, ThrownAsAPointerCarriesItsMessageAndIsDeletedByItsHandler)
{
    // Compares against a starting count, so exceptions already alive elsewhere do not disturb the
    // result.
    const long live = platform::LiveExceptions();
    try {
        throw new CDiagramException(T("no end node"));
    } catch (CDiagramException* e) {
        EXPECT_EQ(e->GetExceptionMessage(), T("no end node"));
        EXPECT_EQ(e->GetErrorText(), T("no end node"));
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
        // Delete frees the object only when this flag is set, which is what brings the live count
        // back down by one.
        EXPECT_TRUE(e->m_bAutoDelete);
        EXPECT_EQ(platform::LiveExceptions(), live + 1);
        e->Delete();
    }
    EXPECT_EQ(platform::LiveExceptions(), live);
}

TEST(DiagramKinds, KeysAndCodes)
{
    EXPECT_TRUE(g_strKindKeys[0].IsEmpty());
    // Compares each pair once; two kinds with equal keys would share one stored layout.
    for (int k = 1; k <= 5; ++k)
        for (int j = k + 1; j <= 5; ++j)
            EXPECT_NE(g_strKindKeys[k], g_strKindKeys[j]);
    // Codes 1, 4 and 5 come back unchanged, while 0, 6 and -1, which lie outside 1 to 5, become 5.
    const std::pair<int, int> codes[] = {{1, 1}, {4, 4}, {5, 5}, {0, 5}, {6, 5}, {-1, 5}};
    for (auto [in, out] : codes)
        EXPECT_EQ(NormalizeDiagramKind(in), out) << in;
}

} // namespace
