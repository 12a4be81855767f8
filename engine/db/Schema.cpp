/*
 * Creates the SQLite tables of a store file and of a connection's temporary workspace, restricts
 * what a new handle may do, compares a file's schema with a reference script, and computes page
 * checksums. CreateStoreSchema runs one constant script, and StoreSchemaScript hands out the same
 * text for use with CompareSchema. The comparison runs its reference script in an in-memory
 * database, turns tables on both sides into lines of text through DescribeTable, and reports the
 * first difference. Reference shapes are cached for the life of the process behind a mutex.
 */
#include <engine/db/Schema.h>

#include <engine/db/Db.h>

#include <sqlite3.h>

#include <strings.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>

namespace engine {

namespace {

// The store file. Every statement is constant text.
constexpr const char kStoreSchema[] = R"SQL(
CREATE TABLE meta      (key TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE segment   (seg INTEGER PRIMARY KEY, name TEXT NOT NULL, hwm INTEGER NOT NULL DEFAULT 0);
CREATE TABLE page      (seg INTEGER, pageno INTEGER, first_block INTEGER NOT NULL, checksum INTEGER,
                        bytes BLOB NOT NULL, PRIMARY KEY (seg, pageno)) WITHOUT ROWID;
CREATE TABLE free_block(seg INTEGER, off INTEGER, size INTEGER, PRIMARY KEY (seg, off)) WITHOUT ROWID;
CREATE INDEX free_by_size ON free_block(seg, size);
CREATE TABLE type_usage(seg INTEGER, type_id INTEGER, singles INTEGER, arrays INTEGER, slots INTEGER,
                        unnamed_bytes INTEGER, PRIMARY KEY (seg, type_id)) WITHOUT ROWID;
CREATE TABLE type      (id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL, kind INTEGER NOT NULL,
                        size INTEGER NOT NULL, base_id INTEGER, home_seg INTEGER, format TEXT,
                        elem_type TEXT, alias_of TEXT, text_form INTEGER DEFAULT 0, decl TEXT);
CREATE TABLE member    (type_id INTEGER, ord INTEGER, name TEXT NOT NULL, type_text TEXT NOT NULL,
                        off INTEGER NOT NULL, size INTEGER NOT NULL, flags INTEGER DEFAULT 0,
                        index_no INTEGER DEFAULT 0, required INTEGER DEFAULT 0, label TEXT,
                        fmt_mask INTEGER, fmt_text TEXT,
                        PRIMARY KEY (type_id, ord), UNIQUE (type_id, name)) WITHOUT ROWID;
CREATE TABLE field_value(type_id INTEGER, id INTEGER, text TEXT, PRIMARY KEY (type_id, id)) WITHOUT ROWID;
CREATE TABLE link      (id INTEGER PRIMARY KEY, name TEXT NOT NULL, kind INTEGER NOT NULL,
                        class1 TEXT NOT NULL, member1 TEXT, detail1 TEXT, class2 TEXT NOT NULL,
                        member2 TEXT, detail2 TEXT, secondary INTEGER DEFAULT 0);
CREATE INDEX link_c1 ON link(class1, member1);
CREATE INDEX link_c2 ON link(class2, member2);
CREATE INDEX link_nm ON link(name);
CREATE TABLE item      (name TEXT PRIMARY KEY, file BLOB NOT NULL, saved TEXT) WITHOUT ROWID;
CREATE TABLE root      (name TEXT PRIMARY KEY, form INTEGER NOT NULL, value_key INTEGER, context_key INTEGER,
                        object_name TEXT, type_name TEXT, definition TEXT, members TEXT,
                        sheet_mode INTEGER DEFAULT -1, sheet_setting TEXT, owns_value INTEGER DEFAULT 0) WITHOUT ROWID;
CREATE INDEX root_by_value ON root(value_key);
CREATE TABLE name_link (name TEXT, target TEXT, ord INTEGER, PRIMARY KEY (name, target)) WITHOUT ROWID;
CREATE TABLE definition(name TEXT PRIMARY KEY, kind INTEGER NOT NULL, class TEXT, item TEXT,
                        flags INTEGER DEFAULT 0, text_form INTEGER DEFAULT 0, cond TEXT) WITHOUT ROWID;
CREATE TABLE def_entry (definition TEXT, ord INTEGER, path TEXT NOT NULL, flags INTEGER DEFAULT 0,
                        PRIMARY KEY (definition, ord)) WITHOUT ROWID;
CREATE TABLE def_node  (definition TEXT, id INTEGER, parent INTEGER, ord INTEGER, type_word TEXT, name TEXT,
                        path TEXT, op TEXT, value TEXT, cond TEXT, PRIMARY KEY (definition, id)) WITHOUT ROWID;
CREATE TABLE attribute (owner TEXT, node INTEGER, name TEXT, kind INTEGER, value TEXT,
                        PRIMARY KEY (owner, node, name)) WITHOUT ROWID;
CREATE TABLE icon_spec (name TEXT PRIMARY KEY, spec TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE named_block(key TEXT PRIMARY KEY, class TEXT, name TEXT, bytes BLOB) WITHOUT ROWID;
CREATE TABLE setting_memory(class TEXT PRIMARY KEY, name TEXT) WITHOUT ROWID;
CREATE TABLE source_type(source TEXT PRIMARY KEY, type TEXT) WITHOUT ROWID;
CREATE TABLE member_selection(type_name TEXT, ord INTEGER, member TEXT, PRIMARY KEY (type_name, ord)) WITHOUT ROWID;
CREATE TABLE range_selection(ord INTEGER PRIMARY KEY, seg INTEGER, low INTEGER, high INTEGER, max INTEGER);
CREATE TABLE odiagram  (name TEXT PRIMARY KEY, zoom INTEGER) WITHOUT ROWID;
CREATE TABLE odiagram_node(diagram TEXT, node TEXT, key TEXT, ord INTEGER, PRIMARY KEY (diagram, node, key)) WITHOUT ROWID;
CREATE TABLE odiagram_link(diagram TEXT, kind INTEGER, key1 TEXT, name1 TEXT, label1 TEXT, key2 TEXT, name2 TEXT,
                        label2 TEXT, ord INTEGER, PRIMARY KEY (diagram, kind, key1, name1, label1, key2, name2, label2)) WITHOUT ROWID;
CREATE INDEX odl_to ON odiagram_link(key2, name2);
)SQL";

// The workspace of a connection: working copies, session records, query collections.
constexpr const char kWorkspaceSchema[] = R"SQL(
CREATE TEMP TABLE IF NOT EXISTS witem  (item TEXT PRIMARY KEY, kind INTEGER, zoom INTEGER, origin TEXT, dirty INTEGER);
CREATE TEMP TABLE IF NOT EXISTS welem  (item TEXT, name TEXT, ord INTEGER, origin INTEGER, flags INTEGER,
                          PRIMARY KEY (item, name));
CREATE TEMP TABLE IF NOT EXISTS wparent(item TEXT, lower TEXT, upper TEXT, ord INTEGER, PRIMARY KEY (item, lower));
CREATE INDEX IF NOT EXISTS temp.wparent_upper ON wparent(item, upper);
CREATE TEMP TABLE IF NOT EXISTS wlink  (item TEXT, name TEXT, kind INTEGER, from_name TEXT, member1 TEXT, to_name TEXT, member2 TEXT, ord INTEGER);
CREATE TEMP TABLE IF NOT EXISTS whidden(item TEXT, name TEXT, from_name TEXT, to_name TEXT, PRIMARY KEY (item, name, from_name, to_name));
CREATE TEMP TABLE IF NOT EXISTS wmark  (item TEXT, sel TEXT, node TEXT, entries TEXT, PRIMARY KEY (item, sel, node));
CREATE TEMP TABLE IF NOT EXISTS wpick  (item TEXT, name TEXT, from_name TEXT, to_name TEXT, ord INTEGER);
CREATE TEMP TABLE IF NOT EXISTS wpos   (item TEXT, key TEXT, name TEXT, x INTEGER, y INTEGER, ord INTEGER, PRIMARY KEY (item, key, name));
CREATE INDEX IF NOT EXISTS temp.wpos_ord ON wpos(item, key, ord);
CREATE TEMP TABLE IF NOT EXISTS wsize  (item TEXT, key TEXT, name TEXT, cx INTEGER, cy INTEGER, PRIMARY KEY (item, key, name));
CREATE TEMP TABLE IF NOT EXISTS wlayout(item TEXT PRIMARY KEY, key TEXT);
CREATE TEMP TABLE IF NOT EXISTS wpos_unit (item TEXT, key TEXT, name TEXT, x INTEGER, y INTEGER, seq INTEGER, PRIMARY KEY (item, key, name));
CREATE INDEX IF NOT EXISTS temp.wpos_unit_seq ON wpos_unit(item, seq);
CREATE TEMP TABLE IF NOT EXISTS wsize_unit(item TEXT, key TEXT, name TEXT, cx INTEGER, cy INTEGER, PRIMARY KEY (item, key, name));
CREATE TEMP TABLE IF NOT EXISTS wroute (item TEXT, family INTEGER, key TEXT, name TEXT, from_name TEXT, to_name TEXT,
                          x0, y0, x1, y1, x2, y2, x3, y3, PRIMARY KEY (item, family, key, name, from_name, to_name));
CREATE TEMP TABLE IF NOT EXISTS wbrowse(item TEXT, key TEXT, value TEXT, PRIMARY KEY (item, key));
CREATE TEMP TABLE IF NOT EXISTS wpending(item TEXT, kind INTEGER, fkey TEXT, class TEXT, member TEXT, mask INTEGER, text TEXT,
                          PRIMARY KEY (item, kind, fkey, class, member));
CREATE TEMP TABLE IF NOT EXISTS wbatch (ord INTEGER PRIMARY KEY, definition TEXT, node INTEGER);
CREATE TEMP TABLE IF NOT EXISTS wsnap  (owner TEXT, node INTEGER, name TEXT, kind INTEGER, value TEXT);
CREATE TEMP TABLE IF NOT EXISTS woffer (class TEXT, entry TEXT, PRIMARY KEY (class, entry));
CREATE TEMP TABLE IF NOT EXISTS query  (qid INTEGER PRIMARY KEY, type_name TEXT, count INTEGER, base INTEGER, snapshot_of INTEGER);
CREATE TEMP TABLE IF NOT EXISTS query_elem(qid INTEGER, pos INTEGER, key INTEGER, PRIMARY KEY (qid, pos)) WITHOUT ROWID;
CREATE TEMP TABLE IF NOT EXISTS located(h INTEGER PRIMARY KEY, key INTEGER);
CREATE TEMP TABLE IF NOT EXISTS tdefinition(name TEXT PRIMARY KEY, kind INTEGER NOT NULL, class TEXT, item TEXT,
                        flags INTEGER DEFAULT 0, text_form INTEGER DEFAULT 0, cond TEXT, source TEXT) WITHOUT ROWID;
CREATE TEMP TABLE IF NOT EXISTS tdef_entry(definition TEXT, ord INTEGER, path TEXT NOT NULL, flags INTEGER DEFAULT 0,
                        PRIMARY KEY (definition, ord)) WITHOUT ROWID;
CREATE TEMP TABLE IF NOT EXISTS tdef_node(definition TEXT, id INTEGER, parent INTEGER, ord INTEGER, type_word TEXT, name TEXT,
                        path TEXT, op TEXT, value TEXT, cond TEXT, PRIMARY KEY (definition, id)) WITHOUT ROWID;
)SQL";

} // namespace

// CreateStoreSchema copies this list into the type table of a new store, where id is the primary
// key and name is unique, so a repeated id or name would make an insert fail. Ids must stay below
// kFirstClassTypeId, 64. An edit here affects only stores made afterwards; files already written
// keep their rows.
const std::vector<BuiltinType>& BuiltinTypes()
{
    static const std::vector<BuiltinType> types = {
        {1, "bool", 1, kKindScalar},     {2, "int8", 1, kKindScalar},     {3, "uint8", 1, kKindScalar},
        {4, "int16", 2, kKindScalar},    {5, "uint16", 2, kKindScalar},   {6, "int32", 4, kKindScalar},
        {7, "uint32", 4, kKindScalar},   {8, "int64", 8, kKindScalar},    {9, "uint64", 8, kKindScalar},
        {10, "float32", 4, kKindScalar}, {11, "float64", 8, kKindScalar}, {12, "date", 8, kKindScalar},
        {13, "byte", 1, kKindScalar},    {14, "char", 1, kKindScalar},    {15, "text", 8, kKindScalar},
        {16, "oid", 8, kKindScalar},     {17, "ref", 8, kKindScalar},     {20, "bmp", 1, kKindPayload},
        {21, "png", 1, kKindPayload},    {22, "jpg", 1, kKindPayload},    {23, "gif", 1, kKindPayload},
        {24, "tif", 1, kKindPayload},    {25, "ico", 1, kKindPayload},    {26, "wav", 1, kKindPayload},
        {27, "mid", 1, kKindPayload},    {28, "avi", 1, kKindPayload},    {29, "txt", 1, kKindPayload},
    };
    return types;
}

// Nothing derives this list from the script, and CompareSchema takes its table names from the
// script rather than from here. A table added to or removed from kStoreSchema therefore needs the
// same edit in this list.
const std::vector<const char*>& StoreTableNames()
{
    static const std::vector<const char*> names = {"meta",
                                                   "segment",
                                                   "page",
                                                   "free_block",
                                                   "type_usage",
                                                   "type",
                                                   "member",
                                                   "field_value",
                                                   "link",
                                                   "item",
                                                   "root",
                                                   "name_link",
                                                   "definition",
                                                   "def_entry",
                                                   "def_node",
                                                   "attribute",
                                                   "icon_spec",
                                                   "named_block",
                                                   "setting_memory",
                                                   "source_type",
                                                   "member_selection",
                                                   "range_selection",
                                                   "odiagram",
                                                   "odiagram_node",
                                                   "odiagram_link"};
    return names;
}

// Expects a database without these tables: the script's CREATE statements carry no IF NOT EXISTS,
// so a second run on the same file fails at the first one.
void CreateStoreSchema(Db& db, unsigned pageSize, const std::string& generator, unsigned pageFormat)
{
    // Checked before the transaction opens, so an unknown format leaves the file untouched.
    if (pageFormat != kPageFormatRaw && pageFormat != kPageFormatCoded)
        Throw(kErrConstraint, "Page format " + std::to_string(pageFormat) + " is not known.");
    WriteScope scope(db);
    db.ExecScript(kStoreSchema);
    // The format gives 19 characters for a four-digit year, plus the terminator. gmtime_r yields
    // UTC and fills the local tm instead of a buffer shared between threads.
    char created[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(created, sizeof created, "%Y-%m-%d %H:%M:%S", &tm);
    db.Run("INSERT INTO meta(key, value) VALUES ('page_size', ?)", static_cast<std::int64_t>(pageSize));
    db.Run("INSERT INTO meta(key, value) VALUES ('created', ?)", std::string_view(created));
    db.Run("INSERT INTO meta(key, value) VALUES ('generator', ?)", generator);
    db.Run("INSERT INTO meta(key, value) VALUES ('schema_release', ?)", static_cast<std::int64_t>(kUserVersion));
    if (pageFormat == kPageFormatCoded) // absent: raw rows only, as every earlier store
        db.Run("INSERT INTO meta(key, value) VALUES ('page_format', ?)", static_cast<std::int64_t>(pageFormat));
    for (const BuiltinType& t : BuiltinTypes())
        db.Run("INSERT INTO type(id, name, kind, size) VALUES (?, ?, ?, ?)", static_cast<std::int64_t>(t.id),
               std::string_view(t.name), t.kind, t.size);
    // The identity pragmas take constant values; they are the file's marks of a store.
    db.ExecScript("PRAGMA application_id = 1398034258; PRAGMA user_version = 1;");
    scope.Commit();
}

// Every statement says IF NOT EXISTS, so a repeated call keeps the existing tables and their rows,
// and a connection that already has a table does not pick up a changed definition. Temporary
// tables belong to one connection and vanish when it closes, so each connection needs its own
// call.
void CreateWorkspaceSchema(Db& db)
{
    db.ExecScript(kWorkspaceSchema);
}

// Returns the same address on every call, which matters because Reference caches shapes by
// pointer; a copy of the text elsewhere would be built and described again.
const char* StoreSchemaScript()
{
    return kStoreSchema;
}

// Each option is set and read back through on, so it counts only when SQLite reports the wanted
// value. From the second call on, ok stands last in the && chain, so the remaining options are
// still attempted after one was refused; putting ok first would skip them.
bool ConfigureDefensive(sqlite3* db)
{
    int on = -1;
    bool ok = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &on) == SQLITE_OK && on == 1;
    ok = sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &on) == SQLITE_OK && on == 0 && ok;
    ok = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &on) == SQLITE_OK && on == 0 && ok;
    // Triggers and views of a file never run (the engine's own schema has none; temp ones would).
    ok = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &on) == SQLITE_OK && on == 0 && ok;
    ok = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &on) == SQLITE_OK && on == 0 && ok;
    ok = sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 0, &on) == SQLITE_OK && on == 0 && ok;
    // No text or blob of a file is larger than an item file image (64 MB): a larger one is refused
    // by SQLite (too big) before anything is allocated for it.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxFileValueBytes);
    // The limit is 64 MB plus 64 KB, 67174400 bytes. SQLite applies it to whole rows as well as
    // single values, so the extra leaves room for other columns beside a full-size image.
    // sqlite3_limit returns the previous limit instead of an error code, so it has no part in ok.
    return ok;
}

