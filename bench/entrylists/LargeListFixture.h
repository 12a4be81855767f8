// The fixture of the entry list's benchmark: a store of its own, written by the engine's own
// write operations, that holds one stored list of as many elements as asked (ten million by
// default), and the same rows as an SQLite table for the stock way. Nothing of it is kept: the
// files are written into a fresh directory and removed with it.
//
//   class Row home 1 { int32 pos; uint8 mark; uint8 spare; }    mark = pos % 3
//   class Holder home 1 { text name marked; list<Row> rows; }
//
// The holder "Rows-1" holds the list, stored under the name kLargeListEntry; the filter kLargeListFilter keeps the elements whose
// position is a multiple of three (every third element, starting with the first).
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kLargeListHolder = "Rows-1";
inline constexpr const char* kLargeListMember = "rows";
inline constexpr const char* kLargeListClass = "Row";
inline constexpr const char* kLargeListEntry = "all rows";
inline constexpr const char* kLargeListFilter = "mark = 0";
inline constexpr const char* kLargeListTableFilter = "mark = 0";

// Writes the store at storePath (which must not exist) while no store is open.
void WriteLargeListStore(const std::string& storePath, std::uint32_t nElements);
// Writes the table row(pos INTEGER PRIMARY KEY, mark INTEGER, label TEXT) with the same rows.
void WriteLargeListTable(const std::string& tablePath, std::uint32_t nElements);
