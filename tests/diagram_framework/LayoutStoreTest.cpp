// Layout records through the engine on a private copy of the tiny store: a save and a reload
// across closing the store, the kind code recorded, and a save that fails in the middle.
#include "FakeDiagram.h"

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreException.h>
#include <engine/core/StoreTypes.h>
#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/Thrown.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

CString T(const std::string& s)
{
    return engine::FromUtf8(s);
}

using Positions = std::map<std::string, std::pair<int, int>>;

// Each test works on its own copy of the fixture store in a fresh directory, so it may write
// freely without affecting other tests.
class LayoutStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = std::getenv("TMPDIR");
        m_dir = std::string(base && *base ? base : "/tmp") + "/diagram-test-XXXXXX";
        // mkdtemp replaces the X characters in place, so from here on m_dir holds the real
        // directory name and m_path can be built from it.
        ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
        m_path = m_dir + "/tiny.store";
        std::filesystem::copy_file(FixtureStores::Get().Tiny(), m_path);
        Open();
    }
    void TearDown() override
    {
        // A test that stopped early may have left a fault armed, so it is disarmed before the
        // connection closes. The connection goes before its directory, and the error_code form
        // keeps a failed removal from throwing.
        engine::FaultInjection::Disarm();
        m_conn.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    void Open()
    {
        const CString storePath;
        m_conn = std::make_unique<StoreConnection>(T(m_path), 3, &storePath);
    }
    // Writes the item's working copy into the store, as saving the document does.
    void StoreItem()
    {
        CString file;
        // A fatal assertion in a helper leaves only the helper; the calling test goes on with its
        // failure recorded.
        ASSERT_TRUE(m_conn->FetchItemFile(T("Tiny"), file));
        m_conn->StoreItemFile(T("Tiny"), file);
        std::error_code ec;
        std::filesystem::remove(engine::ToUtf8(file), ec);
    }
    void Reopen()
    {
        // The old connection must be gone first. Assigning in Open alone would construct the new
        // one while the old one was still open.
        m_conn.reset();
        Open();
    }
    static Positions Stored(const CString& key)
    {
        Positions out;
        StoreDictionary dict(T("Tiny"));
        CString name;
        int x = kNotSet, y = kNotSet;
        // Repeated calls on one dictionary object step through the records until FALSE. Collecting
        // them in a map makes comparisons independent of the order in which they are stored.
        while (dict.GetStoredPosition(key, name, x, y)) {
            out[engine::ToUtf8(name)] = {x, y};
        }
        return out;
    }
    // The tiny store's item as a kind-2 model: its two placed nodes and one never placed.
    static std::unique_ptr<CFakeDiagram> Model(int kind = 2)
    {
        // The nodes always use the kind 2 key, whatever kind is asked for, so they load the
        // fixture's positions. SaveLayout takes its key from the model's kind, so for other kinds
        // the two keys differ. A store connection must be open because the positions are read
        // here.
        auto model = std::make_unique<CFakeDiagram>(T("Tiny"), kind);
        for (const char* n : {"Item", "Pic", "Loose"}) {
            CFakeNode* p = model->Node(n);
            p->m_strKey = g_strKindKeys[2];
        }
        model->LoadPositions();
        return model;
    }

    std::string m_dir, m_path;
    std::unique_ptr<StoreConnection> m_conn;
};

// The fixture's kind 2 layout. Loose is absent because it has no stored position.
const Positions kStoredAtStart = {{"Item", {10, 20}}, {"Pic", {200, 20}}};

TEST_F(LayoutStoreTest, PositionsSurviveClosingAndReopening)
{
    auto model = Model();
    EXPECT_EQ(model->NodeAt(0)->m_pt, CPoint(10, 20));
    EXPECT_EQ(model->NodeAt(2)->m_pt, CPoint(kNotSet, kNotSet)) << "no stored position";
    model->NodeAt(0)->MoveTo(CPoint(50, 60));
    model->SaveLayout();
    // The saved layout sits in the item's working copy until this call; without it the reopened
    // store would not be expected to show the move.
    StoreItem();
    model.reset();
    Reopen();

    EXPECT_EQ(Stored(g_strKindKeys[2]), (Positions{{"Item", {50, 60}}, {"Pic", {200, 20}}}))
        << "a node never placed is never written";
    auto again = Model();
    EXPECT_EQ(again->NodeAt(0)->m_pt, CPoint(50, 60));
    EXPECT_EQ(again->NodeAt(1)->m_pt, CPoint(200, 20));
    int kind = kNotSet;
    ASSERT_TRUE(StoreDictionary(T("Tiny")).GetStoredKind(kind));
    EXPECT_EQ(kind, 2);
}

TEST_F(LayoutStoreTest, EverySaveRecordsItsOwnKind)
{
    // The codes go down as well as up, so a save that kept the highest or the first kind would
    // fail: after 4, saving kind 1 must read back as 1.
    for (int code : {4, 1, 5, 3}) {
        auto model = Model(code);
        model->SaveLayout();
        int kind = kNotSet;
        ASSERT_TRUE(StoreDictionary(T("Tiny")).GetStoredKind(kind));
        EXPECT_EQ(kind, code);
    }
}