namespace {

// A table as the schema check sees it: one line per column and per index.
struct TableShape {
    bool present = false;
    std::string kind; // pragma table_list type: table, view, virtual, shadow
    bool withoutRowid = false;
    // Kept in declaration order and compared element by element, so a moved column is a
    // difference.
    std::vector<std::string> columns;
    // Two lines for each index, one with its properties and one with its key columns. A set makes
    // the order in which indexes were created irrelevant.
    std::set<std::string> indexes;
    bool foreignKeys = false;
    bool checks = false;
};

// SQL NULL becomes a fixed marker text, so a missing default can be compared like any other value
// and no std::string is built from a null pointer.
std::string ColumnText(sqlite3_stmt* s, int c)
{
    const unsigned char* p = sqlite3_column_text(s, c);
    return p ? std::string(reinterpret_cast<const char*>(p)) : std::string("<null>");
}

// Runs one pragma over a name the caller chose (a name from the reference schema, never from the
// file) and hands each row to f. False when the statement fails.
template <class F>
bool EachRow(sqlite3* db, const std::string& sql, F&& f)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        f(s);
    sqlite3_finalize(s);
    // SQLITE_DONE is the only normal end; an error also stops the loop and gives false. Rows
    // before the error have already reached f, so a caller must not rely on what it gathered.
    return rc == SQLITE_DONE;
}

