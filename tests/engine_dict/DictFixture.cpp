/*
 * Gives each dictionary test a new in-memory store holding a small schema, and the means to
 * compare the store before and after an operation. Table contents are turned into text by running
 * a list of ordered queries, so two states can be compared as strings. The all-or-nothing check
 * first counts an operation's writes inside a transaction that is rolled back, then repeats the
 * operation with a failure at each write in turn. The fault injection is shared by the whole
 * process and has to be disarmed after each use.
 */
#include "DictFixture.h"

#include <engine/core/StoreTypes.h>
#include <engine/db/StoreTransaction.h>
#include <engine/heap/Invariants.h>

CString T(const char* s)
{
    return engine::FromUtf8(s);
}
std::string U8(const CString& s)
{
    return engine::ToUtf8(s);
}

std::vector<std::string> Texts(const CStringList& l)
{
    std::vector<std::string> out;
    // GetNext returns the text at pos and moves pos on, so the loop needs no step of its own.
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;)
        out.push_back(U8(l.GetNext(pos)));
    return out;
}

List::List(const std::vector<std::string>& texts)
{
    for (const std::string& t : texts)
        AddTail(T(t.c_str()));
}

// Person names Company before it is declared, so the writer has to accept forward references.
// Tests rely on the member order and count here: seven in Person, one more in Employee, two in
// Company.
const char* const DictTest::kSchema = R"(
compound Pair { int16 a; int16 b; } values 1 one, 2 two
class Person home 1 { text name marked; int32 age; Pair p; Company* employer; Person* mentor;
                      set<Person> friends; int32 v[3]; }
class Employee : Person home 1 { float64 salary index 1 required label 'Pay'; }
class Company home 1 { text name marked; set<Person> staff secondary; }
alias Staff = Employee;
link employment Person.employer <-> Company.staff;
link friends Person.friends secondary;
)";

// The workspace is set before any type is declared, so that the schema lands in the new store.
void DictTest::SetUp()
{
    engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
    StoreDictionary d;
    d.DeclareTypes(T(kSchema));
}

// Disarming comes first, so a fault left armed by a test that ended early cannot reach the next
// one.
void DictTest::TearDown()
{
    engine::FaultInjection::Disarm();
    engine::Db::SetMemoryWorkspace(nullptr);
}

// Every query is ordered, so equal contents give equal text. A table or column not selected here
// can change without a comparison noticing.
std::string DictTest::Dump()
{
    static const char* const kQueries[] = {
        "SELECT id, name, kind, size, base_id, home_seg, format, alias_of, text_form, decl FROM type ORDER BY id",
        "SELECT type_id, ord, name, type_text, off, size, flags, index_no, required, label FROM member ORDER BY "
        "type_id, ord",
        "SELECT id, name, kind, class1, member1, detail1, class2, member2, detail2, secondary FROM link ORDER BY id",
        "SELECT type_id, id, text FROM field_value ORDER BY type_id, id",
        "SELECT name, form, value_key, type_name FROM root ORDER BY name",
        "SELECT name, target, ord FROM name_link ORDER BY name, target",
        "SELECT item, kind, zoom, origin FROM witem ORDER BY item",
        "SELECT item, name, ord, origin, flags FROM welem ORDER BY item, name",
        "SELECT item, lower, upper FROM wparent ORDER BY item, lower",
        "SELECT item, key, name, x, y, ord FROM wpos ORDER BY item, key, name",
        "SELECT item, key, name, cx, cy FROM wsize ORDER BY item, key, name",
        "SELECT item, sel, node, entries FROM wmark ORDER BY item, sel, node",
        "SELECT item, name, kind, from_name, to_name, ord FROM wlink ORDER BY item, ord",
        "SELECT item, name, from_name, to_name FROM whidden ORDER BY item, name, from_name, to_name",
        "SELECT item, name, from_name, to_name, ord FROM wpick ORDER BY item, ord",
        "SELECT item, family, key, name, from_name, to_name, x0, y3 FROM wroute ORDER BY item, family, key, name",
        "SELECT name, kind, class, flags, text_form, cond FROM definition ORDER BY name",
        "SELECT definition, ord, path, flags FROM def_entry ORDER BY definition, ord",
        "SELECT owner, node, name, kind, value FROM attribute ORDER BY owner, node, name",
        "SELECT name, spec FROM icon_spec ORDER BY name",
        "SELECT source, type FROM source_type ORDER BY source",
        "SELECT class, name FROM setting_memory ORDER BY class",
    };
    return DumpRows(kQueries);
}

std::string DictTest::DumpRows(std::span<const char* const> queries)
{
    std::string out;
    for (const char* q : queries) {
        engine::Statement s = Db().Prepare(q);
        const int n = sqlite3_column_count(s.Handle());
        while (s.Step()) {
            // NULL is spelled out to keep it apart from an empty text: the first gives "NULL|",
            // the second just "|".
            for (int c = 0; c < n; ++c)
                out += (s.IsNull(c) ? std::string("NULL") : s.Text(c)) + "|";
            out += "\n";
        }
        out += "--\n";
    }
    return out;
}

// Counting starts after Begin, so the transaction's own start is left out. The transaction is
// never committed; leaving the block undoes what op wrote.
int DictTest::CountWrites(const std::function<void()>& op)
{
    int n = 0;
    {
        StoreTransaction tx(T("count"), 0, kAccessReadWrite);
        tx.Begin();
        engine::FaultInjection::StartCounting();
        op();
        n = engine::FaultInjection::WritesSeen(); // before the rollback's own bookkeeping
        engine::FaultInjection::Disarm();
    }
    return n;
}

// For an op with 3 writes, op runs five times: once to count, three times with write 1, 2 or 3
// failing, and once undisturbed. It must therefore make the same writes on every run.
void DictTest::ExpectAllOrNothing(const char* what, const std::function<void()>& op,
                                  const std::function<std::string()>& dump)
{
    const std::string before = dump();
    const int writes = CountWrites(op);
    ASSERT_EQ(dump(), before) << what;
    ASSERT_GT(writes, 0) << what;
    for (int n = 1; n <= writes; ++n) {
        engine::FaultInjection::Arm(n, SQLITE_IOERR);
        const int code = CodeOf(op);
        const bool fired = engine::FaultInjection::Fired();
        engine::FaultInjection::Disarm();
        // If the fault never fired, op made fewer writes than counted and the checks below would
        // prove nothing.
        ASSERT_TRUE(fired) << what << ", write " << n;
        EXPECT_EQ(code, kErrIO) << what << ", write " << n;
        EXPECT_EQ(dump(), before) << what << ", write " << n;
        std::vector<std::string> problems;
        EXPECT_TRUE(engine::CheckInvariants(Db(), &problems))
            << what << ", write " << n << ": " << (problems.empty() ? "" : problems[0]);
    }
    op();
    EXPECT_NE(dump(), before) << what << " writes when nothing fails";
}

void DictTest::AddEntry(const char* name, long long key, const char* type)
{
    Db().Run("INSERT INTO root (name, form, value_key, type_name) VALUES (?, 1, ?, ?)", name, key, type);
}
