// Collections and cursors over the collection view of a value:
//   a stored or query collection: its elements; an array of references: its slots' targets
//   (0 at an empty slot); any other array: its element keys; a reference or owned-object slot:
//   0 or 1 target; a collection slot: that collection's elements; any other value: itself.
// Positional access and cursors read one element at a time (stored elements through the page
// cache, query elements by position in the query table); nothing materialises a collection.
#pragma once

#include <engine/core/StoreException.h>
#include <engine/core/StoreTypes.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class StoreCondition;

class StoreCollections {
public:
    // The built-in collection types; the built-in scalar and payload types; the codecs (in this
    // order, at start-up).
    static void Initialize();
    static void InitializeSecond();
    static void InitializeThird();
};

class StoreCollection {
public:
    // The not-a-collection category.
    static const StoreErrorContext* const g_emptyCollection;

    // Size of the collection view; 0 for a null key.
    static unsigned GetCount(StoreKey key);
    // The list descriptor: bit 62, collection type id in bits 8-39, flags in bits 0-7 (0x01 stored
    // collection, 0x02 no duplicates, 0x04 ordered, 0x08 query, 0x10 positional access). Throws
    // kErrNotCollection for a value that is not a collection, query or array.
    static StoreHandle GetList(StoreKey key);
    // Element i of the collection view: 0 at an empty position; kErrInvalidKey beyond the end.
    static StoreKey GetAt(StoreKey key, unsigned i);
    // A new empty query collection of the type (a type handle, or a list descriptor).
    static StoreCollection* GetListByParts(StoreHandle type, int = 0, int = 0, int = 0, int = 0);

    // Wraps the collection at key (stored or query, or any value's collection view).
    explicit StoreCollection(StoreKey key);
    virtual ~StoreCollection();
    StoreCollection(const StoreCollection&) = delete;
    StoreCollection& operator=(const StoreCollection&) = delete;

    StoreKey GetKey() const { return m_key; }
    unsigned GetCount() const;
    BOOL Contains(StoreKey element) const;
    // Adds element: a stored set in place without duplicates; a list or bag appended; a query
    // appended. Stored collections grow to twice their capacity when full (by a chunk at a time
    // past StoredCollections::kChunkElements).
    void SetDefinitionValue(StoreKey element);
    // Removes the first occurrence; nothing when absent.
    void Remove(StoreKey element);
    // Makes a stored set equal to the snapshot tied to it (StoreObjectAccess::SetDefinitionValue).
    void ResetDefinition();
    // The first element; 0 when empty.
    StoreKey GetDefinition() const;

    // Filters (made by StoreServerPath::OpenDatabase): a condition over the elements of a class.
    // Throws kErrCondition when the text does not parse, kErrNotFound for an unknown class.
    static StoreCollection* MakeFilter(const CString& className, const CString& condition);
    BOOL IsFilter() const { return m_filter != nullptr; }
    // The element satisfies the filter's condition (TRUE for a collection without one).
    BOOL Accepts(StoreKey element) const;

    // The collection releases the query collection it wraps when destroyed.
    void SetOwnsQuery(bool owns) { m_ownsQuery = owns; }

private:
    StoreKey m_key = 0;
    bool m_ownsQuery = false;
    std::shared_ptr<StoreCondition> m_filter;
    std::string m_filterClass;
};

class StoreCollectionCursor {
public:
    // A cursor on c (c stays owned by the caller).
    explicit StoreCollectionCursor(StoreCollection* c);
    // A new cursor over the collection view of key.
    static StoreCollectionCursor* Open(StoreKey key, int = 0);
    // A new cursor yielding, in the same order, only the elements that satisfy the filter.
    static StoreCollectionCursor* OpenFiltered(StoreKey key, StoreCollection* filter, int = 0);
    ~StoreCollectionCursor();
    StoreCollectionCursor(const StoreCollectionCursor&) = delete;
    StoreCollectionCursor& operator=(const StoreCollectionCursor&) = delete;

