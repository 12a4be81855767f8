// The SQLite schema of a store file and of the workspace, and the checks made when a file is
// opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Db;

inline constexpr std::int64_t kApplicationId = 0x53544F52;  // "STOR"
inline constexpr int kUserVersion = 1;
inline constexpr int kFirstClassTypeId = 64;
inline constexpr std::uint32_t kUnnamedTypeId = 0;
inline constexpr std::uint32_t kFreeTypeId = 0xFFFFFFFFu;

// Kinds in the type table.
enum TypeKind : int { kKindScalar = 1, kKindPayload = 2, kKindClass = 3, kKindCompound = 4,
                      kKindCollection = 5, kKindSpecial = 6, kKindAlias = 7 };

struct BuiltinType {
  std::uint32_t id;
  const char* name;
  unsigned size;
  int kind;
};
// The built-in types (ids 1..63), in id order.
const std::vector<BuiltinType>& BuiltinTypes();

// Creates the tables and indexes of a store in schema main, the meta rows, the built-in types
// and the pragmas (application id, user version). Runs inside its own transaction.
void CreateStoreSchema(Db& db, unsigned pageSize, const std::string& generator);
// Creates the workspace tables in schema temp (idempotent).
void CreateWorkspaceSchema(Db& db);
// The tables a store must have.
const std::vector<const char*>& StoreTableNames();

}  // namespace engine
