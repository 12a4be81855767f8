/*
 * Turns fuzzer bytes into changes of an open SQLite database. ApplySqliteEdits lists the tables
 * once, then takes an operation and a table from the bytes for each edit; schema operations run
 * straight away, while cell and row operations first copy one row with ReadRow. That row is found
 * again by comparing all its columns with the copied values. WhereRow and BindRow must be given
 * the same first parameter number, or the values land on the wrong columns. A statement that
 * SQLite refuses is passed over and the script goes on.
 */
#include "SqliteEdits.h"

#include "FuzzSupport.h"

#include <engine/core/StoreTypes.h>

#include <sqlite3.h>

#include <limits>
#include <string>
#include <vector>

namespace fuzz {

namespace {

// Makes a name usable as an SQL identifier whatever characters it holds, by doubling inner quotes:
// a"b becomes "a""b".
std::string Quote(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Collects column 0 of each result row as text. The query must not yield NULL there, since a
// std::string cannot be built from a null pointer. A query that fails to prepare gives an empty
// list.
std::vector<std::string> Names(sqlite3* db, const char* sql)
{
    std::vector<std::string> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(s) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return out;
}

void Exec(sqlite3* db, const std::string& sql)
{
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// One row of a table, read whole so that it can be found again without a rowid.
struct Row {
    std::vector<std::string> columns;
    std::vector<sqlite3_value*> values;
    // The row owns the copies that ReadRow makes with sqlite3_value_dup. Pass it by reference: a
    // copied Row would free the same values twice.
    ~Row()
    {
        for (sqlite3_value* v : values)
            sqlite3_value_free(v);
    }
};

// Picks a row by its place in the order SQLite returns: with 3 rows, a pick of 7 reads offset 1.
// The count comes first because the modulo needs a number above zero; an empty table gives false.
bool ReadRow(sqlite3* db, const std::string& table, unsigned pick, Row& row)
{
    sqlite3_stmt* s = nullptr;
    const std::string count = "SELECT count(*) FROM " + Quote(table);
    if (sqlite3_prepare_v2(db, count.c_str(), -1, &s, nullptr) != SQLITE_OK)
        return false;
    sqlite3_int64 n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    if (n <= 0)
        return false;
    const std::string sql = "SELECT * FROM " + Quote(table) + " LIMIT 1 OFFSET " + std::to_string(pick % n);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        return false;
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    if (found)
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            row.columns.emplace_back(sqlite3_column_name(s, c));
            // A column value is valid only until the statement steps on or is finalized, so it is
            // duplicated here. The duplicate is also a protected value, which the sqlite3_value_
            // calls made on it later require.
            row.values.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
        }
    sqlite3_finalize(s);
    return found && !row.columns.empty();
}

// Uses IS because it also matches NULL, where = would not. Columns a and b with first parameter 2
// give WHERE "a" IS ?2 AND "b" IS ?3. Rows with equal values in all columns match together, so an
// edit can touch several.
std::string WhereRow(const Row& row, int firstParameter)
{
    std::string where;
    for (std::size_t c = 0; c < row.columns.size(); ++c)
        where += (c ? " AND " : " WHERE ") + Quote(row.columns[c]) + " IS ?" + std::to_string(firstParameter + c);
    return where;
}

void BindRow(sqlite3_stmt* s, const Row& row, int firstParameter)
{
    for (std::size_t c = 0; c < row.values.size(); ++c)
        sqlite3_bind_value(s, firstParameter + static_cast<int>(c), row.values[c]);
}

// Sets column c of the row to the value bound by bind (parameter 1).
template <class Bind>
void SetCell(sqlite3* db, const std::string& table, const Row& row, std::size_t c, Bind bind)
{
    // Parameter 1 is the new value, so the row's old values start at 2. OR IGNORE leaves a row
    // unchanged where the new value would break a uniqueness or NOT NULL rule.
    const std::string sql =
        "UPDATE OR IGNORE " + Quote(table) + " SET " + Quote(row.columns[c]) + " = ?1" + WhereRow(row, 2);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        return;
    bind(s);
    BindRow(s, row, 2);
    sqlite3_step(s);
    sqlite3_finalize(s);
}

std::int64_t EdgeValue(std::uint8_t pick, Bytes& in)
{
    static const std::int64_t kEdges[] = {0,
                                          1,
                                          -1,
                                          2,
                                          7,
                                          8,
                                          255,
                                          256,
                                          511,
                                          512,
                                          4096,
                                          65535,
                                          65536,
                                          -100,
                                          kNotSet,
                                          std::numeric_limits<std::int32_t>::max(),
                                          std::numeric_limits<std::int32_t>::min(),
                                          std::int64_t(1) << 31,
                                          std::int64_t(1) << 32,
                                          (std::int64_t(1) << 32) - 1,
                                          std::int64_t(1) << 40,
                                          std::numeric_limits<std::int64_t>::max(),
                                          std::numeric_limits<std::int64_t>::min()};
    constexpr std::size_t n = sizeof kEdges / sizeof kEdges[0];
    // A pick from 0 to 22 selects an entry of the table. From 23 on, the next eight bytes form the
    // value, low byte first, with zeros where the input has run out.
    if (pick < n)
        return kEdges[pick];
    return static_cast<std::int64_t>(in.U64());
}

} // namespace

void ApplySqliteEdits(sqlite3* db, const std::uint8_t* data, std::size_t size, int maxEdits)
{
    Bytes in(data, size);
    // Read once before the first edit, so names stay in the list after a table is dropped or
    // replaced by a view. Later edits that such a name no longer suits fail in SQLite and change
    // nothing.
    const std::vector<std::string> tables =
        Names(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    if (tables.empty())
        return;
    // Input is tested only between edits; an edit that begins with the last byte still runs, with
    // zeros for the rest of its numbers.
    for (int edit = 0; edit < maxEdits && !in.Empty(); ++edit) {
        const unsigned op = in.U8() % 12;
        const std::string& table = tables[in.U8() % tables.size()];
        if (op >= 8) {
            const std::string t = Quote(table);
            switch (op) {
            case 8:
                // The rows move to the new name and the view takes the old one, so queries by the
                // old name still find them. Repeating this on the same name does nothing, as ALTER
                // TABLE does not rename a view.
                Exec(db, "ALTER TABLE " + t + " RENAME TO " + Quote(table + "_was"));
                Exec(db, "CREATE VIEW " + t + " AS SELECT * FROM " + Quote(table + "_was"));
                break;
            case 9: {
                static const char* const kEvents[] = {"INSERT", "UPDATE", "DELETE"};
                const char* event = kEvents[in.U8() % 3];
                // Once in place, the trigger empties the table after the next matching change,
                // including one made by a later edit. The name is built from table and event, so
                // repeating the pair adds nothing.
                Exec(db, "CREATE TRIGGER IF NOT EXISTS " + Quote("fuzz_" + table + "_" + event) + " AFTER " + event +
                             " ON " + t + " BEGIN DELETE FROM " + t + "; END");
                break;
            }
            case 10: Exec(db, "DROP TABLE " + t); break;
            default: {
                // Listed afresh because earlier edits may have removed indexes. Those without SQL
                // text are the automatic ones behind UNIQUE and PRIMARY KEY, which DROP INDEX
                // refuses.
                const std::vector<std::string> indexes =
                    Names(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name");
                if (!indexes.empty())
                    Exec(db, "DROP INDEX " + Quote(indexes[in.U8() % indexes.size()]));
                break;
            }
            }
            continue;
        }
        Row row;
        // Row and column bytes are taken before the row is looked up. When there is no row, the
        // operation's own bytes stay unread and become the start of the next edit.
        const unsigned pick = in.U16();
        const std::uint8_t column = in.U8();
        if (!ReadRow(db, table, pick, row))
            continue;
        const std::size_t c = column % row.columns.size();
        switch (op) {
        case 0: {
            const std::int64_t v = EdgeValue(in.U8(), in);
            SetCell(db, table, row, c, [v](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, v); });
            break;
        }
        case 1: {
            // The cast to a signed byte gives the negative half of the range: 200 becomes -56.
            const std::int64_t v = static_cast<std::int8_t>(in.U8());
            SetCell(db, table, row, c, [v](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, v); });
            break;
        }
        case 2: {
            const std::string text(in.Take(in.U8()));
            SetCell(db, table, row, c, [&text](sqlite3_stmt* s) {
                sqlite3_bind_text(s, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            });
            break;
        }
        case 3:
        // Both operations work on a copy of the cell's bytes. Numbers and NULL have none to
        // change, so they are left alone.
        case 6: {
            sqlite3_value* v = row.values[c];
            const int type = sqlite3_value_type(v);
            if (type != SQLITE_BLOB && type != SQLITE_TEXT)
                break;
            const int n = sqlite3_value_bytes(v);
            const auto* p = static_cast<const char*>(
                type == SQLITE_BLOB ? sqlite3_value_blob(v) : static_cast<const void*>(sqlite3_value_text(v)));
            // SQLite returns a null pointer for an empty blob, which becomes an empty string here.
            std::string bytes(p ? p : "", p ? static_cast<std::size_t>(n) : 0);
            const unsigned at = in.U16();
            if (op == 3) {
                if (bytes.empty())
                    break;
                // Setting the lowest bit keeps the mask from being zero, so the byte does change:
                // an input byte of 0 turns 0x41 into 0x40.
                bytes[at % bytes.size()] ^= static_cast<char>(in.U8() | 1);
            } else {
                // The remainder is below the old length, so a cell that is not empty gets shorter:
                // 10 bytes with a cut number of 23 keep 3.
                bytes.resize(bytes.empty() ? 0 : at % bytes.size());
            }
            SetCell(db, table, row, c, [&bytes, type](sqlite3_stmt* s) {
                // Bound with the type it was read as, so a blob is not turned into text or the
                // reverse.
                if (type == SQLITE_BLOB)
                    sqlite3_bind_blob(s, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
                else
                    sqlite3_bind_text(s, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            });
            break;
        }
        case 4: SetCell(db, table, row, c, [](sqlite3_stmt* s) { sqlite3_bind_null(s, 1); }); break;
        case 5: {
            // No new value is bound here, so the row's values start at parameter 1.
            const std::string sql = "DELETE FROM " + Quote(table) + WhereRow(row, 1);
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
                BindRow(s, row, 1);
                sqlite3_step(s);
            }
            // sqlite3_finalize accepts a null statement, so a failed prepare needs no branch of
            // its own.
            sqlite3_finalize(s);
            break;
        }
        default: {
            // Two columns give VALUES (?1, ?2). OR IGNORE drops the copy where a unique key
            // already holds these values; without such a key the table gains a second equal row.
            std::string sql = "INSERT OR IGNORE INTO " + Quote(table) + " VALUES (";
            for (std::size_t i = 0; i < row.columns.size(); ++i)
                sql += (i ? ", ?" : "?") + std::to_string(i + 1);
            sql += ")";
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
                BindRow(s, row, 1);
                sqlite3_step(s);
            }
            sqlite3_finalize(s);
            break;
        }
        }
    }
}

} // namespace fuzz
