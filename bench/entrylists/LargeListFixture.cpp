/*
 * Writes the same rows twice, once as a stored list and once as an SQLite table, so that the two
 * can be compared. The store side declares its types, creates the holder and its list, then
 * allocates elements in runs and appends their keys, and publishes the list under a name before
 * committing. The table side inserts row by row in one transaction. Both derive the mark from the
 * position modulo three, which must stay the same on both sides for the filters to agree.
 */
#include "LargeListFixture.h"

#include <engine/Engine.h>
#include <engine/demo/StoreWriteSession.h>
#include <engine/heap/Heap.h>
#include <engine/types/StoreTypeInfo.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

const char* const kDeclarations = R"(
class Row home 1 { int32 pos; uint8 mark; uint8 spare; }
class Holder home 1 { text name marked; list<Row> rows; }
link rows Holder.rows;
)";

// Asks the declared type for the offset, so it works only after Declare; an unknown member throws.
std::uint32_t OffsetOf(StoreDemoWriter& w, const char* member)
{
    const StoreMemberInfo* m = w.Class(kLargeListClass).FindMember(member);
    if (!m)
        throw std::runtime_error(std::string("no member ") + member);
    return m->offset;
}

void Exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // Copied before sqlite3_free, because SQLite owns the message buffer.
        const std::string msg = err ? err : "SQLite failure";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

} // namespace

void WriteLargeListStore(const std::string& storePath, std::uint32_t nElements)
{
    StoreWriteSession s(storePath, 4096, "entries-bench");
    StoreDemoWriter& w = s.Writer();
    w.GetHeap().CreateSegment("Rows");
    s.Declare(kDeclarations);
    const StoreKey holder = w.New("Holder");
    w.SetText(holder, "name", kLargeListHolder);
    const StoreKey list = w.SetCollection(holder, kLargeListMember, nElements);

    const unsigned size = w.Class(kLargeListClass).Size();
    const std::uint32_t atPos = OffsetOf(w, "pos");
    const std::uint32_t atMark = OffsetOf(w, "mark");
    // Must match the spacing NewRun gives its blocks, as the element keys are computed from it.
    const std::uint64_t stride = engine::RoundUp8(engine::kBlockHeaderBytes + size);
    // runs of elements written back to back, each appended to the list at once
    constexpr std::uint32_t kRun = 65536;
    std::vector<unsigned char> bodies;
    std::vector<StoreKey> keys;
    keys.reserve(std::min(kRun, nElements));
    // 100,000 elements take two passes, 65,536 and then 34,464; zero elements leave the list
    // empty.
    for (std::uint32_t done = 0; done < nElements;) {
        const std::uint32_t n = std::min(kRun, nElements - done);
        // Clears what the previous run left, so spare is zero.
        bodies.assign(std::size_t(n) * size, 0);
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::int32_t pos = std::int32_t(done + k);
            unsigned char* b = &bodies[std::size_t(k) * size];
            std::memcpy(b + atPos, &pos, 4);
            // Uses the overall position, so the pattern continues across runs: position 65,536
            // starts the second run with mark 1.
            b[atMark] = static_cast<unsigned char>(pos % 3);
        }
        const StoreKey first = w.NewRun(kLargeListClass, n, bodies.data());
        keys.clear();
        for (std::uint32_t k = 0; k < n; ++k)
            keys.push_back(first + k * stride);
        w.AppendToCollection(list, keys);
        done += n;
    }
    const CString none;
    s.Conn().WriteNamedEntry(engine::FromUtf8(kLargeListEntry), 1, list, holder, none,
                             engine::FromUtf8(std::string("list<") + kLargeListClass + ">"), none);
    s.Commit();
}

void WriteLargeListTable(const std::string& tablePath, std::uint32_t nElements)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(tablePath.c_str(), &db) != SQLITE_OK) {
        // A failed open can still leave a handle that needs closing.
        sqlite3_close(db);
        throw std::runtime_error("the table could not be made");
    }
    try {
        Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        Exec(db, "CREATE TABLE row(pos INTEGER PRIMARY KEY, mark INTEGER, label TEXT)");
        Exec(db, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO row VALUES (?, ?, ?)", -1, &st, nullptr);
        for (std::uint32_t pos = 0; pos < nElements; ++pos) {
            const std::string label = "Row " + std::to_string(pos);
            sqlite3_bind_int64(st, 1, pos);
            sqlite3_bind_int(st, 2, int(pos % 3));
            // SQLite takes its own copy, since label is gone by the next pass.
            sqlite3_bind_text(st, 3, label.c_str(), int(label.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        // Finalised before COMMIT, so a throw there reaches the handler with no statement holding
        // the connection open.
        sqlite3_finalize(st);
        Exec(db, "COMMIT");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}
