/*
 * Packs one item's working copy, with the dictionary rows it draws on, into the bytes of an SQLite
 * database, and loads such bytes back into the workspace. SaveItemImage builds the database in
 * memory on a private handle and serializes it; IsItemImage and LoadItemImage both go through
 * OpenImage, which refuses anything that does not fit the expected schema and format number. The
 * table list kTables drives the copying in both directions, so its statements, its column letters
 * and kItemFileSchema have to change together. LoadItemImage replaces the item inside one
 * workspace scope, so an import that stops early leaves the old working copy in place.
 */
#include <engine/dict/StoreItemFile.h>

#include <engine/db/Schema.h>
#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictModel.h>
#include <engine/types/StoreTypeInfo.h>

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <set>

namespace dictm {

namespace {

// The item file's tables: the working-copy tables without the item column, the dictionary
// snapshot, and item_meta.
const char* const kItemFileSchema = R"(
PRAGMA user_version = 1;
CREATE TABLE item_meta (key TEXT PRIMARY KEY, value);
CREATE TABLE witem   (kind INTEGER, zoom INTEGER, origin TEXT);
CREATE TABLE welem   (name TEXT PRIMARY KEY, ord INTEGER, origin INTEGER, flags INTEGER);
CREATE TABLE wparent (lower TEXT PRIMARY KEY, upper TEXT, ord INTEGER);
CREATE TABLE wlink   (name TEXT, kind INTEGER, from_name TEXT, member1 TEXT, to_name TEXT, member2 TEXT, ord INTEGER);
CREATE TABLE whidden (name TEXT, from_name TEXT, to_name TEXT, PRIMARY KEY (name, from_name, to_name));
CREATE TABLE wmark   (sel TEXT, node TEXT, entries TEXT, PRIMARY KEY (sel, node));
CREATE TABLE wpick   (name TEXT, from_name TEXT, to_name TEXT, ord INTEGER);
CREATE TABLE wpos    (key TEXT, name TEXT, x INTEGER, y INTEGER, ord INTEGER, PRIMARY KEY (key, name));
CREATE TABLE wsize   (key TEXT, name TEXT, cx INTEGER, cy INTEGER, PRIMARY KEY (key, name));
CREATE TABLE wroute  (family INTEGER, key TEXT, name TEXT, from_name TEXT, to_name TEXT,
                      x0, y0, x1, y1, x2, y2, x3, y3, PRIMARY KEY (family, key, name, from_name, to_name));
CREATE TABLE wbrowse (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE dict_type (id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL, kind INTEGER NOT NULL,
                      size INTEGER NOT NULL, base_id INTEGER, home_seg INTEGER, format TEXT,
                      elem_type TEXT, alias_of TEXT, text_form INTEGER DEFAULT 0, decl TEXT);
CREATE TABLE dict_member (type_id INTEGER, ord INTEGER, name TEXT NOT NULL, type_text TEXT NOT NULL,
                      off INTEGER NOT NULL, size INTEGER NOT NULL, flags INTEGER DEFAULT 0,
                      index_no INTEGER DEFAULT 0, required INTEGER DEFAULT 0, label TEXT,
                      fmt_mask INTEGER, fmt_text TEXT, PRIMARY KEY (type_id, ord));
CREATE TABLE dict_link (id INTEGER PRIMARY KEY, name TEXT NOT NULL, kind INTEGER NOT NULL,
                      class1 TEXT NOT NULL, member1 TEXT, detail1 TEXT, class2 TEXT NOT NULL,
                      member2 TEXT, detail2 TEXT, secondary INTEGER DEFAULT 0);
CREATE TABLE dict_icon (name TEXT PRIMARY KEY, spec TEXT NOT NULL);
)";

// Written by SaveItemImage to the item_meta row 'format' and compared for equality by OpenImage,
// so raising it makes images saved under the former number unreadable.
constexpr int kItemFileVersion = 1;

// Owns a private connection. It has to be declared before the FileStmt objects that use it, so
// that they are finalized first when the scope ends.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle()
    {
        // sqlite3_open_v2 can hand back a connection even when it fails, so the pointer decides
        // here and not the result of the open.
        if (db)
            sqlite3_close_v2(db);
    }
};

// A statement on a private item-file handle (not the workspace: its own small cache-less use).
class FileStmt {
public:
    // A failed prepare, for instance on a table that is absent, leaves m_stmt null. Later binds
    // and steps then return an SQLite error code, and finalizing null does nothing, so callers
    // need only test Ok, Row or Exec.
    FileStmt(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_ok = false;
    }
    ~FileStmt() { sqlite3_finalize(m_stmt); }
    bool Ok() const { return m_ok; }
    void Bind(int i, const std::string& t)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which lets callers pass temporaries such
        // as the result of s.Text(c). The explicit length keeps embedded zero bytes, and an empty
        // string is stored as empty text, not as NULL.
        sqlite3_bind_text(m_stmt, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, long long v) { sqlite3_bind_int64(m_stmt, i, v); }
    void BindNull(int i) { sqlite3_bind_null(m_stmt, i); }
    // Copies column c of a workspace row (NULL stays NULL).
    void BindFrom(int i, const dictdb::Stmt& s, int c, bool integer)
    {
        if (s.IsNull(c))
            BindNull(i);
        else if (integer)
            Bind(i, s.Int(c));
        else
            Bind(i, s.Text(c));
    }
    // False means either the end of the rows or an error; only Ok tells them apart, so loops that
    // must notice a read error test it afterwards.
    bool Row()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_ok = false;
        return false;
    }
    // Runs an insert once and readies the statement for the next row. The reset comes before
    // clearing the bindings, so no value of one row can leak into the next. Since m_ok is never
    // set back to true, one failure makes each later call return false too.
    bool Exec()
    {
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (rc != SQLITE_DONE)
            m_ok = false;
        return m_ok;
    }
    bool IsNull(int c) const { return sqlite3_column_type(m_stmt, c) == SQLITE_NULL; }
    long long Int(int c) const { return sqlite3_column_int64(m_stmt, c); }
    std::string Text(int c) const
    {
        // The text has to be fetched before sqlite3_column_bytes is asked: fetching may convert
        // the value to UTF-8, and the byte count must be that of the converted text. NULL becomes
        // an empty string, so callers that must keep NULL test IsNull first.
        const unsigned char* p = sqlite3_column_text(m_stmt, c);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, c)))
                 : std::string();
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_ok = true;
};

