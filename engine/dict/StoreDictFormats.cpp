// StoreDictionary: member formats and labels. Stored ones are the member rows' own; pending ones
// are session records of the object's item (normally the scratch item) until the front end
// stores them through the connection.
#include <engine/dict/StoreDictionary.h>

#include <engine/core/StoreErrors.h>
#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictOps.h>
#include <engine/vocabulary.h>

using namespace dicto;
using dictdb::Stmt;
using Row = StoreQbeRow;
using V = StoreQbeValue;

namespace {

// Each number names one browse: RunQbe takes it to run the query and m_cursors.Drop takes it to
// forget it. A setter must drop the number its reader passes, as SetPendingLabel and
// GetMemberLabel do with 211.
constexpr int kOpGetMemberLabel = 211;
constexpr int kOpGetPendingFormat = 212;
constexpr int kOpGetMemberFormat = 213;

// Formats and labels share the table wpending and are told apart by this value in its kind column.
constexpr long long kPendingFormat = 1;
constexpr long long kPendingLabel = 2;

// An item answers with its pending records when it is the scratch item or holds any.
bool AnswersPending(const std::string& item)
{
    // The kind is not looked at, so an item whose pending records are all formats also answers its
    // labels from wpending, with no rows. The scratch item never falls back to the stored labels,
    // even when it has no records.
    return item == kScratchItem || dictdb::Exists("SELECT 1 FROM wpending WHERE item = ?", item);
}

// Refuses a class or member the dictionary does not have.
void CheckMember(const std::string& cls, const std::string& member)
{
    if (!dictm::FindMember(dictm::Unalias(cls), member))
        engine::Throw(kErrNotFound, "Class '" + cls + "' has no member '" + member + "'.");
}

// The members of one class (given) or of every class (open), with the columns asked for.
template <class Make>
std::vector<Row> MemberRows(const std::optional<StoreQbeValue>& cls, Make make)
{
    // With a given class the first column repeats the name as the caller wrote it, not the
    // unaliased name used for the lookup, so the row still agrees with the value asked for.
    std::vector<Row> rows;
    if (cls) {
        for (const dictm::MemberRow& m : dictm::MembersOf(dictm::Unalias(cls->text)))
            make(cls->text, m, rows);
        return rows;
    }
    for (const dictm::TypeRow& t : dictm::AllClasses())
        for (const dictm::MemberRow& m : dictm::OwnMembers(t.name))
            make(t.name, m, rows);
    return rows;
}

} // namespace

BOOL StoreDictionary::GetMemberLabel(CString& cls, CString& member, CString& label)
{
    StoreQbeArgs a;
    a.Text(cls).Text(member).Text(label);
    return RunQbe(kOpGetMemberLabel, a, [this](const StoreQbeFilters& f) {
        std::vector<Row> rows;
        if (AnswersPending(m_item)) {
            Stmt s("SELECT class, member, coalesce(text, '') FROM wpending WHERE item = ? AND kind = ? ORDER BY class, "
                   "member");
            s.Args(m_item, kPendingLabel);
            while (s.Row())
                rows.push_back({V::T(s.Text(0)), V::T(s.Text(1)), V::T(s.Text(2))});
            return rows;
        }
        return MemberRows(f[0], [](const std::string& c, const dictm::MemberRow& m, std::vector<Row>& out) {
            if (!m.label.empty())
                out.push_back({V::T(c), V::T(m.name), V::T(m.label)});
        });
    });
}

BOOL StoreDictionary::GetPendingFormat(const CString& key, CString& cls, CString& member, int& mask, CString& text)
{
    StoreQbeArgs a;
    a.GivenText(key).Text(cls).Text(member).Int(mask).Text(text);
    return RunQbe(kOpGetPendingFormat, a, [this](const StoreQbeFilters&) {
        std::vector<Row> rows;
        Stmt s("SELECT fkey, class, member, coalesce(mask, 0), coalesce(text, '') FROM wpending WHERE item = ? AND "
               "kind = ?"
               " ORDER BY fkey, class, member");
        s.Args(m_item, kPendingFormat);
        while (s.Row())
            rows.push_back({V::T(s.Text(0)), V::T(s.Text(1)), V::T(s.Text(2)), V::N(s.Int(3)), V::T(s.Text(4))});
        return rows;
    });
}

