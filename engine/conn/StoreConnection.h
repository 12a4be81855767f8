// StoreConnection: one open store. Opening by name, path or server path; read-only stores; item
// files; named entries and named blocks; the session state of the connection (located values,
// the incremental load and its label cache, batches); range records of the segments.
//
// The first live connection is the workspace: every dictionary object uses its handle.
#pragma once

#include <engine/conn/StoreDefinitionRecord.h>
#include <engine/conn/StoreRangeRecord.h>
#include <engine/core/StoreTypes.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Db;
}
class StoreCollectionCursor;
class StoreObjectAccess;
class StoreDatabase;
class StoreValueRef;

using StoreBlock = std::vector<unsigned char>;

class StoreConnection {
public:
    // ---- lifecycle and opening
    // Checks the SQLite release, makes the private temporary directory, loads the server table.
    // Throws StoreException on failure.
    static void StartLibrary();
    // The alternate-names switch (the same variable as engine::g_useAlternateName): while
    // non-zero, entry lists and object names use member labels. StartLibrary sets it when
    // STORE_ALTERNATE_NAMES is 1.
    static int& g_useAlternateName;
    // Resolves and opens the store. mode: 1 shared, 2 exclusive, 3 shared with the store path
    // taken literally. storePath: the ':'-separated search path of bare names (null: the path the
    // last SetShellByParts kept; empty: $STORE_HOME/stores); secondPath: searched after it.
    StoreConnection(const CString& name, int mode, const CString* storePath, const CString* secondPath = nullptr,
                    int = 0);
    virtual ~StoreConnection();
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    // 0 read-write when possible, 1 read-only from now on (never upgrades a read-only store).
    void SetAccessMode(int option);
    BOOL IsReadOnly() const;
    // TRUE when the named entry exists; root = its value's key text.
    BOOL FindRoot(const CString& item, CString& root);
    // The session's preferred roots: the incremental load visits their values first.
    void SetRootName(const StoreTextList& names);
    void ReleaseRoot();
    // Ends the open phase: the open's check (when StoreSettings::g_generalOption is set), which
    // costs the same whatever the store's size: each segment's last page is there and whole.
    // The connection stays usable. A failed check throws kErrNotAStore.
    void Close();
    // The full check of the store, reading the whole file: SQLite's own check of every table and
    // index, then every block, page checksum and stored collection of the address space. Throws
    // kErrNotAStore naming the first problem.
    void CheckWholeStore();
    // The same check, reporting how far it came: keepGoing gets a percentage (0 to 100) at the
    // start of each part and again and again while a part runs; when it answers FALSE the check
    // stops at once and throws kErrAborted (a stopped check says nothing about the store).
    // nSteps: the database's steps between two reports while a part runs.
    void CheckWholeStore(const std::function<BOOL(int nPercent)>& keepGoing, int nSteps = 20000);
    // Makes a new, empty store file at path: the schema, the built-in types and one segment
    // named after the file. The store is written under a temporary name beside the target and
    // renamed into place only when it is complete, so no half-written store is ever left under
    // the name. An existing path is refused (kErrIO) unless bReplace is set; a store that is in
    // use (its log or shared-memory file exists) is never replaced, nor is a directory. Needs no
    // open connection and opens none.
    static void CreateStore(const CString& path, BOOL bReplace = FALSE);
    // Drops every session cache, so the next reads see imported dictionary rows.
    void Refresh();
    // Per destroyed document: flushes the error stream. Idempotent.
    static void Shutdown();
    StoreDatabase* GetDatabase(int = 0);
    // Re-applies connection settings: mode 2 switches to exclusive locking when no other
    // connection holds the store; the path is kept for the next resolution. FALSE: not applied
    // (the store is busy, or a transaction of this connection is open).
    BOOL SetShellByParts(int mode, const CString& storePath);

    engine::Db& GetDb() const { return *m_db; }
    // The store path given to the last SetShellByParts (empty when none).
    const CString& GetStorePathSetting() const { return m_storePathSetting; }

    // The resolved full path of the store file (compared by save and import).
    CString m_strStoreName;
    int m_nSessionMode = 1;

    // ---- texts, kinds and counts
    // A packed address >= 2^32 as an address text, anything smaller as a grouped quantity.
    static CString AddressToText(std::uint64_t v);
    // Decimal grouped by ','.
    static CString FormatNumber(std::uint64_t n);
    // A numeric scalar type text; never throws.
    static BOOL IsKnownAddress(const CString& text, int = 0);
    // A named entry with a value.
    BOOL IsKnownObject(const CString& name);
    // An ordinary, special or collection class, or a named entry.
    BOOL IsStoredName(const CString& name);
    // Typed single objects in the store.
    int GetObjectCount();
    // outName = the name of the value at key: its named entry's name, else its key text.
    BOOL Open(CString& outName, StoreKey key, StoreDatabase* db = nullptr);
    BOOL OpenInDatabase(CString& outName, StoreKey key, StoreDatabase* db) { return Open(outName, key, db); }

