/*
 * Checks the list, map and array classes and the typed wrappers over them. Much of it concerns
 * changing a collection while a POSITION walks over it: GetNext and GetNextAssoc return the
 * present element and move the position on before the caller acts. In a list, CListWalkGuard keeps
 * removed nodes as tombstones until the last guard ends, so a position resting on one stays
 * usable. Fill, Items and ItemsBackwards set up and read the lists for these tests.
 */
#include <platform/core/Core.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using IntList = CList<int, int>;

void Fill(IntList& l, std::initializer_list<int> v)
{
    for (int x : v)
        l.AddTail(x);
}

std::vector<int> Items(const IntList& l)
{
    std::vector<int> out;
    // GetNext moves p on and leaves it null after the last element, so the loop header needs no
    // step of its own.
    for (POSITION p = l.GetHeadPosition(); p;)
        out.push_back(l.GetNext(p));
    return out;
}

// Reading from the tail tests the backward links, which a removal could leave wrong while the
// forward walk still looks right.
std::vector<int> ItemsBackwards(const IntList& l)
{
    std::vector<int> out;
    for (POSITION p = l.GetTailPosition(); p;)
        out.push_back(l.GetPrev(p));
    return out;
}

// A walk over 1..5 that, on visiting `at`, removes the nodes holding `remove`.
struct WalkCase {
    const char* what;
    int at;
    std::vector<int> remove;
    // Values in the order GetNext returned them; 0 marks the cleared slot of a removed node.
    std::vector<int> visited;
    std::vector<int> left;
};

