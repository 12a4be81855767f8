// StoreDictionary: object-diagram contents (node records, tree and cross links, the zoom).
// Records are upserted: writing one twice keeps one, at the place of its first writing.
#include <engine/dict/StoreDictionary.h>

#include <engine/core/StoreErrors.h>
#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictOps.h>

#include <algorithm>

using namespace dicto;
using dictdb::Stmt;
using Row = StoreQbeRow;
using V = StoreQbeValue;

namespace {

// Keeps object diagrams in three tables: odiagram for the name and zoom, odiagram_node for nodes,
// and odiagram_link for tree and cross links, told apart by kind. Each writer checks its texts,
// opens a WriteScope, makes sure the diagram row exists and then inserts or updates. The Next
// methods pass the caller's arguments to RunQbe with a loader that reads the stored rows by ord.
// The columns of a loader must stand in the same order as those arguments.
constexpr int kOpNextDiagramNode = 221;
constexpr int kOpNextDiagramTreeLink = 222;
constexpr int kOpNextDiagramCrossLink = 223;

constexpr long long kTreeLink = 1;
constexpr long long kCrossLink = 2;

// An empty name or one with control characters ends in kErrConstraint here, while a name over 255
// bytes is refused inside Storable with kErrTooLarge.
void RequireDiagramName(const std::string& d)
{
    if (!Storable(d))
        engine::Throw(kErrConstraint, "'" + d + "' is not a valid object-diagram name.");
}

void EnsureDiagram(const std::string& d)
{
    // OR IGNORE leaves an existing row and its zoom alone. A new row starts with a NULL zoom,
    // which GetDiagramZoom reports as not set.
    dictdb::Exec("INSERT OR IGNORE INTO odiagram (name, zoom) VALUES (?, NULL)", d);
}

// The next write order over every record of every diagram, so enumerations give write order.
long long NextOrd()
{
    // Nodes and links share one sequence: with 4 as the highest node ord and 6 as the highest link
    // ord, the next is 7.
    return std::max(dictdb::IntOr(0, "SELECT max(ord) FROM odiagram_node"),
                    dictdb::IntOr(0, "SELECT max(ord) FROM odiagram_link")) +
           1;
}

// v must hold seven texts: the diagram, then key, name and label of the first end, then the same
// for the second.
void WriteLink(long long kind, const std::vector<std::string>& v)
{
    RequireDiagramName(v[0]);
    // Only the length matters for these, so empty keys, names and labels are accepted.
    for (std::size_t i = 1; i < v.size(); ++i)
        CheckLength(v[i]);
    dictdb::WriteScope scope;
    EnsureDiagram(v[0]);
    // An ignored insert uses up no ord, because NextOrd works from the stored rows and keeps no
    // counter.
    dictdb::Exec("INSERT OR IGNORE INTO odiagram_link (diagram, kind, key1, name1, label1, key2, name2, label2, ord)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 v[0], kind, v[1], v[2], v[3], v[4], v[5], v[6], NextOrd());
    scope.Done();
}

std::vector<Row> LinkRows(long long kind)
{
    std::vector<Row> rows;
    Stmt s("SELECT diagram, key1, name1, label1, key2, name2, label2 FROM odiagram_link WHERE kind = ? ORDER BY ord");
    s.Args(kind);
    while (s.Row()) {
        Row r;
        // The columns follow the argument order of the two link enumerators: diagram first, then
        // the two ends.
        for (int c = 0; c < 7; ++c)
            r.push_back(V::T(s.Text(c)));
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace

void StoreDictionary::RecordDiagramObject(CString& diagram, CString& node, CString& key)
{
    const std::string d = U(diagram), n = U(node), k = U(key);
    // The checks come before the scope, so a refused name or key leaves no empty diagram row
    // behind.
    RequireDiagramName(d);
    CheckLength(n);
    CheckLength(k);
    dictdb::WriteScope scope;
    EnsureDiagram(d);
    dictdb::Exec("INSERT OR IGNORE INTO odiagram_node (diagram, node, key, ord) VALUES (?, ?, ?, ?)", d, n, k,
                 NextOrd());
    scope.Done();
}

void StoreDictionary::WriteDiagramTreeLink(CString& d, CString& key1, CString& name1, CString& label1, CString& key2,
                                           CString& name2, CString& label2)
{
    WriteLink(kTreeLink, {U(d), U(key1), U(name1), U(label1), U(key2), U(name2), U(label2)});
}

void StoreDictionary::WriteDiagramCrossLink(CString& d, CString& key1, CString& name1, CString& label1, CString& key2,
                                            CString& name2, CString& label2)
{
    WriteLink(kCrossLink, {U(d), U(key1), U(name1), U(label1), U(key2), U(name2), U(label2)});
}

BOOL StoreDictionary::NextDiagramNode(CString& diagram, CString& node, CString& key)
{
    StoreQbeArgs a;
    a.Text(diagram).Text(node).Text(key);
    return RunQbe(kOpNextDiagramNode, a, [](const StoreQbeFilters&) {
        std::vector<Row> rows;
        Stmt s("SELECT diagram, node, key FROM odiagram_node ORDER BY ord");
        while (s.Row())
            rows.push_back({V::T(s.Text(0)), V::T(s.Text(1)), V::T(s.Text(2))});
        return rows;
    });
}

BOOL StoreDictionary::NextDiagramTreeLink(CString& d, CString& key1, CString& name1, CString& label1, CString& key2,
                                          CString& name2, CString& label2)
{
    StoreQbeArgs a;
    a.Text(d).Text(key1).Text(name1).Text(label1).Text(key2).Text(name2).Text(label2);
    return RunQbe(kOpNextDiagramTreeLink, a, [](const StoreQbeFilters&) { return LinkRows(kTreeLink); });
}

BOOL StoreDictionary::NextDiagramCrossLink(CString& d, CString& key1, CString& name1, CString& label1, CString& key2,
                                           CString& name2, CString& label2)
{
    StoreQbeArgs a;
    a.Text(d).Text(key1).Text(name1).Text(label1).Text(key2).Text(name2).Text(label2);
    return RunQbe(kOpNextDiagramCrossLink, a, [](const StoreQbeFilters&) { return LinkRows(kCrossLink); });
}

BOOL StoreDictionary::GetDiagramZoom(const CString& diagram, int& zoom)
{
    // An unknown diagram and one without a zoom both return FALSE, and the caller's zoom is left
    // untouched.
    Stmt s("SELECT zoom FROM odiagram WHERE name = ? AND zoom IS NOT NULL");
    s.Args(U(diagram));
    if (!s.Row())
        return FALSE;
    zoom = static_cast<int>(s.Int(0));
    return TRUE;
}

void StoreDictionary::SetDiagramZoom(const CString& diagram, int zoom)
{
    const std::string d = U(diagram);
    RequireDiagramName(d);
    // Zero and negative values are refused before anything is written; there is no upper limit
    // here.
    if (zoom <= 0)
        engine::Throw(kErrConstraint, "A zoom of " + std::to_string(zoom) + " percent is out of range.");
    dictdb::WriteScope scope;
    // Setting a zoom creates the diagram when it has no row yet, since the UPDATE alone would then
    // change nothing.
    EnsureDiagram(d);
    dictdb::Exec("UPDATE odiagram SET zoom = ? WHERE name = ?", static_cast<long long>(zoom), d);
    scope.Done();
}
