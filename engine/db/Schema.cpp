#include <engine/db/Schema.h>

#include <engine/db/Db.h>

#include <ctime>

namespace engine {

namespace {

// The store file. Every statement is constant text.
constexpr const char kStoreSchema[] = R"SQL(
CREATE TABLE meta      (key TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE segment   (seg INTEGER PRIMARY KEY, name TEXT NOT NULL, hwm INTEGER NOT NULL DEFAULT 0);
CREATE TABLE page      (seg INTEGER, pageno INTEGER, first_block INTEGER NOT NULL, bytes BLOB NOT NULL,
                        PRIMARY KEY (seg, pageno)) WITHOUT ROWID;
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
CREATE TEMP TABLE IF NOT EXISTS wsize  (item TEXT, key TEXT, name TEXT, cx INTEGER, cy INTEGER, PRIMARY KEY (item, key, name));
CREATE TEMP TABLE IF NOT EXISTS wlayout(item TEXT PRIMARY KEY, key TEXT);
CREATE TEMP TABLE IF NOT EXISTS wpos_unit (item TEXT, key TEXT, name TEXT, x INTEGER, y INTEGER, seq INTEGER, PRIMARY KEY (item, key, name));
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
                        flags INTEGER DEFAULT 0, text_form INTEGER DEFAULT 0, cond TEXT) WITHOUT ROWID;
CREATE TEMP TABLE IF NOT EXISTS tdef_entry(definition TEXT, ord INTEGER, path TEXT NOT NULL, flags INTEGER DEFAULT 0,
                        PRIMARY KEY (definition, ord)) WITHOUT ROWID;
CREATE TEMP TABLE IF NOT EXISTS tdef_node(definition TEXT, id INTEGER, parent INTEGER, ord INTEGER, type_word TEXT, name TEXT,
                        path TEXT, op TEXT, value TEXT, cond TEXT, PRIMARY KEY (definition, id)) WITHOUT ROWID;
)SQL";

}  // namespace

const std::vector<BuiltinType>& BuiltinTypes() {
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

const std::vector<const char*>& StoreTableNames() {
  static const std::vector<const char*> names = {
      "meta", "segment", "page", "free_block", "type_usage", "type", "member", "field_value", "link",
      "item", "root", "name_link", "definition", "def_entry", "def_node", "attribute", "icon_spec",
      "named_block", "setting_memory", "source_type", "member_selection", "range_selection",
      "odiagram", "odiagram_node", "odiagram_link"};
  return names;
}

void CreateStoreSchema(Db& db, unsigned pageSize, const std::string& generator) {
  WriteScope scope(db);
  db.ExecScript(kStoreSchema);
  char created[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(created, sizeof created, "%Y-%m-%d %H:%M:%S", &tm);
  db.Run("INSERT INTO meta(key, value) VALUES ('page_size', ?)", static_cast<std::int64_t>(pageSize));
  db.Run("INSERT INTO meta(key, value) VALUES ('created', ?)", std::string_view(created));
  db.Run("INSERT INTO meta(key, value) VALUES ('generator', ?)", generator);
  db.Run("INSERT INTO meta(key, value) VALUES ('schema_release', ?)", static_cast<std::int64_t>(kUserVersion));
  for (const BuiltinType& t : BuiltinTypes())
    db.Run("INSERT INTO type(id, name, kind, size) VALUES (?, ?, ?, ?)", static_cast<std::int64_t>(t.id),
           std::string_view(t.name), t.kind, t.size);
  // The identity pragmas take constant values; they are the file's marks of a store.
  db.ExecScript("PRAGMA application_id = 1398034258; PRAGMA user_version = 1;");
  scope.Commit();
}

void CreateWorkspaceSchema(Db& db) { db.ExecScript(kWorkspaceSchema); }

}  // namespace engine
