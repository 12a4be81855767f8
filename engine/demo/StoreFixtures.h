// Small stores and bad files for tests. Builders write new files (an existing file is refused)
// and must run while no store is open, since a store is written as the workspace.
#pragma once

#include <string>

struct sqlite3;

namespace StoreFixtures {

// A tiny store with page size 512, so that a few objects span several pages:
//   compound Pair {int16 a; int16 b;}
//   class Item {text name marked; int32 n; Pair p; Item* next; set<Item> kids; int32 v[3]; int32 d[];}
//   class Pic (picture-a), the text-form class Memo {text subject marked; int32 pages; Item* about;}
//   links: family (Item.kids <-> Item.next, two-way), about (Memo.about, one-way)
//   segment 1 "Tiny": 12 items item-1 .. item-12 chained by next, item-1 holding a set of 25
//   further items kid-1 .. kid-25 (their next points back at item-1), one Pic, one Memo, one
//   free block; named entries "first" (item-1) and "kids" (the set); the stored item "Tiny".
void BuildTinyStore(const std::string& path);
// The tiny store's dictionary, one empty segment, nothing else.
void BuildEmptyStore(const std::string& path);
// A copy of the tiny store whose file is not writable (mode 0444).
void BuildReadOnlyStore(const std::string& path);

constexpr int kTinyItems = 12;
constexpr int kTinyKids = 25;
constexpr unsigned kTinyPageSize = 512;

enum class BadFile {
    ZeroBytes,       // an empty file
    RandomBytes,     // 4096 bytes of noise
    ForeignSqlite,   // a SQLite database of another application
    WrongVersion,    // a store whose user_version is 2
    Truncated,       // a tiny store cut in the middle of a page
    DamagedItemFile, // an item file whose table pages are overwritten
};
// Writes the bad file at path.
void WriteBadFile(BadFile kind, const std::string& path);
const char* BadFileName(BadFile kind);

// Two handles on one file: a second SQLite handle that holds the write lock of the store while
// it lives (busy and retry tests).
class StoreLockHolder {
public:
    explicit StoreLockHolder(const std::string& path);
    ~StoreLockHolder();
    StoreLockHolder(const StoreLockHolder&) = delete;
    StoreLockHolder& operator=(const StoreLockHolder&) = delete;
    // Gives the lock back (the handle stays open); Lock takes it again.
    void Release();
    bool Lock();
    bool IsLocked() const { return m_locked; }

private:
    sqlite3* m_db = nullptr;
    bool m_locked = false;
};

} // namespace StoreFixtures
