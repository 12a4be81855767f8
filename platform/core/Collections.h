// Lists, arrays and maps, walked with POSITION.
//
// Lists: removing the element just returned by GetNext (the position has already moved on)
// is always safe. Removing anything else while a walk is going on is safe only inside a
// CListWalkGuard scope on that list: removed nodes then become tombstones that keep their
// links, walks skip them, and they are freed when the last guard on the list ends. When a
// walk's position lands on a tombstone with no live node after it, GetNext returns the
// removed slot's cleared value (NULL for pointer lists) and ends the walk.
//
// Maps: iteration follows insertion order; removing the key just returned by GetNextAssoc
// is safe. String keys are case-sensitive.
//
// Collections never delete the objects their elements point to; owners do.
#pragma once

#include <platform/core/CString.h>
#include <platform/core/Object.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::detail {

// What a walk guard needs of a list.
class ListCore {
public:
    // Number of live guards on the list. Scopes may nest: with two guards open, the inner one
    // ending takes this from 2 to 1 and frees nothing, so positions held by the outer walk stay
    // valid.
    int m_nWalkGuards = 0;
    // Set when a node is killed under a guard, so that the last guard scans the list only if there
    // is something to free.
    bool m_bTombstones = false;
    // Virtual because a guard holds a plain ListCore reference and does not know the element type
    // needed to free the nodes.
    virtual void PurgeTombstones() = 0;

protected:
    // Protected and non-virtual, so a list can't be deleted through a ListCore pointer.
    ~ListCore() = default;
};

} // namespace platform::detail

// Scope object that holds off the freeing of nodes. It keeps a reference to the list, so the list
// must outlive it.
class CListWalkGuard {
public:
    explicit CListWalkGuard(platform::detail::ListCore& list) : m_list(list) { ++m_list.m_nWalkGuards; }
    // Lets a walk pass a list pointer, such as this, directly. The pointer is dereferenced at once
    // and must not be null.
    template <class L>
    explicit CListWalkGuard(L* list) : CListWalkGuard(*list)
    {}
    ~CListWalkGuard()
    {
        if (--m_list.m_nWalkGuards == 0 && m_list.m_bTombstones)
            m_list.PurgeTombstones();
    }
    // A copy would decrement the count a second time for one increment, and tombstones would be
    // freed while a walk still uses them.
    CListWalkGuard(const CListWalkGuard&) = delete;
    CListWalkGuard& operator=(const CListWalkGuard&) = delete;

private:
    platform::detail::ListCore& m_list;
};

// ---------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject, public platform::detail::ListCore {
protected:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
        // True for a tombstone: the node is still linked and its memory is valid, but it no longer
        // counts as an element.
        bool dead;
    };

