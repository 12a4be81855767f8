// The SQLite schema of a store file and of the workspace, and the checks made when a file is
// opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

class Db;

inline constexpr std::int64_t kApplicationId = 0x53544F52; // "STOR"
inline constexpr int kUserVersion = 1;
inline constexpr int kFirstClassTypeId = 64;
inline constexpr std::uint32_t kUnnamedTypeId = 0;
inline constexpr std::uint32_t kFreeTypeId = 0xFFFFFFFFu;

// Kinds in the type table.
enum TypeKind : int {
    kKindScalar = 1,
    kKindPayload = 2,
    kKindClass = 3,
    kKindCompound = 4,
    kKindCollection = 5,
    kKindSpecial = 6,
    kKindAlias = 7
};

struct BuiltinType {
    std::uint32_t id;
    const char* name;
    unsigned size;
    int kind;
};
// The built-in types (ids 1..63), in id order.
const std::vector<BuiltinType>& BuiltinTypes();

// Creates the tables and indexes of a store in schema main, the meta rows, the built-in types
// and the pragmas (application id, user version). Runs inside its own transaction. pageFormat:
// kPageFormatCoded writes the meta key page_format; kPageFormatRaw leaves it out.
void CreateStoreSchema(Db& db, unsigned pageSize, const std::string& generator, unsigned pageFormat);
// Creates the workspace tables in schema temp (idempotent).
void CreateWorkspaceSchema(Db& db);
// The tables a store must have.
const std::vector<const char*>& StoreTableNames();

// The largest text or blob any engine handle reads (an item file image is at most 64 MB).
inline constexpr int kMaxFileValueBytes = 64 * 1024 * 1024 + 64 * 1024;

// Gives a new SQLite handle the defensive configuration every handle of the engine runs with:
// SQLITE_DBCONFIG_DEFENSIVE on, trusted_schema off (functions and virtual tables named in a
// file's schema do not run with the engine's rights), no extension loading, no triggers or views
// of the file run. False when SQLite refuses one of them.
bool ConfigureDefensive(sqlite3* db);

// Compares the schema main of db with a reference script of CREATE TABLE / CREATE INDEX
// statements: every table of the reference must be a plain table (of the same rowid kind) with
// the same columns (name, type, NOT NULL, default, primary-key position, collation) and exactly
// the reference's indexes (columns, order, collation, uniqueness), without foreign keys or CHECK
// constraints; the file holds no trigger, no view and no virtual table at all. Tables the
// reference does not name are left alone (their own indexes too). A table of `optionalColumnTable`
// may lack its column `optionalColumn` (files made before it existed) or have it last (added to
// such a file later). Answers the first
// difference as a sentence, or nullopt when the schema matches.
std::optional<std::string> CompareSchema(sqlite3* db, const char* referenceScript,
                                         const char* optionalColumnTable = nullptr,
                                         const char* optionalColumn = nullptr);

// The checksum of a page row: a 63-bit sum over the page's bytes and its place (segment, page
// number). A page row whose checksum column is NULL was written before checksums existed.
std::int64_t PageChecksum(std::uint32_t seg, std::uint32_t pageno, const unsigned char* bytes, std::size_t n);
// The store's schema script (for the schema check of a store file).
const char* StoreSchemaScript();

} // namespace engine