// One copied table: the workspace query (item bound as ?1), the file insert, the file query and
// the workspace insert (item bound as ?1, the columns from ?2). ints marks integer columns.
struct TableCopy {
    const char* wsSelect;
    const char* fileInsert;
    const char* fileSelect;
    const char* wsInsert;
    // The length of this string is also the number of columns copied, so it must match the column
    // lists of all four statements.
    const char* ints; // one letter per column: 'i' integer, 't' text
};

// The first entry updates instead of inserting, because LoadItemImage creates the item's witem row
// beforehand. wlink and wpick have no key in the file, so they use a plain INSERT and repeated
// rows survive, while the keyed tables replace. No query sorts its rows; where order matters it
// travels in the ord column.
const TableCopy kTables[] = {
    {"SELECT kind, zoom, origin FROM witem WHERE item = ?", "INSERT INTO witem VALUES (?, ?, ?)",
     "SELECT kind, zoom, origin FROM witem", "UPDATE witem SET kind = ?2, zoom = ?3, origin = ?4 WHERE item = ?1",
     "iit"},
    {"SELECT name, ord, origin, flags FROM welem WHERE item = ?", "INSERT INTO welem VALUES (?, ?, ?, ?)",
     "SELECT name, ord, origin, flags FROM welem", "INSERT OR REPLACE INTO welem VALUES (?1, ?2, ?3, ?4, ?5)", "tiii"},
    {"SELECT lower, upper, ord FROM wparent WHERE item = ?", "INSERT INTO wparent VALUES (?, ?, ?)",
     "SELECT lower, upper, ord FROM wparent", "INSERT OR REPLACE INTO wparent VALUES (?1, ?2, ?3, ?4)", "tti"},
    {"SELECT name, kind, from_name, member1, to_name, member2, ord FROM wlink WHERE item = ?",
     "INSERT INTO wlink VALUES (?, ?, ?, ?, ?, ?, ?)",
     "SELECT name, kind, from_name, member1, to_name, member2, ord FROM wlink",
     "INSERT INTO wlink VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)", "tittttI"},
    {"SELECT name, from_name, to_name FROM whidden WHERE item = ?", "INSERT INTO whidden VALUES (?, ?, ?)",
     "SELECT name, from_name, to_name FROM whidden", "INSERT OR REPLACE INTO whidden VALUES (?1, ?2, ?3, ?4)", "ttt"},
    {"SELECT sel, node, entries FROM wmark WHERE item = ?", "INSERT INTO wmark VALUES (?, ?, ?)",
     "SELECT sel, node, entries FROM wmark", "INSERT OR REPLACE INTO wmark VALUES (?1, ?2, ?3, ?4)", "ttt"},
    {"SELECT name, from_name, to_name, ord FROM wpick WHERE item = ?", "INSERT INTO wpick VALUES (?, ?, ?, ?)",
     "SELECT name, from_name, to_name, ord FROM wpick", "INSERT INTO wpick VALUES (?1, ?2, ?3, ?4, ?5)", "ttti"},
    {"SELECT key, name, x, y, ord FROM wpos WHERE item = ?", "INSERT INTO wpos VALUES (?, ?, ?, ?, ?)",
     "SELECT key, name, x, y, ord FROM wpos", "INSERT OR REPLACE INTO wpos VALUES (?1, ?2, ?3, ?4, ?5, ?6)", "ttiii"},
    {"SELECT key, name, cx, cy FROM wsize WHERE item = ?", "INSERT INTO wsize VALUES (?, ?, ?, ?)",
     "SELECT key, name, cx, cy FROM wsize", "INSERT OR REPLACE INTO wsize VALUES (?1, ?2, ?3, ?4, ?5)", "ttii"},
    {"SELECT family, key, name, from_name, to_name, x0, y0, x1, y1, x2, y2, x3, y3 FROM wroute WHERE item = ?",
     "INSERT INTO wroute VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
     "SELECT family, key, name, from_name, to_name, x0, y0, x1, y1, x2, y2, x3, y3 FROM wroute",
     "INSERT OR REPLACE INTO wroute VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)",
     "ittttiiiiiiii"},
    {"SELECT key, value FROM wbrowse WHERE item = ?", "INSERT INTO wbrowse VALUES (?, ?)",
     "SELECT key, value FROM wbrowse", "INSERT OR REPLACE INTO wbrowse VALUES (?1, ?2, ?3)", "tt"},
};