TEST_F(LayoutStoreTest, SaveWithoutPlacedNodesStillCommitsButStoresNoLayout)
{
    const CString& key = g_strKindKeys[3];
    int x = 1, y = 2;
    // Seeds a kind 3 layout, so that its absence later is the work of the save and not the state
    // the store began in.
    StoreDictionary(T("Tiny")).SetStoredPosition(key, T("Item"), x, y);
    ASSERT_TRUE(StoreDictionary(T("Tiny")).HasKindLayout(key));
    auto model = Model(3);
    // Model loaded Item and Pic from kind 2, so their positions are cleared to leave no placed
    // node.
    for (int i = 0; i < 3; ++i)
        model->NodeAt(i)->m_pt = CPoint(kNotSet, kNotSet);
    model->SaveLayout();
    EXPECT_TRUE(Stored(key).empty());
    EXPECT_FALSE(StoreDictionary(T("Tiny")).HasKindLayout(key)) << "an empty save leaves the placement free to run";
    EXPECT_EQ(Stored(g_strKindKeys[2]), kStoredAtStart) << "other kinds' layouts stay";
    int kind = kNotSet;
    ASSERT_TRUE(StoreDictionary(T("Tiny")).GetStoredKind(kind));
    EXPECT_EQ(kind, 3);
}

// A store failure at any write of the save leaves the layout that was there before, and the
// next save goes through.
TEST_F(LayoutStoreTest, AFailedWriteInTheMiddleLeavesThePreviousLayout)
{
    auto model = Model();
    model->NodeAt(0)->MoveTo(CPoint(500, 600));
    model->NodeAt(2)->MoveTo(CPoint(700, 800));
    // The counting run finds how many writes one save makes, which sets the range of the loop
    // below.
    engine::FaultInjection::StartCounting();
    model->SaveLayout();
    const int writes = engine::FaultInjection::WritesSeen();
    engine::FaultInjection::Disarm();
    // All three nodes are placed by now, so a save needs at least one write for each.
    ASSERT_GE(writes, 3);
    // the first save's layout is the one to keep from now on
    const Positions saved = Stored(g_strKindKeys[2]);
    ASSERT_EQ(saved, (Positions{{"Item", {500, 600}}, {"Loose", {700, 800}}, {"Pic", {200, 20}}}));

    // These moves make a partial save visible: one leaked write would turn Item into (1, 1) or Pic
    // into (2, 2).
    model->NodeAt(0)->MoveTo(CPoint(1, 1));
    model->NodeAt(1)->MoveTo(CPoint(2, 2));
    // Fails each write in turn, from the first to the last. The same three nodes stay placed, so
    // every attempt should reach the armed write.
    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE("failing write " + std::to_string(n));
        engine::FaultInjection::Arm(n);
        bool failed = false;
        try {
            model->SaveLayout();
        } catch (StoreException* e) {
            failed = true;
            e->Delete();
        }
        // The result is read before disarming, and disarming comes before the checks so that they
        // run without a fault pending.
        const bool fired = engine::FaultInjection::Fired();
        engine::FaultInjection::Disarm();
        EXPECT_TRUE(fired);
        EXPECT_TRUE(failed) << "the failure reaches the caller";
        EXPECT_EQ(Stored(g_strKindKeys[2]), saved);
        EXPECT_TRUE(StoreDictionary(T("Tiny")).HasKindLayout(g_strKindKeys[2]));
    }
    // With no fault armed the same model saves normally after all those failures. Loose was not
    // moved again and keeps (700, 800).
    model->SaveLayout();
    EXPECT_EQ(Stored(g_strKindKeys[2]), (Positions{{"Item", {1, 1}}, {"Loose", {700, 800}}, {"Pic", {2, 2}}}));
}

// A node whose write throws after the layout was opened: the save never commits, and the
// previous layout stays whole (also after the item is stored and the store reopened).
class CThrowingNode : public CFakeNode {
public:
    using CFakeNode::CFakeNode;
    void SaveGeometry() override { throw new CDiagramException(T("write failed")); }
};

// Sizes stored inside a layout save belong to it as well.
TEST_F(LayoutStoreTest, SizesStoredInASaveWaitForItsCommit)
{
    const CString& key = g_strKindKeys[2];
    // Reads the table directly with SQL, past the dictionary. The result is empty when there is no
    // such row, which tells a missing size from a stored one.
    auto sizeOf = [] {
        return engine::Db::Current().QueryInt(
            "SELECT cx FROM wsize WHERE item = 'Tiny' AND key = 'kind2' AND name = 'Item'");
    };
    ASSERT_FALSE(sizeOf().has_value());
    // Begin, store and commit each go through a separate temporary dictionary, so the pending save
    // has to outlive the object that opened it.
    StoreDictionary(T("Tiny")).BeginLayout(key);
    int cx = 160, cy = 100;
    StoreDictionary(T("Tiny")).SetStoredSize(key, T("Item"), cx, cy);
    EXPECT_FALSE(sizeOf().has_value()) << "not before the commit";
    int kind = 2;
    StoreDictionary(T("Tiny")).CommitLayout(&kind);
    EXPECT_EQ(sizeOf(), 160);
    // The commit replaces the whole kind 2 layout. Item and Pic had positions in the fixture, but
    // none was written between begin and commit, so none remains.
    EXPECT_TRUE(Stored(key).empty()) << "the save stored no position";
}

