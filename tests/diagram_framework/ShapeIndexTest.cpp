// The shape collection's lookups by name through its index: after every sort of change the
// answers are those of a walk over the list in order (the first shape of a name, the first link
// of a name with those ends), duplicate names and removed shapes included.
#include "FakeDiagram.h"

#include <engine/core/StoreTypes.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

CString T(const char* s)
{
    return engine::FromUtf8(s);
}

// The answers of a plain walk in list order: what the index must give.
CDiagramShape* WalkByName(const CDiagramShapeList& list, const CString& name)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (CDiagramShape* p = list.GetNext(pos); p->m_strName == name)
            return p;
    return nullptr;
}

CDiagramShape* WalkLink(const CDiagramShapeList& list, const CString& name, const CString& from, const CString& to)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (CDiagramShape* p = list.GetNext(pos); p->IsLinkBetween(name, from, to))
            return p;
    return nullptr;
}

class ShapeIndexTest : public ::testing::Test {
protected:
    ShapeIndexTest()
    {
        for (const char* n : {"A", "B", "C"})
            m_nodes.push_back(std::make_unique<CFakeNode>(T("Probe"), T(n)));
    }
    CFakeNode* Node(int i) { return m_nodes[static_cast<size_t>(i)].get(); }
    // A new shape, kept by the fixture: a node of that name, or a link of that name from A to the node i.
    CDiagramShape* NewNode(const char* name)
    {
        m_owned.push_back(std::make_unique<CFakeNode>(T("Probe"), T(name)));
        return m_owned.back().get();
    }
    CDiagramShape* NewLink(const char* name, int from, int to)
    {
        m_owned.push_back(std::make_unique<CFakeLink>(T("Probe"), T(name), Node(from), Node(to)));
        return m_owned.back().get();
    }
    void ExpectAgreement(const CDiagramShapeList& list, const char* step)
    {
        for (const char* n : {"x", "y", "z", "l", "m", "none", ""}) {
            EXPECT_EQ(list.FindByName(T(n)), WalkByName(list, T(n))) << step << ": " << n;
            EXPECT_EQ(list.ContainsName(T(n)), WalkByName(list, T(n)) != nullptr) << step << ": " << n;
            for (const char* f : {"A", "B", "C"})
                for (const char* t : {"A", "B", "C"})
                    EXPECT_EQ(list.FindLink(T(n), T(f), T(t)), WalkLink(list, T(n), T(f), T(t)))
                        << step << ": " << n << " " << f << "-" << t;
        }
    }

    std::vector<std::unique_ptr<CFakeNode>> m_nodes;
    std::vector<std::unique_ptr<CDiagramShape>> m_owned;
};

TEST_F(ShapeIndexTest, LookupsAnswerAsAWalkInOrderAfterEveryChange)
{
    CDiagramShapeList list;
    CDiagramShape* x1 = NewNode("x");
    CDiagramShape* x2 = NewNode("x");
    CDiagramShape* lAB = NewLink("l", 0, 1);
    CDiagramShape* lBC = NewLink("l", 1, 2);
    CDiagramShape* lAB2 = NewLink("l", 0, 1);
    // Each step changes the list by one road; the answers are checked after each.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"append", [&] { list.AddTail(x1), list.AddTail(lAB), list.AddTail(lBC); }},
        {"append a second x", [&] { list.AddTail(x2); }},
        {"a second x at the head comes first", [&] { list.AddHead(NewNode("x")); }},
        {"insert before the first l", [&] { list.InsertBefore(list.Find(lAB), lAB2); }},
        {"insert after the head", [&] { list.InsertAfter(list.GetHeadPosition(), NewNode("y")); }},
        {"remove the head", [&] { list.RemoveHead(); }},
        {"remove the tail", [&] { list.RemoveTail(); }},
        {"remove the first l A-B", [&] { list.RemoveAt(list.Find(lAB2)); }},
        {"replace x by z", [&] { list.SetAt(list.Find(x1), NewNode("z")); }},
        {"the same shape twice, one taken out", [&] { list.AddTail(lBC), list.RemoveAt(list.Find(lBC)); }},
        {"an empty name", [&] { list.AddTail(NewNode("")); }},
        {"removed shapes are still found", [&] { list.GetHead()->m_bRemoved = TRUE; }},
        {"emptied", [&] { list.RemoveAll(); }},
        {"filled again", [&] { list.AddTail(lAB), list.AddTail(x2), list.AddTail(x1); }},
    };
    for (const auto& [name, change] : steps) {
        change();
        ExpectAgreement(list, name);
    }
    EXPECT_EQ(list.FindByName(T("x")), x2);
    EXPECT_EQ(list.FindLink(T("l"), T("A"), T("B")), lAB);
    EXPECT_EQ(list.FindLink(T("l"), T("B"), T("A")), nullptr) << "the ends are not swapped";
}

TEST_F(ShapeIndexTest, RemovingDuringAGuardedWalkKeepsTheAnswers)
{
    CDiagramShapeList list;
    for (const char* n : {"x", "y", "x", "z"})
        list.AddTail(NewNode(n));
    {
        CListWalkGuard guard(list);
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            POSITION at = pos;
            if (list.GetNext(pos)->m_strName == T("x")) {
                list.RemoveAt(at);
                ExpectAgreement(list, "inside the walk");
            }
        }
    }
    ExpectAgreement(list, "after the walk");
    EXPECT_EQ(list.FindByName(T("x")), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
}

} // namespace
