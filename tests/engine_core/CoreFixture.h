// Small stores for the engine-core tests: a private temporary directory, a store with a few
// classes and segments, and a dump of the address-space tables to compare before and after.
#pragma once

#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/heap/Heap.h>
#include <engine/heap/Invariants.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace coretest {

// A directory under $TMPDIR removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Type ids of the fixture's classes.
inline constexpr std::uint32_t kPoint = 64;  // 12 bytes
inline constexpr std::uint32_t kRecord = 65; // 24 bytes
inline constexpr std::uint32_t kBig = 66;    // 1000 bytes

// Adds the fixture classes to a store's type table and makes segments "One" and "Two".
void AddFixtureTypes(engine::Db& db);

// Every row of the address-space tables, as text (to compare a store before and after).
std::string DumpAddressSpace(engine::Db& db);

// The bytes of a page as the heap reads them: its row, decoded when it is a coded row (empty when
// the row is missing or damaged). A test that edits a page writes the edited bytes back raw, a
// form every store reads.
std::vector<unsigned char> PageBytes(engine::Db& db, std::uint32_t seg, std::uint32_t pageno);

// Invariants hold; the broken ones are the failure message.
::testing::AssertionResult Consistent(engine::Db& db);

// Runs the code and expects a StoreException with the code; returns its message.
template <class F>
std::string ExpectStoreError(int code, F&& body)
{
    try {
        body();
    } catch (StoreException* e) {
        const int got = e->GetCode();
        const std::string message = engine::ToUtf8(e->GetMessage());
        e->Delete();
        EXPECT_EQ(got, code) << message;
        return message;
    }
    ADD_FAILURE() << "no StoreException, expected code " << code;
    return {};
}

// Each test gets a fresh store in a private directory, on page size 512 so that blocks span
// pages, with the error stream kept in memory.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    engine::Heap& H() { return engine::Heap::Of(*db); }

    TempDir dir;
    std::unique_ptr<engine::Db> db;
    std::uint32_t one = 0, two = 0;
};

} // namespace coretest