    StoreKey First();
    // Inside the run of slots read last, an unfiltered step reads the next slot and nothing else:
    // the cursor's place, index and cost follow from how far it went (Ahead). An empty slot (and
    // the end of the run's slots, marked by one) is left to NextRead.
    StoreKey Next()
    {
        if (const StoreKey e = *m_fast) {
            ++m_fast;
            return e;
        }
        return NextRead();
    }
    StoreKey Previous();
    // Positions the cursor on its element number index (counted in what it yields: a filtered
    // cursor counts the elements that pass) and returns it; 0 beyond the end. The cursor marks
    // the place of every kMarkStep-th element it yields, so a jump back or to a place already
    // passed examines at most kMarkStep elements of the view.
    StoreKey Seek(long long index);
    // The index of the current element among those the cursor yields (-1 before the first).
    long long GetIndex() const { return m_index + Ahead(); }
    // Elements of the view examined so far (the cost of the steps; tests look at it).
    long long GetExamined() const { return m_examined + Ahead(); }
    static constexpr long long kMarkStep = 64;
    bool HasElement() const { return GetPosition() >= 0 && GetCurrent() != 0; }
    // The collection's key and the position of the current element (-1 before the first).
    StoreKey GetCollectionKey() const { return m_key; }
    long long GetPosition() const { return m_position + Ahead(); }
    StoreKey GetCurrent() const { return Ahead() ? m_fast[-1] : m_current; }

    // Counting what the cursor yields in slices, so a long filtered count can go on between
    // the user's steps. The walk steps over the same view as the cursor, examining each element
    // once; it counts those the cursor would yield and gives the cursor the place of every
    // kMarkStep-th of them, so the cursor's later jumps find them marked.
    struct CountWalk {
        std::unique_ptr<StoreCollectionCursor> steps; // unfiltered, over the cursor's view
        long long counted = 0;                        // elements counted so far
        long long examined = 0;                       // elements of the view examined so far
        bool done = false;                            // the walk reached the end of the view
        // The walk ends before this view position (negative: at the end of the view), where a
        // backward read from the end has already been (ReadBackward).
        long long end = -1;
        // The view positions below this one have all been examined.
        long long Frontier() const { return steps ? steps->GetPosition() + 1 : 0; }
    };
    // One slice: examines at most nBudget further elements of the view (at least one).
    // TRUE when the walk has reached the end (or walk.end), and walk.counted is then the count
    // of what the cursor yields before it.
    bool CountOn(CountWalk& walk, long long nBudget);

    // Reading backwards from the end, without counting what lies before: the elements the cursor
    // would yield at view positions below nBefore (the end of the view when negative) and at or
    // above nLowest, nearest first, each with its view position, until nWanted have been found
    // or nBudget positions have been examined (at least one). Returns the lowest position
    // examined (nBefore, or the view's size, when none was): a further read goes on from there,
    // and the read has reached nLowest when it returns nLowest. The cursor's own place is not
    // moved. Examining costs as the cursor's steps do (GetExamined counts it).
    long long ReadBackward(long long nBefore, long long nLowest, long long nWanted, long long nBudget,
                           std::vector<StoreKey>& elements, std::vector<long long>& positions);
    // The number of positions of the view (what an unfiltered walk examines, empty slots included).
    long long GetViewSize() const;

private:
    StoreCollectionCursor(StoreKey key, const StoreCollection* filter);
    bool Accept(StoreKey element) const;
    StoreKey NextRead(); // the next step, reading slots or the view
    // Steps taken in the run since m_position, m_index, m_examined and m_current were last brought
    // up to date.
    long long Ahead() const { return m_fast - m_fastStart; }
    void Settle(); // brings them up to date and ends the run's steps
    void ArmSteps();
    StoreKey m_key = 0;
    const StoreCollection* m_filter = nullptr;
    long long m_position = -1;
    long long m_count = 0;
    StoreKey m_current = 0;
    std::shared_ptr<void> m_view;                      // the view being stepped over (one statement or position)
    static constexpr std::uint64_t kCursorRun = 65536; // element slots of an array read at a time (512 KB)
    static constexpr int kRunChunks = 8;               // chunks of a chunked collection read at a time
    // A run of element slots: positions [m_runStart, m_runEnd) and an empty slot behind them; of
    // a chunked collection also an empty slot in place of the header of each following chunk.
    std::vector<StoreKey> m_run;
    long long m_runStart = 0;
    long long m_runEnd = 0;
    bool m_runChunked = false;
    void ReadRun(const void* view, long long p); // the run holding position p of the view
    std::size_t RunSlot(long long p) const;      // the place of position p in m_run
    // The slots the next steps yield one by one, from m_fast to the next empty one in m_run (or
    // kNoSteps: none); m_fastStart: where they began.
    static constexpr StoreKey kNoSteps = 0;
    const StoreKey* m_fastStart = &kNoSteps;
    const StoreKey* m_fast = &kNoSteps;
    long long m_marksAhead = 0;     // marks taken for places the steps have not reached yet
    long long m_index = -1;         // index of the current element among the yielded ones
    std::vector<long long> m_marks; // m_marks[k]: view position of yielded element k * kMarkStep
    long long m_markedCount = -1;   // the view's size when the marks were taken
    long long m_examined = 0;
};

