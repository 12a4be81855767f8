// Edit scripts for SQLite databases: the store and item-file targets start from a sound file
// and let the fuzzer change what the engine reads (cells, rows, the schema) instead of the
// SQLite file format, which SQLite checks on its own.
//
// A script is a sequence of edits; each starts with an operation byte, then picks a table of
// the schema, a row and a column by number (modulo what there is):
//   0 integer cell (one of a table of edge values, or 8 bytes)   1 small integer cell (-128..127)
//   2 text cell (length byte, bytes)                              3 xor one byte of a text/blob cell
//   4 NULL cell                                                   5 delete the row
//   6 cut a text/blob cell short                                  7 copy the row (INSERT OR IGNORE)
//   8 the table becomes a view of itself                          9 a trigger on the table
//  10 drop the table                                             11 drop an index
#pragma once

#include <cstddef>
#include <cstdint>

struct sqlite3;

namespace fuzz {

// Applies at most maxEdits edits of the script; failing edits are skipped.
void ApplySqliteEdits(sqlite3* db, const std::uint8_t* data, std::size_t size, int maxEdits = 16);

} // namespace fuzz
