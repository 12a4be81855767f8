// Folder edits, definition copies, object-diagram writes and range writes are all or nothing: an
// I/O error injected at each of their writes in turn leaves the store and the workspace as they
// were, with every invariant whole.
#include "QueryFixture.h"

#include <engine/db/StoreTransaction.h>
#include <engine/heap/Invariants.h>

#include <functional>

namespace {

class QueryFaultTest : public QueryDictTest {
protected:
    // Hands the operation to ExpectAllOrNothing with Dump2 as the picture of the state. Dump2
    // covers stored and workspace tables alike, so a half-done write in either one shows as a
    // difference. The operation may run several times, so it must set up its own inputs.
    void ExpectAtomic(const char* what, const std::function<void()>& op)
    {
        ExpectAllOrNothing(what, op, [this] { return Dump2(); });
    }
};

TEST_F(QueryFaultTest, FolderEditsAreAllOrNothing)
{
    // The cases build on each other: each edits the folder as the one before left it, so the
    // literal node ids fit this order alone. Adding, dropping or moving a case changes what the
    // later ids refer to.
    StoreDictionary d(T("Q"));
    Add(d, "age", ">", "1");
    Add(d, "name", "=", "'x'");
    ExpectAtomic("a new condition", [&] { Add(d, "p", "=", "1"); });
    ExpectAtomic("a changed condition", [&] { d.UpdateConditionItem(2, T("age"), T("<"), T("3"), T("")); });
    ExpectAtomic("a new group", [&] {
        // The batch is filled inside the operation, so that each attempt starts by choosing its
        // items again and does not rely on a choice left by a failed attempt.
        d.AddItemToBatch(2);
        d.AddItemToBatch(3);
        d.GetDefinitionByNameA(T("any"));
    });
    ExpectAtomic("a move", [&] {
        d.AddItemToBatch(4);
        d.MoveItemsTo(5);
    });
    ExpectAtomic("a wrap into none", [&] { d.TestDefinitionByName(3); });
    ExpectAtomic("a deletion", [&] { d.FillDefinitionByPairB(3, T("delete")); });
    ExpectAtomic("the copy back to the stored definition",
                 [&] { d.FillDefinitionByPairC(T("~edit:Adults"), T("Adults")); });
    // Preparation for the last case, so it runs without injected errors.
    d.FillDefinitionByPartsD(T("~edit:Adults"), kNotSet, T("commit"));
    ExpectAtomic("a stored folder edit", [&] { Add(d, "age", "=", "7"); });
}

TEST_F(QueryFaultTest, AttributeRollbackIsAllOrNothing)
{
    StoreDictionary d(T("Q"));
    const CString owner = T("~attr:Adults");
    // Changes fall on both sides of the "node" call and on two nodes, 4 and 5, so the rollback has
    // several values to take back and an error can strike between them.
    d.SetTextAttribute(owner, 4, T("name"), T("minAge"));
    d.FillDefinitionByPartsD(owner, 4, T("node"));
    d.SetTextAttribute(owner, 4, T("label"), T("Minimum age"));
    d.SetIntAttribute(owner, 5, T("kind"), 2);
    ExpectAtomic("a rollback of the attributes", [&] { d.FillDefinitionByPartsD(owner, kNotSet, T("rollback")); });
}

TEST_F(QueryFaultTest, DiagramAndRangeWritesAreAllOrNothing)
{
    // OR IGNORE keeps segments the base fixture may already have made. The range case below refers
    // to segment 2.
    Db().Run("INSERT OR IGNORE INTO segment (seg, name, hwm) VALUES (1, 'One', 0), (2, 'Two', 0)");
    StoreDictionary d;
    CString dg = T("Staff"), root = T("Acme"), rootKey = T("#1:00000000"), dept = T("Sales"),
            deptKey = T("#1:00000040");
    CString down = T("departments"), up = T("company");
    ExpectAtomic("a node record", [&] { d.RecordDiagramObject(dg, root, rootKey); });
    ExpectAtomic("a tree link", [&] { d.WriteDiagramTreeLink(dg, rootKey, root, down, deptKey, dept, up); });
    // The cross link runs the opposite way to the tree link: from the department through "company"
    // to the root, with the two labels swapped.
    ExpectAtomic("a cross link", [&] { d.WriteDiagramCrossLink(dg, deptKey, dept, up, rootKey, root, down); });
    ExpectAtomic("a zoom", [&] { d.SetDiagramZoom(dg, 80); });
    ExpectAtomic("a range", [&] {
        // Declared inside the operation so that each attempt passes the same four numbers, even if
        // a call changes them.
        int seg = 2, low = 0, high = 3, max = 9;
        d.AddStoredRange(seg, low, high, max);
    });
    // Works on the range the previous case stored, so there is something to delete.
    ExpectAtomic("clearing the ranges", [&] { d.ClearStoredRanges(); });
}

} // namespace