// The cursor functions.
StoreKey FirstCursorEntry(StoreCollectionCursor* c);
inline StoreKey NextCursorEntry(StoreCollectionCursor* c)
{
    return c ? c->Next() : 0;
}
StoreKey PreviousCursorEntry(StoreCollectionCursor* c);
BOOL CursorHasElement(StoreCollectionCursor* c);

namespace engine {

class Db;

// Query collections: transient collections kept in the workspace's query tables, designated by
// keys of the session segments ((0x7FFF0000 + q) << 32).
class QueryCollections {
public:
    static bool IsQueryKey(StoreKey key) { return IsSessionSegment(KeySegment(key)); }
    // A new empty query collection of elements of typeName (a class name or a type text).
    static StoreKey Create(Db& db, std::string_view typeName, StoreKey base = 0);
    static void Append(Db& db, StoreKey query, StoreKey element);
    static unsigned Count(Db& db, StoreKey query);
    // 0 beyond the end.
    static StoreKey At(Db& db, StoreKey query, unsigned position);
    static bool Exists(Db& db, StoreKey query);
    static std::string TypeName(Db& db, StoreKey query);
    static StoreKey Base(Db& db, StoreKey query);
    // Ties a snapshot to the stored set it was taken from.
    static void SetSnapshotOf(Db& db, StoreKey query, StoreKey storedSet);
    static StoreKey SnapshotOf(Db& db, StoreKey query);
    // Releases the query collection (unknown keys are ignored).
    static void Release(Db& db, StoreKey query);
    // Removes the first occurrence of element.
    static void RemoveElement(Db& db, StoreKey query, StoreKey element);
    static bool ContainsElement(Db& db, StoreKey query, StoreKey element);
    // Live query collections of the connection (tests find leaks with it).
    static unsigned LiveCount(Db& db);
};

// Stored collections (objects of a collection type). The element slots are one block of
// references up to kChunkElements elements; beyond that, chunks of kChunkElements slots named by
// a directory block, so a collection is limited only by its segment.
class StoredCollections {
public:
    static constexpr std::uint32_t kChunkElements = 8192; // 64 KB of slots
    static constexpr std::uint64_t kMostElements = (0xFFFFFFFFull / kChunkElements) * kChunkElements;
    // A new empty stored collection of the collection type in the segment; capacity > 0 allocates
    // the element array at once.
    static StoreKey Create(Db& db, std::uint32_t segment, std::uint32_t collectionTypeId, std::uint32_t capacity = 0);
    // Appends many elements at once (set: duplicates skipped); grows once. More than kMostElements
    // in all is kErrTooLarge.
    static void AppendAll(Db& db, StoreKey collection, const StoreKey* elements, std::size_t n);
    // Frees the collection object and its element array.
    static void Destroy(Db& db, StoreKey collection);
};

} // namespace engine
