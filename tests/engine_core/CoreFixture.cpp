/*
 * Builds and takes down the small stores the tests run on, and turns their contents into values
 * that compare easily. SetUp creates a store file inside the fixture's own TempDir, adds three
 * types and two segments, and TearDown closes the store while the directory still exists. The dump
 * and page readers only query, so a test can call them before and after an operation.
 */
#include "CoreFixture.h"

#include <engine/heap/PageCodec.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace coretest {

TempDir::TempDir()
{
    // mkdtemp writes the final name over the six X's, so it needs a writable, null-terminated copy
    // of the template.
    std::string tmpl = (std::filesystem::temp_directory_path() / "engine-core-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = buf.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Entries without owner permissions could block the listing or the removal, so these are
    // restored first.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
    for (auto& e : std::filesystem::recursive_directory_iterator(m_path, ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_path, ec);
}

void AddFixtureTypes(engine::Db& db)
{
    engine::WriteScope ws(db);
    db.Run("INSERT INTO type(id, name, kind, size) VALUES (?, ?, 3, ?)", kPoint, "Point", 12);
    db.Run("INSERT INTO type(id, name, kind, size) VALUES (?, ?, 3, ?)", kRecord, "Record", 24);
    db.Run("INSERT INTO type(id, name, kind, size) VALUES (?, ?, 3, ?)", kBig, "Big", 1000);
    ws.Commit();
}

std::string DumpAddressSpace(engine::Db& db)
{
    std::ostringstream out;
    // The fixed row order makes two dumps of equal tables equal as text. The page checksum is not
    // selected, so a change to it alone does not show.
    const char* queries[] = {
        "SELECT seg, name, hwm FROM segment ORDER BY seg",
        "SELECT seg, pageno, first_block, hex(bytes) FROM page ORDER BY seg, pageno",
        "SELECT seg, off, size FROM free_block ORDER BY seg, off",
        "SELECT seg, type_id, singles, arrays, slots, unnamed_bytes FROM type_usage ORDER BY seg, type_id",
    };
    for (const char* q : queries) {
        engine::Statement s = db.Prepare(q);
        const int cols = sqlite3_column_count(s.Handle());
        while (s.Step()) {
            for (int c = 0; c < cols; ++c)
                out << s.Text(c) << '|';
            out << '\n';
        }
        out << "--\n";
    }
    return out.str();
}

::testing::AssertionResult Consistent(engine::Db& db)
{
    std::vector<std::string> problems;
    if (engine::CheckInvariants(db, &problems))
        return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    for (auto& p : problems)
        r << p << "\n";
    return r;
}

std::vector<unsigned char> PageBytes(engine::Db& db, std::uint32_t seg, std::uint32_t pageno)
{
    engine::Statement s = db.Query("SELECT bytes FROM page WHERE seg = ? AND pageno = ?", seg, pageno);
    if (!s.Step())
        return {};
    std::vector<unsigned char> page(db.PageSize());
    const unsigned char* bytes = engine::PageRowBytes(s.Blob(0), static_cast<std::size_t>(s.Bytes(0)), db.CodedPages(),
                                                      page.data(), page.size());
    if (!bytes)
        return {};
    // Copied while the statement is still open, since the pointer may lead into its row rather
    // than into the local buffer.
    return std::vector<unsigned char>(bytes, bytes + page.size());
}

void StoreTest::SetUp()
{
    StoreRuntime::g_errorStream.SetEcho(false);
    engine::CreateOptions options;
    options.pageSize = 512;
    db = engine::Db::Create(dir.File("t.store"), options);
    AddFixtureTypes(*db);
    // In a fresh store these become segments 1 and 2, numbers that some tests rely on.
    one = H().CreateSegment("One");
    two = H().CreateSegment("Two");
}

void StoreTest::TearDown()
{
    // Disarmed before the store closes, so that a fault left armed by a test cannot strike during
    // the close.
    engine::FaultInjection::Disarm();
    db.reset();
}

} // namespace coretest