BOOL StoreDictionary::GetMemberFormat(CString& cls, CString& member, int& mask, CString& text)
{
    StoreQbeArgs a;
    a.Text(cls).Text(member).Int(mask).Text(text);
    return RunQbe(kOpGetMemberFormat, a, [](const StoreQbeFilters& f) {
        // the member rows do not carry the format: read it per declaring class and order
        auto formatOf = [](const dictm::MemberRow& m) -> std::optional<std::pair<long long, std::string>> {
            // A format is found by the member's owner plus its ord. When the class being listed is
            // not the owner, its own id would select another row or none; the result still shows
            // the listed class.
            const int typeId = StoreDictionary::GetTypeId(F(m.owner));
            // A NULL fmt_mask means no format and yields no row; a mask of 0 is a format and is
            // returned.
            Stmt s("SELECT fmt_mask, coalesce(fmt_text, '') FROM member WHERE type_id = ? AND ord = ? AND fmt_mask IS "
                   "NOT NULL");
            s.Args(static_cast<long long>(typeId), m.ord);
            if (!s.Row())
                return std::nullopt;
            return std::make_pair(s.Int(0), s.Text(1));
        };
        return MemberRows(f[0], [&](const std::string& c, const dictm::MemberRow& m, std::vector<Row>& out) {
            if (auto fmt = formatOf(m))
                out.push_back({V::T(c), V::T(m.name), V::N(fmt->first), V::T(fmt->second)});
        });
    });
}

void StoreDictionary::SetPendingFormat(const CString& key, const CString& cls, const CString& member, int mask,
                                       const CString& text)
{
    const std::string k = U(key), c = U(cls), m = U(member);
    CheckLength(k);
    // CheckMember throws before the scope opens, so an unknown member leaves wpending and the open
    // browse as they were.
    CheckMember(c, m);
    dictdb::WorkspaceScope scope;
    dictdb::Exec(
        "INSERT OR REPLACE INTO wpending (item, kind, fkey, class, member, mask, text) VALUES (?, ?, ?, ?, ?, ?, ?)",
        m_item, kPendingFormat, k, c, m, static_cast<long long>(mask), U(text));
    scope.Done();
    // Dropped after the write so that the next GetPendingFormat reads the table again instead of
    // going on with rows fetched before it.
    m_cursors.Drop(kOpGetPendingFormat);
}

void StoreDictionary::SetPendingLabel(const CString& cls, const CString& member, const CString& label)
{
    const std::string c = U(cls), m = U(member), l = U(label);
    CheckMember(c, m);
    CheckLength(l);
    dictdb::WorkspaceScope scope;
    // A label has no key and no mask. The key is written as an empty text because SQL treats NULLs
    // in a unique key as distinct, which would stop OR REPLACE from finding the earlier label.
    dictdb::Exec("INSERT OR REPLACE INTO wpending (item, kind, fkey, class, member, mask, text) VALUES (?, ?, '', ?, "
                 "?, NULL, ?)",
                 m_item, kPendingLabel, c, m, l);
    scope.Done();
    m_cursors.Drop(kOpGetMemberLabel);
}

void StoreDictionary::FillDefinitionByPairE(CString&, CString&)
{
    dictdb::WorkspaceScope scope;
    // Neither argument is read: the call discards every pending format of the item and leaves its
    // labels, which FillDefinitionByPairD clears in the same way.
    dictdb::Exec("DELETE FROM wpending WHERE item = ? AND kind = ?", m_item, kPendingFormat);
    scope.Done();
    m_cursors.Drop(kOpGetPendingFormat);
}

void StoreDictionary::FillDefinitionByPairD(CString&, CString&)
{
    dictdb::WorkspaceScope scope;
    dictdb::Exec("DELETE FROM wpending WHERE item = ? AND kind = ?", m_item, kPendingLabel);
    scope.Done();
    m_cursors.Drop(kOpGetMemberLabel);
}