TEST(ListWalkGuard, RemovalsDuringAGuardedWalk)
{
    // The position is already one node ahead when the removal happens. At 2 it rests on 3, so
    // removing 3 makes the next GetNext skip the tombstone and return 4. If everything goes at 2,
    // no live node follows the tombstone of 3; the walk returns its cleared value 0 and ends.
    const WalkCase cases[] = {
        {"the current node", 2, {2}, {1, 2, 3, 4, 5}, {1, 3, 4, 5}},
        {"the next node", 2, {3}, {1, 2, 4, 5}, {1, 2, 4, 5}},
        {"the next two nodes", 2, {3, 4}, {1, 2, 5}, {1, 2, 5}},
        {"an earlier node", 3, {1}, {1, 2, 3, 4, 5}, {2, 3, 4, 5}},
        {"a later node", 1, {4}, {1, 2, 3, 5}, {1, 2, 3, 5}},
        {"current and next", 3, {3, 4}, {1, 2, 3, 5}, {1, 2, 5}},
        {"everything", 2, {1, 2, 3, 4, 5}, {1, 2, 0}, {}},
        // The position rests on the removed tail: the walk gets the cleared slot, then ends.
        {"the tail while it is next", 4, {5}, {1, 2, 3, 4, 0}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        IntList l;
        Fill(l, {1, 2, 3, 4, 5});
        std::vector<int> visited;
        {
            CListWalkGuard guard(l);
            for (POSITION p = l.GetHeadPosition(); p;) {
                const int v = l.GetNext(p);
                visited.push_back(v);
                if (v == c.at)
                    for (int r : c.remove)
                        if (POSITION q = l.Find(r))
                            l.RemoveAt(q);
            }
            // The guard is still active here, so the count must leave out the tombstones.
            EXPECT_EQ(l.GetCount(), static_cast<INT_PTR>(c.left.size())) << c.what;
        }
        EXPECT_EQ(visited, c.visited) << c.what;
        EXPECT_EQ(Items(l), c.left) << c.what;
        EXPECT_EQ(ItemsBackwards(l), std::vector<int>(c.left.rbegin(), c.left.rend())) << c.what;
    }
}

TEST(ListWalkGuard, TombstonesStayUntilTheLastGuardEnds)
{
    IntList l;
    Fill(l, {1, 2, 3});
    // This position is used again after its node is removed, which works only while a guard is
    // active.
    POSITION middle = l.FindIndex(1);
    {
        CListWalkGuard outer(l);
        {
            CListWalkGuard inner(l);
            l.RemoveAt(middle);
        }
        // Still guarded: the tombstone keeps its links, so a position on it walks on.
        POSITION p = middle;
        EXPECT_EQ(l.GetNext(p), 3);
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(l.GetHead(), 1);
        l.AddTail(4);
        // With 1 gone, the tombstone of 2 still lies before 3. The head and index 0 must both be
        // the first live node, which is 3.
        l.RemoveHead();
        EXPECT_EQ(l.GetHead(), 3);
        EXPECT_EQ(l.FindIndex(0), l.Find(3));
        EXPECT_EQ(l.GetCount(), 2);
    }
    EXPECT_EQ(Items(l), (std::vector<int>{3, 4}));
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
}

// At value 1 the position already rests on 2, so 3 is linked in behind it before the walk gets to
// the end.
TEST(ListWalkGuard, NodesAddedDuringAWalkAreVisited)
{
    IntList l;
    Fill(l, {1, 2});
    std::vector<int> visited;
    CListWalkGuard guard(l);
    for (POSITION p = l.GetHeadPosition(); p;) {
        const int v = l.GetNext(p);
        visited.push_back(v);
        if (v == 1)
            l.AddTail(3);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
}

TEST(List, UnguardedRemovalOfTheElementJustReturned)
{
    IntList l;
    Fill(l, {1, 2, 3, 4});
    for (POSITION p = l.GetHeadPosition(); p;) {
        // Without a guard a removed node may not be used again. The position is saved and GetNext
        // steps off the node first; only then is the saved position removed.
        POSITION current = p;
        if (l.GetNext(p) % 2 == 0)
            l.RemoveAt(current);
    }
    EXPECT_EQ(Items(l), (std::vector<int>{1, 3}));
}

TEST(List, InsertFindAndCombine)
{
    CStringList l;
    l.AddTail(u"b");
    l.AddHead(u"a");
    POSITION b = l.Find(u"b");
    l.InsertAfter(b, u"d");
    l.InsertBefore(l.Find(u"d"), u"c");
    // A null position means the outer end: InsertBefore adds at the head and InsertAfter at the
    // tail.
    l.InsertBefore(nullptr, u"0");
    l.InsertAfter(nullptr, u"e");
    std::string all;
    for (POSITION p = l.GetHeadPosition(); p;)
        all += l.GetNext(p).ToUtf8();
    EXPECT_EQ(all, "0abcde");
    EXPECT_EQ(l.GetAt(l.FindIndex(2)).ToUtf8(), "b");
    EXPECT_EQ(l.FindIndex(6), nullptr);
    EXPECT_EQ(l.FindIndex(-1), nullptr);
    l.AddTail(u"b");
    // The search starts after the given position, so it passes over the first b and finds the one
    // just added at the tail.
    EXPECT_EQ(l.Find(u"b", b), l.GetTailPosition());

    CStringList other;
    other.AddTail(u"x");
    other.AddTail(u"y");
    l.AddHead(&other);
    l.AddTail(&other);
    EXPECT_EQ(l.GetHead().ToUtf8(), "x");
    EXPECT_EQ(l.GetTail().ToUtf8(), "y");
    // Six letters, the second b and two copies of the two-element list: 6 + 1 + 2 + 2 = 11. Each
    // copy keeps its order, so x is at the head and y at the tail.
    EXPECT_EQ(l.GetCount(), 11);
    EXPECT_EQ(l.RemoveTail().ToUtf8(), "y");
    EXPECT_EQ(l.RemoveHead().ToUtf8(), "x");
}

// ---- maps ----
std::string Walk(const CMapStringToString& m)
{
    std::string out;
    CString k, v;
    for (POSITION p = m.GetStartPosition(); p;) {
        m.GetNextAssoc(p, k, v);
        out += k.ToUtf8() + "=" + v.ToUtf8() + " ";
    }
    return out;
}

TEST(Map, IterationFollowsInsertionOrder)
{
    CMapStringToString m;
    m.SetAt(u"c", u"1");
    m.SetAt(u"a", u"2");
    m[u"b"] = u"3";
    EXPECT_EQ(Walk(m), "c=1 a=2 b=3 ");
    m.SetAt(u"c", u"9"); // an existing key keeps its place
    EXPECT_EQ(Walk(m), "c=9 a=2 b=3 ");
    EXPECT_TRUE(m.RemoveKey(u"c"));
    EXPECT_FALSE(m.RemoveKey(u"c"));
    m.SetAt(u"c", u"4"); // a key added again goes to the end
    EXPECT_EQ(Walk(m), "a=2 b=3 c=4 ");
    CString v;
    EXPECT_TRUE(m.Lookup(u"b", v));
    EXPECT_EQ(v.ToUtf8(), "3");
    EXPECT_FALSE(m.Lookup(u"B", v)); // keys are case-sensitive
    EXPECT_EQ(m.GetCount(), 3);
}

TEST(Map, RemovingTheCurrentKeyDuringIteration)
{
    CMapStringToPtr m;
    int values[6];
    for (int i = 0; i < 6; ++i)
        m.SetAt(CString(static_cast<TCHAR>(u'a' + i)), &values[i]);
    std::string seen;
    CString k;
    void* v;
    for (POSITION p = m.GetStartPosition(); p;) {
        m.GetNextAssoc(p, k, v);
        seen += k.ToUtf8();
        // Each key points to its own element of values, so the pointer difference is the key's
        // index. Only index 2, the key c, is kept. Removing the current key is fine because p has
        // already moved on.
        if (static_cast<int*>(v) - values != 2)
            m.RemoveKey(k);
    }
    EXPECT_EQ(seen, "abcdef");
    EXPECT_EQ(m.GetCount(), 1);
    EXPECT_TRUE(m.Lookup(u"c", v));
}

TEST(Map, KeysOfOtherKinds)
{
    CMap<HICON, HICON, int, int> icons;
    const HICON a = UlongToHandle<HICON>(0x101), b = UlongToHandle<HICON>(0x102);
    icons[b] = 2;
    icons[a] = 1;
    int v = 0;
    EXPECT_TRUE(icons.Lookup(a, v));
    EXPECT_EQ(v, 1);
    // The second type parameter is how keys are passed in: the map stores CString keys but can be
    // asked with a plain literal.
    CMap<CString, LPCTSTR, TCHAR, TCHAR> chars;
    chars.SetAt(u"amp", u'&');
    TCHAR c = 0;
    EXPECT_TRUE(chars.Lookup(u"amp", c));
    EXPECT_EQ(c, u'&');
    CMapWordToPtr words;
    words.InitHashTable(17);
    words[7] = &v;
    void* p = nullptr;
    EXPECT_TRUE(words.Lookup(7, p));
    EXPECT_EQ(p, &v);
}

// ---- arrays ----
TEST(Array, GrowInsertAndRemove)
{
    CUIntArray a;
    // New elements start at zero; the second argument sets the growth step and does not add to the
    // size.
    a.SetSize(2, 8);
    EXPECT_EQ(a[0], 0u);
    a.SetAtGrow(4, 5);
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a.GetUpperBound(), 4);
    // Two copies of 9 go in at index 1, so the 5 moves from index 4 to 6. Removing the first three
    // elements later brings it to 3.
    a.InsertAt(1, 9, 2);
    EXPECT_EQ(a.GetSize(), 7);
    EXPECT_EQ(a[1], 9u);
    EXPECT_EQ(a[2], 9u);
    a.InsertAt(10, 7); // beyond the end: grows first
    EXPECT_EQ(a.GetSize(), 11);
    EXPECT_EQ(a[10], 7u);
    a.RemoveAt(0, 3);
    EXPECT_EQ(a.GetSize(), 8);
    EXPECT_EQ(a[3], 5u);
    // Append returns the index of the first added element. The array is its own source, so the 5
    // at index 3 appears again at 8 + 3 = 11.
    EXPECT_EQ(a.Append(a), 8);
    EXPECT_EQ(a.GetSize(), 16);
    EXPECT_EQ(a[11], 5u);

    CStringArray s;
    EXPECT_EQ(s.GetData(), nullptr);
    s.Add(u"x");
    s.Add(CString(u"y"));
    CStringArray t;
    t.Copy(s);
    t.InsertAt(0, &s);
    EXPECT_EQ(t.GetSize(), 4);
    EXPECT_EQ(t[2].ToUtf8(), "x");
    t.RemoveAll();
    EXPECT_TRUE(t.IsEmpty());

    // Adding an element of the array itself while the array grows.
    CStringArray self;
    self.Add(CString(u"first") + u"!");
    // Growing moves the elements to new memory, so the reference self[i] must be copied before the
    // old block goes. A hundred additions after the first put the last copy at index 100.
    for (int i = 0; i < 100; ++i)
        self.Add(self[i]);
    self.SetAtGrow(1000, self[50]);
    EXPECT_EQ(self[100].ToUtf8(), "first!");
    EXPECT_EQ(self[1000].ToUtf8(), "first!");
    EXPECT_TRUE(self[999].IsEmpty());
}

// ---- typed views ----
struct Item : CObject {
    explicit Item(int n) : n(n) {}
    int n;
};

TEST(TypedCollections, HandOutTheirElementType)
{
    Item one(1), two(2);
    CTypedPtrList<CObList, Item*> list;
    list.AddTail(&one);
    list.AddHead(&two);
    int sum = 0;
    // Each value is added as a decimal digit, so the sum also shows the order: 2 from the head,
    // then 1, gives 21.
    for (POSITION p = list.GetHeadPosition(); p;)
        sum = sum * 10 + list.GetNext(p)->n;
    EXPECT_EQ(sum, 21);

    CTypedPtrArray<CPtrArray, Item*> array;
    array.Add(&one);
    array[0] = &two;
    EXPECT_EQ(array.GetAt(0)->n, 2);

    CTypedPtrMap<CMapStringToPtr, CString, Item*> map;
    map.SetAt(u"one", &one);
    Item* found = nullptr;
    EXPECT_TRUE(map.Lookup(u"one", found));
    EXPECT_EQ(found, &one);
    CString key;
    POSITION p = map.GetStartPosition();
    map.GetNextAssoc(p, key, found);
    EXPECT_EQ(key.ToUtf8(), "one");
    EXPECT_EQ(found->n, 1);
}

} // namespace