public:
    explicit CList(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    ~CList() override { FreeAll(); }

    // Live elements only. Kill lowers the count at once, even when the node itself stays linked
    // until the guards end.
    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The list must hold a live element: the node that is found gets dereferenced straight away,
    // and on an empty list there is none.
    TYPE& GetHead() { return FirstLive()->data; }
    const TYPE& GetHead() const { return FirstLive()->data; }
    TYPE& GetTail() { return LastLive()->data; }
    const TYPE& GetTail() const { return LastLive()->data; }

    TYPE RemoveHead()
    {
        CNode* n = FirstLive();
        ASSERT(n != nullptr);
        // The value is copied out before Kill, which either clears the node's data or deletes the
        // node.
        TYPE v = n->data;
        Kill(n);
        return v;
    }
    TYPE RemoveTail()
    {
        CNode* n = LastLive();
        ASSERT(n != nullptr);
        TYPE v = n->data;
        Kill(n);
        return v;
    }

    POSITION AddHead(ARG_TYPE v) { return InsertNode(nullptr, m_pHead, v); }
    POSITION AddTail(ARG_TYPE v) { return InsertNode(m_pTail, nullptr, v); }
    void AddHead(const CList* other)
    {
        // Walks the other list backwards because each AddHead goes in front of the one before.
        // With 1, 2 added to a list holding 3, the steps give 2, 3 and then 1, 2, 3, so the source
        // order is kept.
        for (CNode* n = other->m_pTail; n; n = n->pPrev)
            if (!n->dead)
                AddHead(n->data);
    }
    void AddTail(const CList* other)
    {
        for (CNode* n = other->m_pHead; n; n = n->pNext)
            if (!n->dead)
                AddTail(n->data);
    }

    void RemoveAll()
    {
        // Under a guard the nodes may still be held by a walk, so each live one becomes a
        // tombstone. Kill then leaves n linked, which is why the loop can still read n->pNext
        // afterwards.
        if (m_nWalkGuards > 0) {
            for (CNode* n = m_pHead; n; n = n->pNext)
                if (!n->dead)
                    Kill(n);
        } else {
            FreeAll();
        }
    }

    POSITION GetHeadPosition() const { return Pos(FirstLive()); }
    POSITION GetTailPosition() const { return Pos(LastLive()); }

    TYPE& GetNext(POSITION& pos) { return StepNext(pos)->data; }
    const TYPE& GetNext(POSITION& pos) const { return StepNext(pos)->data; }
    TYPE& GetPrev(POSITION& pos) { return StepPrev(pos)->data; }
    const TYPE& GetPrev(POSITION& pos) const { return StepPrev(pos)->data; }

    TYPE& GetAt(POSITION pos) { return Node(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return Node(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE v) { Node(pos)->data = v; }
    // The position must belong to this list and its node must not have been freed. Under a guard,
    // removing the same position twice is harmless: the dead check keeps the count from dropping a
    // second time.
    void RemoveAt(POSITION pos)
    {
        CNode* n = Node(pos);
        if (!n->dead)
            Kill(n);
    }

    // NULL position: at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION pos, ARG_TYPE v)
    {
        if (!pos)
            return AddHead(v);
        CNode* n = Node(pos);
        return InsertNode(n->pPrev, n, v);
    }
    // The new node is linked directly after the given one, even if that is a tombstone, since
    // tombstones keep their links. A walk that has already stepped past this place will not see
    // it: in A, B, after GetNext returned A the position is B, so a node inserted after A is
    // missed.
    POSITION InsertAfter(POSITION pos, ARG_TYPE v)
    {
        if (!pos)
            return AddTail(v);
        CNode* n = Node(pos);
        return InsertNode(n, n->pNext, v);
    }

    // The search starts after startAfter, not at it, so passing back each result finds successive
    // duplicates. Elements are compared with ==, which for pointer lists means the address.
    POSITION Find(ARG_TYPE v, POSITION startAfter = nullptr) const
    {
        CNode* n = startAfter ? Node(startAfter)->pNext : m_pHead;
        for (; n; n = n->pNext)
            if (!n->dead && n->data == v)
                return Pos(n);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0)
            return nullptr;
        // The index counts live nodes only, because the decrement is not evaluated for a dead one.
        // With A, a tombstone and B, index 1 skips the tombstone and yields B. An index at or past
        // the count returns NULL.
        for (CNode* n = m_pHead; n; n = n->pNext)
            if (!n->dead && index-- == 0)
                return Pos(n);
        return nullptr;
    }

    void PurgeTombstones() override
    {
        CNode* n = m_pHead;
        while (n) {
            // The successor is read first because Unlink deletes n. The count is left alone here,
            // as Kill already lowered it when the node died.
            CNode* next = n->pNext;
            if (n->dead)
                Unlink(n);
            n = next;
        }
        m_bTombstones = false;
    }

protected:
    // A POSITION is simply the node's address, so it stays valid while other nodes come and go and
    // is lost only when its own node is freed.
    static POSITION Pos(const CNode* n) { return reinterpret_cast<POSITION>(const_cast<CNode*>(n)); }
    static CNode* Node(POSITION pos)
    {
        ASSERT(pos != nullptr);
        return reinterpret_cast<CNode*>(pos);
    }
    CNode* FirstLive() const
    {
        CNode* n = m_pHead;
        while (n && n->dead)
            n = n->pNext;
        return n;
    }
    CNode* LastLive() const
    {
        CNode* n = m_pTail;
        while (n && n->dead)
            n = n->pPrev;
        return n;
    }
    // Returns the node to read and moves pos to the next live one. The position may have died
    // since the last step, so dead nodes are skipped first. If pos is at B in A, B, C and B was
    // removed under a guard, C is returned and pos becomes NULL. If C is dead too, B's cleared
    // node is returned, so callers on pointer lists must be ready for NULL.
    CNode* StepNext(POSITION& pos) const
    {
        CNode* n = Node(pos);
        CNode* live = n;
        while (live && live->dead)
            live = live->pNext;
        if (!live) { // a tombstone at the end of the walk
            pos = nullptr;
            return n;
        }
        // The successor is worked out before the caller sees the element, which is what allows the
        // caller to remove that element even without a guard.
        CNode* next = live->pNext;
        while (next && next->dead)
            next = next->pNext;
        pos = Pos(next);
        return live;
    }
    // Mirror of StepNext towards the head, with the same handling of a position that died in the
    // meantime.
    CNode* StepPrev(POSITION& pos) const
    {
        CNode* n = Node(pos);
        CNode* live = n;
        while (live && live->dead)
            live = live->pPrev;
        if (!live) {
            pos = nullptr;
            return n;
        }
        CNode* prev = live->pPrev;
        while (prev && prev->dead)
            prev = prev->pPrev;
        pos = Pos(prev);
        return live;
    }
    // The neighbours are physical ones and may be tombstones. A null prev makes the node the new
    // head and a null next the new tail, so on an empty list both ends are set.
    POSITION InsertNode(CNode* prev, CNode* next, ARG_TYPE v)
    {
        CNode* n = new CNode{next, prev, TYPE(v), false};
        if (prev)
            prev->pNext = n;
        else
            m_pHead = n;
        if (next)
            next->pPrev = n;
        else
            m_pTail = n;
        ++m_nCount;
        return Pos(n);
    }
    // Every single-element removal goes through here and must pass a live node, or the count goes
    // wrong. Under a guard the data is reset to a default value, which releases what the element
    // held (a string's text, for example) and gives the step functions a cleared value to return.
    void Kill(CNode* n)
    {
        --m_nCount;
        if (m_nWalkGuards > 0) {
            n->dead = true;
            n->data = TYPE();
            m_bTombstones = true;
        } else {
            Unlink(n);
        }
    }
    // Takes the node out of the chain and frees it, without touching the count. Any position still
    // pointing to it is invalid from here on.
    void Unlink(CNode* n)
    {
        if (n->pPrev)
            n->pPrev->pNext = n->pNext;
        else
            m_pHead = n->pNext;
        if (n->pNext)
            n->pNext->pPrev = n->pPrev;
        else
            m_pTail = n->pPrev;
        delete n;
    }
    // Frees live nodes and tombstones alike, so no position into the list survives.
    void FreeAll()
    {
        CNode* n = m_pHead;
        while (n) {
            CNode* next = n->pNext;
            delete n;
            n = next;
        }
        m_pHead = m_pTail = nullptr;
        m_nCount = 0;
        m_bTombstones = false;
    }

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
    INT_PTR m_nBlockSize;
};

class CStringList : public CList<CString, const CString&> {
public:
    using CList::CList;
};
class CObList : public CList<CObject*, CObject*> {
public:
    using CList::CList;
};
class CPtrList : public CList<void*, void*> {
public:
    using CList::CList;
};

// ---------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // -1 for an empty array, so a loop running up to and including this bound does nothing.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // nGrowBy (< 0 keeps the current one) is the reserve step when the array grows.
    void SetSize(INT_PTR n, INT_PTR nGrowBy = -1)
    {
        ASSERT(n >= 0);
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        // Reserving comes before the resize, so that one allocation covers both the new size and
        // the spare room. Added elements are value-initialized: zero for numbers, NULL for
        // pointers.
        Grow(n);
        m_data.resize(static_cast<size_t>(n));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR i) const { return m_data[Index(i)]; }
    TYPE& GetAt(INT_PTR i) { return m_data[Index(i)]; }
    void SetAt(INT_PTR i, ARG_TYPE v) { m_data[Index(i)] = v; }
    TYPE& ElementAt(INT_PTR i) { return m_data[Index(i)]; }
    const TYPE& ElementAt(INT_PTR i) const { return m_data[Index(i)]; }
    TYPE& operator[](INT_PTR i) { return m_data[Index(i)]; }
    const TYPE& operator[](INT_PTR i) const { return m_data[Index(i)]; }
    // NULL when empty. The pointer is valid only until an operation reallocates the array.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    void SetAtGrow(INT_PTR i, ARG_TYPE v)
    {
        ASSERT(i >= 0);
        TYPE copy(v); // v may be an element of this array
        if (i >= GetSize())
            SetSize(i + 1);
        m_data[static_cast<size_t>(i)] = std::move(copy);
    }
    INT_PTR Add(ARG_TYPE v)
    {
        TYPE copy(v); // v may be an element of this array
        Grow(GetSize() + 1);
        m_data.push_back(std::move(copy));
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& src)
    {
        INT_PTR old = GetSize();
        // A vector can't insert a range of its own elements, so appending an array to itself goes
        // through a copy: 1, 2 becomes 1, 2, 1, 2. The result is the index of the first appended
        // element, here 2.
        if (&src == this) {
            std::vector<TYPE> copy(m_data);
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        } else {
            m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        }
        return old;
    }
    void Copy(const CArray& src)
    {
        if (&src != this)
            m_data = src.m_data;
    }
    // Inserting beyond the end grows the array first.
    void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR count = 1)
    {
        ASSERT(i >= 0 && count >= 0);
        // Copied first because v may refer to an element of this array, which growing would move.
        TYPE copy(v);
        // With 2 elements and i = 5, the array is first padded to 5 with default values, and the
        // insert then makes it 6.
        if (i >= GetSize())
            SetSize(i);
        Grow(GetSize() + count);
        m_data.insert(m_data.begin() + i, static_cast<size_t>(count), copy);
    }
    void InsertAt(INT_PTR i, const CArray* src)
    {
        ASSERT(i >= 0 && src != nullptr);
        // The copy also makes it possible to insert an array into itself.
        std::vector<TYPE> copy(src->m_data);
        if (i >= GetSize())
            SetSize(i);
        m_data.insert(m_data.begin() + i, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        ASSERT(i >= 0 && count >= 0 && i + count <= GetSize());
        if (i < 0 || count <= 0 || i + count > GetSize())
            return;
        m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
    }

protected:
    size_t Index(INT_PTR i) const
    {
        ASSERT(i >= 0 && i < GetSize());
        return static_cast<size_t>(i);
    }
    void Grow(INT_PTR n)
    {
        // Adds the reserve step on top of what is needed. With a step of 10, the first Add
        // reserves 11 places and the next reallocation comes at the 12th element, reserving 22.
        // With a step of 0 the vector's own growth policy applies.
        if (static_cast<size_t>(n) > m_data.capacity() && m_nGrowBy > 0)
            m_data.reserve(static_cast<size_t>(n + m_nGrowBy));
    }
    std::vector<TYPE> m_data;
    INT_PTR m_nGrowBy = 0;
};