// Both letter cases count as integer; the wlink entry ends in a capital one.
bool IsIntColumn(const char* kinds, int c)
{
    return kinds[c] == 'i' || kinds[c] == 'I';
}

// The dictionary rows the item's element names use.
bool WriteDictionarySnapshot(sqlite3* file, const std::string& item)
{
    // Collects the dictionary rows by a walk that starts at the item's element names and follows
    // bases, alias targets and member types until no new name turns up. Returns false as soon as
    // an insert into the file fails; the caller then gives up the whole image.
    std::set<std::string> names;
    for (const ElemRow& e : Elements(item))
        names.insert(e.name);
    std::set<long long> typeIds;
    FileStmt ti(file, "INSERT OR IGNORE INTO dict_type VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    FileStmt mi(file, "INSERT OR IGNORE INTO dict_member VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A class brings its bases, compounds used inline and aliases naming it.
    std::vector<std::string> pending(names.begin(), names.end());
    // Names already looked up, including those that turned out to have no type row. It ends the
    // walk when classes refer to each other in a circle, and later selects the links and icons.
    std::set<std::string> done;
    while (!pending.empty()) {
        std::string n = pending.back();
        pending.pop_back();
        if (!done.insert(n).second)
            continue;
        // Types with an id below 64 are not put in the file, and since the loop goes on to the
        // next name, their bases and members are not followed either.
        dictdb::Stmt s("SELECT id, name, kind, size, base_id, home_seg, format, elem_type, alias_of, text_form, decl"
                       " FROM type WHERE name = ? AND id >= 64");
        s.Args(n);
        if (!s.Row())
            continue;
        const long long id = s.Int(0);
        typeIds.insert(id);
        // One letter per selected column, in the order of the SELECT above: 'i' is bound as an
        // integer, the rest as text.
        const char kinds[] = "itiiiitttit";
        for (int c = 0; c < 11; ++c)
            ti.BindFrom(c + 1, s, c, kinds[c] == 'i');
        if (!ti.Exec())
            return false;
        // Column 4 is base_id. Only the direct base is queued; its own base follows when its turn
        // comes.
        if (!s.IsNull(4))
            if (auto b = FindTypeById(s.Int(4)))
                pending.push_back(b->name);
        // Column 8 is alias_of, so an alias brings in the type it stands for.
        if (!s.IsNull(8))
            pending.push_back(s.Text(8));
        dictdb::Stmt m(
            "SELECT type_id, ord, name, type_text, off, size, flags, index_no, required, label, fmt_mask, fmt_text"
            " FROM member WHERE type_id = ? ORDER BY ord");
        m.Args(id);
        while (m.Row()) {
            const char mk[] = "iittiiiiitit";
            for (int c = 0; c < 12; ++c)
                mi.BindFrom(c + 1, m, c, mk[c] == 'i');
            if (!mi.Exec())
                return false;
            // compounds and collection types the members use
            std::string t = m.Text(3);
            // Strips a pointer or array suffix to get the bare type name: "Part*" and "Part[4]"
            // both give "Part". Classes that are only pointed to are therefore included as well.
            const auto cut = t.find_first_of("*[");
            if (cut != std::string::npos)
                t = t.substr(0, cut);
            pending.push_back(t);
            // A collection type queues its own name and its element type. For "Set<Part>" the
            // length is 9 and '<' is at 3, so substr(4, 4) yields "Part".
            const auto lt = t.find('<');
            if (lt != std::string::npos && t.back() == '>')
                pending.push_back(t.substr(lt + 1, t.size() - lt - 2));
        }
    }
    FileStmt li(file, "INSERT OR IGNORE INTO dict_link VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    dictdb::Stmt l(
        "SELECT id, name, kind, class1, member1, detail1, class2, member2, detail2, secondary FROM link ORDER BY id");
    // Goes through the whole link table and keeps a link only when the classes at both ends
    // (columns 3 and 6) were reached by the walk, so the file holds no link with an end outside
    // the snapshot's names.
    while (l.Row()) {
        if (!done.count(l.Text(3)) || !done.count(l.Text(6)))
            continue;
        const char lk[] = "ititttttti";
        for (int c = 0; c < 10; ++c)
            li.BindFrom(c + 1, l, c, lk[c] == 'i');
        if (!li.Exec())
            return false;
    }
    FileStmt ii(file, "INSERT OR IGNORE INTO dict_icon VALUES (?, ?)");
    // Icons are looked up for every name the walk reached, whether or not a type row was written
    // for it.
    for (const std::string& n : done) {
        if (auto spec = dictdb::TextOf("SELECT spec FROM icon_spec WHERE name = ?", n)) {
            ii.Bind(1, n);
            ii.Bind(2, *spec);
            if (!ii.Exec())
                return false;
        }
    }
    return true;
}

// Opens the bytes as a private in-memory database and checks them from the cheapest test to the
// dearest. On false the handle may still hold a connection, which the caller's Handle closes.
bool OpenImage(Handle& h, const std::string& image)
{
    // 512 bytes is the smallest SQLite page, so a shorter image cannot be a database. The
    // comparison covers 16 bytes: the 15 visible characters and the closing zero, which belongs to
    // the file header.
    if (image.size() < 512 || std::memcmp(image.data(), "SQLite format 3", 16) != 0)
        return false;
    if (sqlite3_open_v2(":memory:", &h.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !engine::ConfigureDefensive(h.db))
        return false;
    const auto n = static_cast<sqlite3_int64>(image.size());
    // The copy must come from SQLite's own allocator, because the flags given to
    // sqlite3_deserialize let SQLite resize and free it.
    auto* buf = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(n)));
    if (!buf)
        return false;
    std::memcpy(buf, image.data(), image.size());
    // With SQLITE_DESERIALIZE_FREEONCLOSE the buffer belongs to SQLite from here on, even when the
    // call fails, so freeing it on the error path would be a double free.
    if (sqlite3_deserialize(h.db, "main", buf, n, n, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
        SQLITE_OK)
        return false;
    // The argument 1 stops the check at the first problem found; a sound database answers with the
    // single row "ok".
    FileStmt check(h.db, "PRAGMA quick_check(1)");
    if (!check.Ok() || !check.Row() || check.Text(0) != "ok")
        return false;
    // Exactly the item file's tables, and nothing of the file's own that could run.
    if (engine::CompareSchema(h.db, kItemFileSchema))
        return false;
    // A missing 'format' row is refused just like a different number.
    FileStmt meta(h.db, "SELECT value FROM item_meta WHERE key = 'format'");
    if (!meta.Ok() || !meta.Row() || meta.Int(0) != kItemFileVersion)
        return false;
    // Every table must be there and readable.
    for (const TableCopy& t : kTables) {
        // Reads each row once and discards it, so that a read error shows up before LoadItemImage
        // drops the existing working copy. The dict_ tables are not read here; their contents are
        // judged at the end of an import that asks for the dictionary.
        FileStmt s(h.db, t.fileSelect);
        if (!s.Ok())
            return false;
        while (s.Row()) {
        }
        if (!s.Ok())
            return false;
    }
    return true;
}

} // namespace