std::string Quoted(const std::string& name)
{
    std::string q = "\"";
    for (char c : name)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// True when the statement text holds the keyword CHECK outside quotes.
bool HasCheckConstraint(const std::string& sql)
{
    // Holds the closing character being waited for, or 0 outside quotes. A doubled quote inside a
    // literal closes and at once reopens it, so 'it''s' is skipped whole without a special case.
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quote = c;
            continue;
        }
        if (c == '[') {
            quote = ']';
            continue;
        }
        // The word must not touch identifier characters. The page table's column checksum begins
        // with check, but the next character is s, so it is not taken for the keyword; in
        // CHECK(size > 0) the parenthesis ends the word and it matches.
        auto ident = [](char x) { return std::isalnum(static_cast<unsigned char>(x)) || x == '_'; };
        if (i + 5 <= sql.size() && strncasecmp(sql.c_str() + i, "check", 5) == 0 && (i == 0 || !ident(sql[i - 1])) &&
            (i + 5 == sql.size() || !ident(sql[i + 5])))
            return true;
    }
    return false;
}

bool DescribeTable(sqlite3* db, const std::string& name, TableShape& t)
{
    const std::string q = Quoted(name);
    bool ok = EachRow(db, "PRAGMA main.table_list(" + q + ")", [&](sqlite3_stmt* s) {
        // Rows from another schema, such as a temporary table of the same name, are passed over.
        if (ColumnText(s, 0) != "main")
            return;
        t.present = true;
        t.kind = ColumnText(s, 2);
        t.withoutRowid = sqlite3_column_int(s, 4) != 0;
    });
    if (!ok)
        return false;
    if (!t.present || t.kind != "table")
        return true;
    // table_xinfo also lists hidden and generated columns, which table_info leaves out. The
    // segment column hwm, for example, becomes: hwm INTEGER notnull=1 default=0 pk=0 hidden=0
    // collate=BINARY.
    ok = EachRow(db, "PRAGMA main.table_xinfo(" + q + ")", [&](sqlite3_stmt* s) {
        const std::string column = ColumnText(s, 1);
        const char* type = nullptr;
        const char* coll = nullptr;
        int notNull = 0, pk = 0, autoinc = 0;
        std::string collation = "?";
        if (sqlite3_table_column_metadata(db, "main", name.c_str(), column.c_str(), &type, &coll, &notNull, &pk,
                                          &autoinc) == SQLITE_OK)
            collation = std::string(coll ? coll : "") + (autoinc ? " autoincrement" : "");
        t.columns.push_back(column + " " + ColumnText(s, 2) + " notnull=" + ColumnText(s, 3) +
                            " default=" + ColumnText(s, 4) + " pk=" + ColumnText(s, 5) + " hidden=" + ColumnText(s, 6) +
                            " collate=" + collation);
    });
    if (!ok)
        return false;
    std::vector<std::string> indexNames;
    ok = EachRow(db, "PRAGMA main.index_list(" + q + ")", [&](sqlite3_stmt* s) {
        indexNames.push_back(ColumnText(s, 1));
        t.indexes.insert(ColumnText(s, 1) + " unique=" + ColumnText(s, 2) + " origin=" + ColumnText(s, 3) +
                         " partial=" + ColumnText(s, 4));
    });
    if (!ok)
        return false;
    for (const std::string& index : indexNames) {
        // Each key column adds its number, name, descending flag and collation. The line for
        // free_by_size reads free_by_size: 0/seg/0/BINARY 2/size/0/BINARY, since seg and size are
        // columns 0 and 2 of free_block.
        std::string cols = index + ":";
        // the key columns (the auxiliary ones follow from the table's columns)
        ok = EachRow(db, "PRAGMA main.index_xinfo(" + Quoted(index) + ")", [&](sqlite3_stmt* s) {
            if (sqlite3_column_int(s, 5) == 0)
                return;
            for (int c = 1; c <= 4; ++c)
                cols.append(c == 1 ? " " : "/").append(ColumnText(s, c));
        });
        if (!ok)
            return false;
        t.indexes.insert(cols);
    }
    ok = EachRow(db, "PRAGMA main.foreign_key_list(" + q + ")", [&](sqlite3_stmt*) { t.foreignKeys = true; });
    if (!ok)
        return false;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM main.sqlite_schema WHERE type = 'table' AND name = ?", -1, &s,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return false;
    }
    sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s) == SQLITE_ROW)
        t.checks = HasCheckConstraint(ColumnText(s, 0));
    sqlite3_finalize(s);
    return true;
}