class CStringArray : public CArray<CString, const CString&> {};
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};

// ---------------------------------------------------------------------------
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
protected:
    // One entry, allocated on its own and linked in insertion order. The hash index only points to
    // it, so rehashing moves neither the entry nor its value.
    struct CAssoc {
        CAssoc* pNext;
        CAssoc* pPrev;
        KEY key;
        VALUE value;
    };

public:
    using BASE_KEY = KEY;
    using BASE_VALUE = VALUE;

    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_index.empty(); }
    // Only sizes the hash index ahead of time. Iteration order comes from the linked entries and
    // is not affected.
    void InitHashTable(UINT nHashSize, BOOL = TRUE) { m_index.reserve(nHashSize); }

    // On a miss, out keeps the value it had.
    BOOL Lookup(ARG_KEY key, VALUE& out) const
    {
        auto it = m_index.find(KEY(key));
        if (it == m_index.end())
            return FALSE;
        out = it->second->value;
        return TRUE;
    }
    // Inserts a default value when the key is new.
    VALUE& operator[](ARG_KEY key)
    {
        KEY k(key);
        auto it = m_index.find(k);
        if (it != m_index.end())
            return it->second->value;
        CAssoc* a = new CAssoc{nullptr, m_pTail, k, VALUE()};
        if (m_pTail)
            m_pTail->pNext = a;
        else
            m_pHead = a;
        m_pTail = a;
        // The index and the linked chain must always hold the same entries: lookups and the count
        // use the index, iteration uses the chain. The returned reference stays valid until this
        // key is removed, even if more keys are added.
        m_index.emplace(std::move(k), a);
        return a->value;
    }
    // A new key goes to the end of the order; an existing key keeps its place.
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key)
    {
        auto it = m_index.find(KEY(key));
        if (it == m_index.end())
            return FALSE;
        CAssoc* a = it->second;
        // Erased from the index before the entry is freed, so the index never holds a dangling
        // pointer.
        m_index.erase(it);
        if (a->pPrev)
            a->pPrev->pNext = a->pNext;
        else
            m_pHead = a->pNext;
        if (a->pNext)
            a->pNext->pPrev = a->pPrev;
        else
            m_pTail = a->pPrev;
        delete a;
        return TRUE;
    }
    void RemoveAll()
    {
        CAssoc* a = m_pHead;
        while (a) {
            CAssoc* next = a->pNext;
            delete a;
            a = next;
        }
        m_pHead = m_pTail = nullptr;
        m_index.clear();
    }

    POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        ASSERT(pos != nullptr);
        CAssoc* a = reinterpret_cast<CAssoc*>(pos);
        // The position moves on before the caller gets the key, so that entry can be removed.
        // Removing the entry the position now points to would leave it dangling.
        pos = reinterpret_cast<POSITION>(a->pNext);
        key = a->key;
        value = a->value;
    }