    // ---- objects, keys and located values
    // A located value: a new reference registered in the connection's located table (the cursor
    // form designates the cursor's collection and carries its position). kErrInvalidKey for a
    // key that designates no value.
    StoreValueRef* LocateObject(StoreKey key);
    StoreValueRef* LocateObject(const StoreValueRef* ref);
    StoreValueRef* LocateObject(StoreCollectionCursor* cursor);
    // Unregisters and deletes a located value; null and unknown pointers are ignored.
    void ReleaseValue(StoreValueRef* located);
    // Gives a reference back: deletes it; flag 1 also releases the query collection it designates.
    void SetFlag(StoreValueRef* ref, int flag);
    // Located values alive (tests find leaks with it).
    std::size_t GetLocatedCount() const { return m_located.size(); }
    // "#S:OOOOOOOO" or a named entry's name -> a new reference to the value; null when unknown.
    StoreValueRef* LookupObject(const CString& keyTextOrName, StoreDatabase* db = nullptr);
    void GetObjectKey(CString& key, StoreValueRef* object, StoreDatabase* db = nullptr);
    // The target of a reference-like slot (text, C*, oid, owned C, collection, dynamic array) at
    // key, else key itself; typeText picks the slot type when given. 0 for a null slot.
    StoreKey ResolveKey(StoreKey key, const CString& typeText);
    // The 8-byte address stored at address; a read fault outside every live block.
    StoreKey ReadElementReference(StoreKey address);
    // The object at the other end of the member's slot; null when the slot is empty.
    void ReadLinkedObject(StoreKey object, const CString& ownClass, const CString& ownMember, StoreValueRef*& linked,
                          int = 0);
    // Re-reads the member's name links after a link write. FALSE when the member has no link.
    BOOL Open(const CString& owner, const CString& member, int = 0);

    // ---- arrays
    BOOL IsDynamicArray(const CString& cls, const CString& entry);
    // Walks the jagged array along indices[0..n-2] (each clamped and written back): sizes[d] =
    // length of the sub-array the first d indices select. The run length of the selected run;
    // -2222 when value is no dynamic array.
    int ReadArrayShape(StoreValueRef* value, int n, int* sizes, int* indices, int& elemWidth);
    // The key (element 0) of the run addressed by indices[0..depth-1]; 0 when an index is out of range.
    StoreKey GetSubArrayKey(StoreKey arrayKey, int depth, const int* indices);
    // Element width of the array block (run) at key; 0 when it is no array.
    int GetElementWidth(StoreKey key);

    // ---- queries and entries of values
    // A class: a new query collection of its objects (address order); a named entry: its value
    // as a one-element collection (a stored collection itself). Null: unknown name or no object.
    StoreValueRef* QueryObjects(const CString& itemOrContext, const CString& name, int = 0, int = 0, int = 0, int = 0);
    // The deep extent: objects of element and of every class below it in the item's hierarchy.
    StoreValueRef* GetBrowseByPairA(const CString& item, const CString& element);
    // Stores value (and context) under the named entry name in object form; a query collection
    // is copied into a new stored list owned by the entry.
    void FillBrowseByPair(const CString& name, StoreValueRef* value, int persist = 1, StoreValueRef* context = nullptr);
    // A tab-separated description of a named entry or class; also copied to out.
    CString GetObjectInfoText(CString& out, const CString& name, int = 0);

    // Appends the distinct values (sorted, at most 1000) of the member path choiceSource over
    // base's elements that satisfy query (empty: all). kErrCondition for a query that does not
    // parse, kErrNotFound for a named value in it (choice queries take no parameters).
    void ListChoices(const CString& dictName, StoreValueRef* base, StoreValueRef* context, const CString& query,
                     const CString& choiceSource, StoreObjectAccess* access, CStringList& out);
    // kindWord "" for plain members, "one" / "set" for reference and collection members (and
    // relations); valueType = the member's type text, or the target class of a link member.
    // Works on the current store; FALSE for an unknown member.
    static BOOL FillDefinitionByParts(const CString& scope, const CString& cls, const CString& member,
                                      CString& kindWord, CString& valueType);
    // firstTexts: "[x] C" / "[ ] C" for every class of item context (x: name is linked to it),
    // entryNames the classes; secondTexts: name's current link targets. The number of links.
    int GetObjectLists(CString& context, CString& name, CStringList& firstTexts, CStringList& entryNames,
                       CStringList& secondTexts);