// Returns the image as a string and throws kErrIO when any step on the private database fails; a
// partly filled image is never returned.
std::string SaveItemImage(const std::string& item)
{
    // Comes first because the copying below reads the workspace tables, which must hold the item
    // by then.
    EnsureItem(item);
    Handle h;
    if (sqlite3_open_v2(":memory:", &h.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !engine::ConfigureDefensive(h.db) ||
        sqlite3_exec(h.db, kItemFileSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(h.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        engine::Throw(kErrIO, "The item file cannot be written.");
    bool ok = true;
    {
        FileStmt m(h.db, "INSERT INTO item_meta VALUES (?, ?)");
        m.Bind(1, std::string("format"));
        m.Bind(2, static_cast<long long>(kItemFileVersion));
        ok = m.Exec();
        // Records the name the item was saved under. LoadItemImage does not read it: the item to
        // fill is named by its caller, so an image can be loaded under another name.
        m.Bind(1, std::string("item"));
        m.Bind(2, item);
        ok = ok && m.Exec();
    }
    for (const TableCopy& t : kTables) {
        if (!ok)
            break;
        dictdb::Stmt s(t.wsSelect);
        s.Args(item);
        FileStmt ins(h.db, t.fileInsert);
        // The column count comes from the letters, for example 7 for "tittttI" of wlink.
        const int n = static_cast<int>(std::strlen(t.ints));
        while (ok && s.Row()) {
            for (int c = 0; c < n; ++c)
                ins.BindFrom(c + 1, s, c, IsIntColumn(t.ints, c));
            ok = ins.Exec();
        }
    }
    // Runs inside the same transaction as the table rows, and its statements are finalized on
    // return, before the COMMIT.
    ok = ok && WriteDictionarySnapshot(h.db, item);
    ok = ok && sqlite3_exec(h.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        engine::Throw(kErrIO, "The item file cannot be written.");
    sqlite3_int64 size = 0;
    // With flags 0 SQLite returns a separate allocation, which is copied into the string and then
    // has to be released with sqlite3_free.
    unsigned char* bytes = sqlite3_serialize(h.db, "main", &size, 0);
    if (!bytes)
        engine::Throw(kErrIO, "The item file cannot be written.");
    std::string image(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    return image;
}

// Applies the same checks as a load, so it costs a full copy and read of the image; use it to test
// bytes without changing the working copy.
bool IsItemImage(const std::string& image)
{
    Handle h;
    return OpenImage(h, image);
}

// Replaces the item's working copy with the image's rows. Returns false when the image is refused
// or a table cannot be read, and throws kErrNotAStore when the imported dictionary is damaged.
// With withDictionary false the snapshot in the image is ignored.
bool LoadItemImage(const std::string& item, const std::string& image, bool withDictionary)
{
    Handle h;
    // Stands before the scope and DropItem, so a refused image never touches the existing working
    // copy.
    if (!OpenImage(h, image))
        return false;
    // Everything from here to scope.Done() counts as one change; leaving earlier, by return or by
    // exception, undoes the drop as well.
    dictdb::WorkspaceScope scope;
    DropItem(item);
    // The empty row is what the witem UPDATE of kTables fills. Without it the UPDATE would match
    // nothing and kind, zoom and origin would be lost.
    dictdb::Exec("INSERT INTO witem (item, kind, zoom, origin, dirty) VALUES (?, NULL, NULL, NULL, 0)", item);
    for (const TableCopy& t : kTables) {
        FileStmt s(h.db, t.fileSelect);
        const int n = static_cast<int>(std::strlen(t.ints));
        while (s.Row()) {
            dictdb::Stmt ins(t.wsInsert);
            ins.Bind(1, item);
            // Parameter 1 is the item, so file column c goes to parameter c + 2: in wpos, x is
            // column 2 and lands in ?4.
            for (int c = 0; c < n; ++c) {
                if (s.IsNull(c))
                    ins.BindNull(c + 2);
                else if (IsIntColumn(t.ints, c))
                    ins.Bind(c + 2, s.Int(c));
                else
                    ins.Bind(c + 2, s.Text(c));
            }
            ins.Exec();
        }
        if (!s.Ok())
            return false; // the scope rolls back
    }
    if (withDictionary) {
        FileStmt ty(h.db, "SELECT id, name, kind, size, base_id, home_seg, format, elem_type, alias_of, text_form, "
                          "decl FROM dict_type ORDER BY id");
        while (ty.Row()) {
            // A match on either the id or the name skips the type together with its members, so a
            // class the workspace already has keeps its own definition. Types that are added keep
            // the id from the file, because base_id and the members' type_id refer to it.
            if (dictdb::Exists("SELECT 1 FROM type WHERE id = ? OR name = ?", ty.Int(0), ty.Text(1)))
                continue;
            dictdb::Stmt ins("INSERT INTO type (id, name, kind, size, base_id, home_seg, format, elem_type, alias_of, "
                             "text_form, decl)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            const char kinds[] = "itiiiitttit";
            for (int c = 0; c < 11; ++c) {
                if (ty.IsNull(c))
                    ins.BindNull(c + 1);
                else if (kinds[c] == 'i')
                    ins.Bind(c + 1, ty.Int(c));
                else
                    ins.Bind(c + 1, ty.Text(c));
            }
            ins.Exec();
            FileStmt me(
                h.db,
                "SELECT type_id, ord, name, type_text, off, size, flags, index_no, required, label, fmt_mask, fmt_text"
                " FROM dict_member WHERE type_id = ? ORDER BY ord");
            // Members are read per type, only for a type that was just inserted.
            me.Bind(1, ty.Int(0));
            while (me.Row()) {
                dictdb::Stmt mi(
                    "INSERT OR IGNORE INTO member (type_id, ord, name, type_text, off, size, flags, index_no, required,"
                    " label, fmt_mask, fmt_text) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                const char mk[] = "iittiiiiitit";
                for (int c = 0; c < 12; ++c) {
                    if (me.IsNull(c))
                        mi.BindNull(c + 1);
                    else if (mk[c] == 'i')
                        mi.Bind(c + 1, me.Int(c));
                    else
                        mi.Bind(c + 1, me.Text(c));
                }
                mi.Exec();
            }
        }
        FileStmt li(h.db, "SELECT name, kind, class1, member1, detail1, class2, member2, detail2, secondary FROM "
                          "dict_link ORDER BY id");
        while (li.Row()) {
            // The file's link id is left out, as it means nothing among the workspace's own links.
            // A link counts as present when name, class1 and class2 agree; differing members or
            // details do not make it a new one, and the existing row stays as it is.
            dictdb::Stmt ins(
                "INSERT INTO link (name, kind, class1, member1, detail1, class2, member2, detail2, secondary)"
                " SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9 WHERE NOT EXISTS"
                " (SELECT 1 FROM link WHERE name = ?1 AND class1 = ?3 AND class2 = ?6)");
            for (int c = 0; c < 9; ++c) {
                if (li.IsNull(c))
                    ins.BindNull(c + 1);
                else if (c == 1 || c == 8)
                    ins.Bind(c + 1, li.Int(c));
                else
                    ins.Bind(c + 1, li.Text(c));
            }
            ins.Exec();
        }
        FileStmt ic(h.db, "SELECT name, spec FROM dict_icon");
        // An icon already stored for the name wins over the one in the file.
        while (ic.Row())
            dictdb::Exec("INSERT OR IGNORE INTO icon_spec (name, spec) VALUES (?, ?)", ic.Text(0), ic.Text(1));
        // The snapshot becomes the dictionary: rows that do not parse or fit are refused here (the
        // scope rolls the import back), never met later by a layout.
        StoreTypeRegistry& types = StoreTypeRegistry::Of(dictdb::Workspace());
        // Drops what the registry had built before these inserts, so that the damage list reflects
        // the rows just added.
        types.Invalidate();
        const std::vector<std::string>& damage = types.Damage();
        // Throws instead of returning false so that the caller gets a reason; only the first entry
        // of the list is reported.
        if (!damage.empty())
            engine::Throw(kErrNotAStore, "The item file's dictionary is damaged: " + damage.front() + ".");
    }
    Touch(item);
    // Has to stay the last step that can matter: until it runs, the import is still undone on
    // leaving.
    scope.Done();
    return true;
}

} // namespace dictm