protected:
    std::unordered_map<KEY, CAssoc*> m_index;
    CAssoc* m_pHead = nullptr;
    CAssoc* m_pTail = nullptr;
};

class CMapStringToOb : public CMap<CString, const CString&, CObject*, CObject*> {
public:
    using CMap::CMap;
};
class CMapStringToPtr : public CMap<CString, const CString&, void*, void*> {
public:
    using CMap::CMap;
};
class CMapStringToString : public CMap<CString, const CString&, CString, const CString&> {
public:
    using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    using CMap::CMap;
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
public:
    using CMap::CMap;
};

// ---------------------------------------------------------------------------
// Typed views over the pointer collections.
template <class BASE, class TYPE>
class CTypedPtrList : public BASE {
public:
    using BASE::BASE;
    // These members hide the base versions and cast the stored pointer back to TYPE. The cast is
    // not checked at run time, so the list must hold only pointers of that type; a NULL stays
    // NULL.
    TYPE GetHead() const { return static_cast<TYPE>(BASE::GetHead()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE::RemoveTail()); }
    TYPE GetNext(POSITION& pos) const { return static_cast<TYPE>(BASE::GetNext(pos)); }
    TYPE GetPrev(POSITION& pos) const { return static_cast<TYPE>(BASE::GetPrev(pos)); }
    TYPE GetAt(POSITION pos) const { return static_cast<TYPE>(BASE::GetAt(pos)); }
    void SetAt(POSITION pos, TYPE v) { BASE::SetAt(pos, v); }
    POSITION AddHead(TYPE v) { return BASE::AddHead(v); }
    POSITION AddTail(TYPE v) { return BASE::AddTail(v); }
    void AddHead(const CTypedPtrList* l) { BASE::AddHead(l); }
    void AddTail(const CTypedPtrList* l) { BASE::AddTail(l); }
};