    // ---- definitions, conditions and bound values
    // The query definition name (kind text ignored; names with the edit prefix are read from
    // their edit copy): its condition text and named values. Engine-owned until the connection
    // closes; null when there is no such query definition.
    const StoreDefinitionRecord* GetDefinition(const CString& kind, const CString& name);
    // A new query collection: the elements of base's collection view that satisfy the
    // definition's condition, named values bound from the maps (numbers, then texts, then lists).
    // kErrCondition for a condition that does not parse, kErrNotFound for an unbound name or an
    // unknown definition.
    StoreKey ApplyDefinition(const CString& kind, const CString& name, const StoreDefinitionRecord* def,
                             StoreValueRef* base, StoreTextMap* texts, StoreListMap* lists, StoreNumberMap* numbers);
    // Release the maps: their values are deleted and the maps cleared; null allowed.
    void SetBrowseValueB(StoreTextMap* texts);
    void SetBrowseValueA(StoreListMap* lists);
    void SetBrowseValue(StoreNumberMap* numbers);
    // Commits an edited definition or declaration. With a text: the declaration of class second
    // when second names a class, else the text-form condition of definition second (checked
    // first: kErrCondition, nothing stored). Without: recomposes the condition of definition first
    // from its folder tree. Then bumps the name's change stamp.
    BOOL SetBrowseByPair(const CString& first, const CString& second, const CString* text = nullptr);
    // Stores condition as the text-form query definition name over class cls (replacing the
    // condition of an existing query definition; its class is kept when cls is empty). The
    // condition is checked first (kErrCondition); a path definition of that name is refused
    // (kErrConstraint).
    void WriteTextDefinition(const CString& name, const CString& cls, const CString& condition);

    // ---- member values
    // The stored bytes of text for the member's type; new (StoreFree); null when it does not parse.
    unsigned char* EncodeMemberValue(const CString& text, const CString& cls, const CString& member, int& size);
    CString DecodeMemberValue(const unsigned char* bytes, const CString& cls, const CString& member);
    void SetNoMemberFormats(BOOL none) { m_noMemberFormats = none != FALSE; }
    BOOL GetNoMemberFormats() const { return m_noMemberFormats ? TRUE : FALSE; }
    // The member is hidden.
    BOOL TestPanelByPair(const CString& cls, const CString& member);

    // ---- items and named entries
    BOOL IsItemNameUsed(const CString& name);
    // Writes the working copy (when this connection's workspace has one) else the stored item
    // into a new temporary file; path = its name. FALSE when neither exists.
    BOOL FetchItemFile(const CString& item, CString& path);
    // Stores the file as the stored item name (replacing); kErrNotAStore for a file that is not
    // an item file, kErrReadOnly on a read-only store.
    void StoreItemFile(const CString& name, const CString& path);
    BOOL DeleteStoredName(const CString& item);
    // Creates or empties the named entry; FALSE when name is a class name.
    BOOL ReplaceObject(const CString& name);
    // Removes the named entry; its value stays unless the entry owns it.
    void RemoveNamedEntry(const CString& name);
    // Stores the member selection for the type.
    void WriteObjectNames(const CString& type, const StoreTextList& members);
    // Writes a named entry (replacing one of that name): form 1 object (value, context), form 2
    // query (objectName = the item, typeName = the class, definition), 0 empty. ownsValue: the
    // value is a stored collection that goes with the entry. Refused for a class name
    // (kErrConstraint) and on a read-only store.
    void WriteNamedEntry(const CString& name, int form, StoreKey value, StoreKey context, const CString& objectName,
                         const CString& typeName, const CString& definition, BOOL ownsValue = FALSE);

    // The type id of the stored collection type "word<cls>" (word: set, list or bag), registered
    // in the dictionary when no member uses it yet (a named entry's own list). 0 when cls is not
    // an ordinary or special class.
    std::uint32_t EnsureCollectionType(const CString& word, const CString& cls);

    // ---- member formats and labels
    // Stores the member's display format (mask and one-character text); unknown members are
    // ignored.
    void SetMemberFormat(const CString& cls, const CString& member, int mask, const CString& text);
    void ResetMemberFormat(const CString& cls, const CString& member);
    void SetMemberLabel(const CString& cls, const CString& member, const CString& label);
    void ResetMemberLabel(const CString& cls, const CString& member);

    // ---- named blocks (sheet settings)
    void StoreNamedBlock(const StoreBlock& block, const CString& key, const CString& cls, const CString& name);
    BOOL ReadNamedBlock(const CString& key, StoreBlock& block);
    BOOL IsDefined(const CString& key);
    void DeleteNamedBlock(const CString& key);
    void ListObjects(CStringList& keys, CStringList& classes, CStringList& names);