// The tables a reference script creates, with their shapes (made once per script).
const std::map<std::string, TableShape>& Reference(const char* script)
{
    static std::mutex mutex;
    // Keyed by the pointer, not the text, so a script must stay unchanged at its address, as a
    // string constant does. Entries are not erased, and std::map does not move them on insertion,
    // so the returned reference stays good after the lock is released.
    static std::map<const char*, std::map<std::string, TableShape>> made;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = made.find(script);
    if (it != made.end())
        return it->second;
    std::map<std::string, TableShape> shapes;
    // SQLite itself works out the expected shapes from the script, and DescribeTable reads both
    // sides in the same way, so the two sets of lines can be compared directly.
    sqlite3* ref = nullptr;
    if (sqlite3_open_v2(":memory:", &ref, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
        sqlite3_exec(ref, script, nullptr, nullptr, nullptr) == SQLITE_OK) {
        std::vector<std::string> names;
        EachRow(ref, "SELECT name FROM main.sqlite_schema WHERE type = 'table' ORDER BY name",
                [&](sqlite3_stmt* s) { names.push_back(ColumnText(s, 0)); });
        for (const std::string& n : names)
            DescribeTable(ref, n, shapes[n]);
    }
    sqlite3_close_v2(ref);
    return made.emplace(script, std::move(shapes)).first->second;
}

} // namespace