TEST_F(LayoutStoreTest, AnExceptionBetweenBeginAndCommitLeavesThePreviousLayout)
{
    auto model = Model();
    model->NodeAt(0)->MoveTo(CPoint(5, 5));
    auto* bad = new CThrowingNode(T("Tiny"), T("Bad"));
    // The throwing node goes last, behind Item with its changed position. It is itself unplaced,
    // so the test relies on SaveLayout calling SaveGeometry for unplaced nodes too.
    model->m_nodes.AddTail(bad);
    EXPECT_EQ(ThrownText<CDiagramException>([&] { model->SaveLayout(); }), T("write failed"));
    EXPECT_EQ(Stored(g_strKindKeys[2]), kStoredAtStart);
    // Storing and reopening shows that the abandoned save left nothing in the working copy that
    // would surface later.
    StoreItem();
    Reopen();
    EXPECT_EQ(Stored(g_strKindKeys[2]), kStoredAtStart);

    // The node leaves the list before it is deleted, so neither the next save nor the model's
    // destructor meets a dangling pointer.
    model->m_nodes.RemoveTail();
    delete bad;
    model->SaveLayout();
    EXPECT_EQ(Stored(g_strKindKeys[2]), (Positions{{"Item", {5, 5}}, {"Pic", {200, 20}}}));
}

// Gestures on the read-only fixture store change only the drawing; on a writable copy they
// reach the item's dictionary. The gate answers as the store document does: no changes while
// the store is read-only.
StoreConnection* g_pGateConnection = nullptr;

TEST_F(LayoutStoreTest, GesturesOnAReadOnlyStoreChangeOnlyTheDrawing)
{
    const std::string roPath = m_dir + "/ro.store";
    std::filesystem::copy_file(FixtureStores::Get().ReadOnly(), roPath);
    // The gate is a static shared by all diagrams, so the old one is kept to be put back at the
    // end. A plain function pointer cannot hold a capture, which is why the lambda reaches the
    // connection through a global.
    BOOL (*oldGate)() = CDiagramContent::s_pfnCanWriteStore;
    CDiagramContent::s_pfnCanWriteStore = [] { return BOOL(g_pGateConnection && !g_pGateConnection->IsReadOnly()); };
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only store" : "writable store");
        m_conn.reset();
        const CString storePath;
        m_conn = std::make_unique<StoreConnection>(T(readOnly ? roPath : m_path), 3, &storePath);
        if (readOnly)
            m_conn->SetAccessMode(1);
        ASSERT_EQ(m_conn->IsReadOnly(), readOnly ? TRUE : FALSE);
        g_pGateConnection = m_conn.get();
        {
            // The seed data goes straight to the dictionary without asking the gate, so both
            // rounds start with the same classes and pair.
            StoreDictionary dict(T("Probe"));
            for (const char* n : {"Person", "Employee"})
                dict.SetDiagramValueB(T(n));
            dict.SetDiagramByPair(T("Employee"), T("Person"));
        }
        CFakeDiagram model(T("Probe"), 3);
        CFakeNode* person = model.Node("Person");
        CFakeNode* employee = model.Node("Employee");
        CFakeNode* visitor = model.Node("Visitor");

        model.RegisterShape(visitor);
        employee->Select();
        // Without a device context the pick changes state but draws nothing.
        ASSERT_TRUE(model.SelectAndPick(person, nullptr, nullptr));
        model.ApplyStoreMark(employee);

        // The flags on the shapes must come out the same in both rounds; only the dictionary
        // answers further down depend on the gate.
        EXPECT_TRUE(visitor->m_bRegistered);
        EXPECT_TRUE(employee->m_bChosen);
        EXPECT_EQ(employee->m_nMarks, 1);
        StoreDictionary dict(T("Probe"));
        CString name = T("Visitor");
        EXPECT_EQ(dict.IsClassA(name), !readOnly) << "registered in the item";
        name = T("Employee");
        EXPECT_EQ(dict.IsClassB(name), !readOnly) << "chosen in the item";
        CString other = T("Employee");
        CStringList list;
        EXPECT_EQ(dict.FindLink(T("Person"), other, list), !readOnly) << "mark stored";
    }
    // The global is cleared because it would otherwise keep pointing at a connection that TearDown
    // closes.
    g_pGateConnection = nullptr;
    CDiagramContent::s_pfnCanWriteStore = oldGate;
}

} // namespace