    // ---- session services
    // Batch size of the load = v1 x 1000 objects (v1 >= 1), page cache = v2 KB. 1 when applied and
    // there are objects to load.
    int GetShellByPair(int v1, int v2);
    // 1 when node is a class with stored objects (or a named entry with a value) and the load
    // has reached all of them.
    int SetShellByPair(const CString& item, const CString& node);
    // 1 when the connection is writable and no batch load is pending.
    int GetShellByName(int = 0);
    // Drops the cached labels of name (deferred inside a batch).
    void SetShellValueB(const CString& name);
    // Drops the label cache.
    void ResetShell();
    // Ends the load: HasMoreToLoad is FALSE afterwards.
    void ResetShellA();
    void BeginBatch();
    // Ends every open batch at once and applies the deferred invalidations.
    void EndBatch();
    // The front end's "fewer than 200 names" flag: LoadNextByName then loads every name in one step.
    void SetNameListSmall(BOOL fewerThan200);
    // The node's class has objects and all of them were reached by the load (or no load began).
    BOOL TestBrowseByName(const CString& node);
    // Records ref as the most recently opened object and returns it.
    StoreValueRef* ReportObject(StoreValueRef* ref);

    // ---- browser support
    // A new range record of the segment; null for an unknown segment.
    StoreRangeRecord* GetSegmentRange(int seg);
    StoreRangeRecord* GetRangeRecord(int seg) { return GetSegmentRange(seg); }

    // ---- incremental load
    // One batch: cursor 0 continues the walk, N > 0 restarts it at object ordinal N (1-based);
    // *count = objects loaded now. TRUE while more remain.
    BOOL LoadNextBatch(int* count, int cursor);
    // The next chunk of not yet loaded objects of class name (or the named entry's value).
    BOOL LoadNextByName(const CString& name, int* count);
    BOOL HasMoreToLoad() const;

    // Session state for tests and for the label readers.
    // The label the load cached for an object (empty when not cached).
    CString CachedLabel(StoreKey object) const;
    std::size_t CachedLabelCount() const { return m_labels.size(); }
    std::uint64_t LoadedCount(const CString& cls) const;
    // The connection of the current workspace (the first live connection), or null.
    static StoreConnection* Workspace();

    static constexpr std::size_t kLabelCacheSize = 50000;

    // Replaces the label function of the load (tests); by default a label is the value readers'
    // object label.
    using LabelReader = CString (*)(engine::Db& db, StoreKey object);
    static void SetLabelReader(LabelReader reader);
    // The "saved" stamp written with stored items (empty: none). The demo generator fixes it so
    // that its output does not depend on the clock.
    static void SetSaveStamp(const std::string& stamp);

protected:
    void CheckWritable() const;

private:
    struct LoadState;
    struct CachedEntry {
        StoreKey key;
        std::uint32_t typeId;
        CString label;
    };

    // Looks up member of class cls and calls write(type id, member ordinal) inside one write
    // scope, then drops the label cache; does nothing when the class has no such member.
    template <class Write>
    void WriteMember(const CString& cls, const CString& member, Write write);
    void StartLoad();
    void LoadOne(StoreKey object, std::uint32_t typeId);
    bool IsLoaded(StoreKey key, std::uint32_t typeId) const;
    void CacheLabel(StoreKey object, std::uint32_t typeId, CString label);
    CString ReadLabel(StoreKey object, std::uint32_t typeId);
    void DropLabelsOf(const std::string& name);
    std::uint64_t StoredSingles(std::uint32_t typeId);
    std::uint32_t ClassId(const std::string& name);
    std::string TypeName(std::uint32_t typeId);
    bool IsLiveValue(StoreKey key);
    bool HasWorkingCopy(const CString& item);
    static std::string SaveWorkingCopy(const std::string& item);
    static bool IsItemFileImage(const std::string& image);
    void FreeOwnedValue(const CString& name, StoreKey keep = 0);

    static LabelReader s_labelReader;
    static std::string s_saveStamp;
    static CString s_lastStorePath;

    std::unique_ptr<engine::Db> m_db;
    std::unique_ptr<StoreDatabase> m_database;
    CString m_storePathSetting;

    std::list<CachedEntry> m_labelOrder; // most recent first
    std::unordered_map<StoreKey, std::list<CachedEntry>::iterator> m_labels;
    std::unordered_map<std::uint32_t, std::string> m_typeNames;

    std::unique_ptr<LoadState> m_load;
    unsigned m_batchSize = 2000;
    bool m_nameListSmall = false;
    bool m_loadEnded = false;
    std::vector<std::string> m_rootNames;

    int m_batchDepth = 0;
    std::set<std::string> m_deferredNames;
    bool m_deferredAll = false;
    StoreValueRef* m_lastReported = nullptr;
    std::set<StoreValueRef*> m_located;
    std::map<CString, std::unique_ptr<StoreDefinitionRecord>> m_definitions;
    std::vector<std::unique_ptr<StoreDefinitionRecord>> m_retiredDefinitions;
    std::string ComposeCondition(const std::string& definition, bool editCopy);
    bool m_noMemberFormats = false;
};