// Works in two passes. The first refuses triggers, views and virtual tables wherever they appear,
// even beside tables the reference does not name. The second walks the reference tables in name
// order and returns at the first difference. Inside that loop, presence and kind are tested first,
// because DescribeTable fills in columns and indexes only for a plain table.
std::optional<std::string> CompareSchema(sqlite3* db, const char* referenceScript, const char* optionalColumnTable,
                                         const char* optionalColumn)
{
    std::optional<std::string> problem;
    bool ok = EachRow(db, "SELECT type, name, coalesce(sql, '') FROM main.sqlite_schema ORDER BY rowid",
                      [&](sqlite3_stmt* s) {
                          if (problem)
                              return;
                          // SQLite lists virtual tables with type table, so only the start of
                          // their SQL tells them apart; CREATE VIRTUAL is 14 characters.
                          const std::string type = ColumnText(s, 0), name = ColumnText(s, 1), sql = ColumnText(s, 2);
                          if (type == "trigger")
                              problem = "it holds the trigger '" + name + "'";
                          else if (type == "view")
                              problem = "it holds the view '" + name + "'";
                          else if (type == "table" && strncasecmp(sql.c_str(), "CREATE VIRTUAL", 14) == 0)
                              problem = "it holds the virtual table '" + name + "'";
                      });
    if (!ok)
        return std::string("its schema cannot be read");
    if (problem)
        return problem;
    for (const auto& [name, want] : Reference(referenceScript)) {
        TableShape have;
        if (!DescribeTable(db, name, have))
            return "the table '" + name + "' cannot be read";
        if (!have.present)
            return "the table '" + name + "' is missing";
        if (have.kind != "table")
            return "'" + name + "' is a " + have.kind + ", not a table";
        bool columnsMatch = have.columns == want.columns;
        // Tried only after an exact match fails. With reference columns seg, checksum, bytes and
        // checksum optional, a file with seg, bytes or with seg, bytes, checksum passes, while
        // checksum, seg, bytes is refused.
        if (!columnsMatch && optionalColumnTable && optionalColumn && name == optionalColumnTable) {
            // The optional column may be missing (a file made before it existed) or last (added to
            // such a file later); every other column is as made, in its order.
            const std::string prefix = std::string(optionalColumn) + " ";
            // The space ending the prefix keeps an optional column called name from also matching
            // name1.
            auto isOptional = [&](const std::string& c) { return c.rfind(prefix, 0) == 0; };
            std::vector<std::string> wantRest, haveRest;
            std::string wantOptional, haveOptional;
            for (const std::string& c : want.columns) {
                if (isOptional(c))
                    wantOptional = c;
                else
                    wantRest.push_back(c);
            }
            for (const std::string& c : have.columns) {
                if (isOptional(c))
                    haveOptional = c;
                else
                    haveRest.push_back(c);
            }
            const bool lastOrMissing =
                haveOptional.empty() || (!have.columns.empty() && have.columns.back() == haveOptional);
            // The whole line is compared, so an optional column that is present must also have the
            // reference's type, default and constraints.
            columnsMatch =
                wantRest == haveRest && lastOrMissing && (haveOptional.empty() || haveOptional == wantOptional);
        }
        if (have.withoutRowid != want.withoutRowid || !columnsMatch)
            return "the columns of the table '" + name + "' are not the engine's";
        // Index lines contain column numbers, so a table with a missing or moved optional column
        // passes here only if no indexed column comes after it in the reference.
        if (have.indexes != want.indexes)
            return "the indexes of the table '" + name + "' are not the engine's";
        if (have.foreignKeys)
            return "the table '" + name + "' has foreign keys";
        if (have.checks)
            return "the table '" + name + "' has CHECK constraints";
    }
    return std::nullopt;
}