template <class BASE, class TYPE>
class CTypedPtrArray : public BASE {
public:
    TYPE GetAt(INT_PTR i) const { return static_cast<TYPE>(BASE::GetAt(i)); }
    TYPE& ElementAt(INT_PTR i) { return reinterpret_cast<TYPE&>(BASE::ElementAt(i)); }
    void SetAt(INT_PTR i, TYPE v) { BASE::SetAt(i, v); }
    void SetAtGrow(INT_PTR i, TYPE v) { BASE::SetAtGrow(i, v); }
    INT_PTR Add(TYPE v) { return BASE::Add(v); }
    void InsertAt(INT_PTR i, TYPE v, INT_PTR count = 1) { BASE::InsertAt(i, v, count); }
    TYPE operator[](INT_PTR i) const { return static_cast<TYPE>(BASE::operator[](i)); }
    TYPE& operator[](INT_PTR i) { return reinterpret_cast<TYPE&>(BASE::operator[](i)); }
};

template <class BASE, class KEY, class VALUE>
class CTypedPtrMap : public BASE {
public:
    using BASE::BASE;
    BOOL Lookup(typename BASE::BASE_KEY key, VALUE& out) const
    {
        // The base map fills a variable of its own value type, which is cast only after a hit.
        typename BASE::BASE_VALUE v{};
        if (!BASE::Lookup(key, v))
            return FALSE;
        out = static_cast<VALUE>(v);
        return TRUE;
    }
    VALUE& operator[](typename BASE::BASE_KEY key) { return reinterpret_cast<VALUE&>(BASE::operator[](key)); }
    void SetAt(KEY key, VALUE v) { BASE::SetAt(key, v); }
    BOOL RemoveKey(KEY key) { return BASE::RemoveKey(key); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        // The base map writes through references of its own types, so temporaries take the results
        // before they are cast to KEY and VALUE.
        typename BASE::BASE_KEY k{};
        typename BASE::BASE_VALUE v{};
        BASE::GetNextAssoc(pos, k, v);
        key = static_cast<KEY>(k);
        value = static_cast<VALUE>(v);
    }
};