// x86-64 builds with GCC carry a second copy of the sum for processors with AVX2 (four lanes a
// step instead of two, well over twice as fast), picked once when the program loads; both copies
// compute the same integers, so a page gives the same sum whichever runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define STOREDESK_SUM_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define STOREDESK_SUM_CLONES
#endif

// Eight lanes of 32-bit words, each with a running sum and a sum of running sums (position
// weighted), so a changed, moved or swapped word changes the result; then mixed to 63 bits.
STOREDESK_SUM_CLONES std::int64_t PageChecksum(std::uint32_t seg, std::uint32_t pageno, const unsigned char* bytes,
                                               std::size_t n)
{
    constexpr int kLanes = 8;
    std::uint64_t a[kLanes], b[kLanes];
    for (int j = 0; j < kLanes; ++j) {
        // Each lane starts from a different value, and seg and pageno enter here, which ties the
        // sum to the page's place as well as its bytes. Unsigned arithmetic wraps by definition,
        // so overflow is well defined.
        a[j] = 0x9E3779B97F4A7C15ull * (j + 1) + seg;
        b[j] = 0xC2B2AE3D27D4EB4Full * (j + 1) + pageno;
    }
    // A stripe is 32 bytes, one word for each lane. With n = 100 there are 3 stripes covering 96
    // bytes, and the last 4 bytes go through the byte loop below.
    const std::size_t stripes = n / (4 * kLanes);
    for (std::size_t i = 0; i < stripes; ++i) {
        const unsigned char* p = bytes + i * 4 * kLanes;
        for (int j = 0; j < kLanes; ++j) {
            std::uint32_t w;
            // memcpy lets bytes start at any alignment. The word is read in the machine's byte
            // order, which is thus part of the result.
            std::memcpy(&w, p + 4 * j, 4);
            a[j] += w;
            // The lane sum must be updated first. Starting from zero, words 3 then 5 give a = 8
            // and b = 3 + 8 = 11; swapped, a is still 8 but b is 5 + 8 = 13.
            b[j] += a[j];
        }
    }
    // The length enters the starting value, so inputs of different length begin from different
    // values even when the extra bytes are zero.
    std::uint64_t h = 0x27D4EB2F165667C5ull ^ (static_cast<std::uint64_t>(n) * 0x165667B19E3779F9ull);
    for (std::size_t i = stripes * 4 * kLanes; i < n; ++i)
        h = (h ^ bytes[i]) * 0x100000001B3ull;
    // Multiplication carries a change only towards higher bits; the rotation (27 + 37 = 64) brings
    // high bits back down for the next round. The result depends on the order of the calls.
    auto mix = [&](std::uint64_t v) {
        h ^= v * 0x9E3779B97F4A7C15ull;
        h = (h << 27) | (h >> 37);
        h *= 0xC2B2AE3D27D4EB4Full;
    };
    for (int j = 0; j < kLanes; ++j) {
        mix(a[j]);
        mix(b[j]);
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    // Clearing the top bit gives 0 to 2^63 - 1, so the sum is not negative in SQLite's signed
    // 64-bit INTEGER. Changing a constant or step above would make sums already stored in files
    // stop matching.
    return static_cast<std::int64_t>(h & 0x7FFFFFFFFFFFFFFFull);
}

} // namespace engine
