/*
 * Checks how store failures are routed and reported, and how startup options, settings and address
 * texts behave. A failure carries a code, the code decides which trap on a stack designates it,
 * and the acknowledged trap leaves a message and a last error code that outlive it. Most of this
 * state is static and shared by the whole process, so tests that change options, settings or the
 * environment put them back at the end. Only the last test opens a store; the others work on the
 * error and settings classes directly.
 */
#include "CoreFixture.h"

#include <engine/core/StoreErrors.h>
#include <engine/core/StoreSettings.h>
#include <engine/db/StoreTransaction.h>

#include <cstdlib>

namespace coretest {
namespace {

// Which trap of a stack a failure designates.
struct DesignationCase {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::vector<char> stack; // outermost first: d default, r read fault, c empty collection, o outer, t transaction
    int code;
    int expected; // index into the stack, -1 none
};

class Designation : public ::testing::TestWithParam<DesignationCase> {};

// Builds the traps in stack order, asks each of them about one exception that is never thrown, and
// compares the index of the taker with the expected one.
TEST_P(Designation, TheInnermostTrapOfTheFailuresCategoryTakesIt)
{
    const DesignationCase& c = GetParam();
    StoreTransaction tx(CString(u"t"), 0, kAccessReadWrite); // never begun: only its context is used
    std::vector<std::unique_ptr<StoreErrorTrap>> traps;
    for (char k : c.stack) {
        // A letter other than d, r, c or o gives the transaction's context, so a mistyped stack
        // does not fail by itself.
        const StoreErrorContext* ctx = k == 'd'   ? StoreErrorTrap::g_defaultCategory
                                       : k == 'r' ? StoreRuntime::g_readFaultCategory
                                       : k == 'c' ? StoreErrorContext::EmptyCollection()
                                       : k == 'o' ? StoreRuntime::g_outerContext
                                                  : tx.GetContext();
        traps.push_back(std::make_unique<StoreErrorTrap>(ctx));
    }
    StoreException* e = new StoreException(c.code);
    int got = -1;
    // Runs from outermost to innermost and keeps the last trap that says yes; -1 remains when none
    // does.
    for (std::size_t i = 0; i < traps.size(); ++i)
        if (traps[i]->Designates(*e))
            got = static_cast<int>(i);
    e->Delete();
    EXPECT_EQ(got, c.expected);
}

// In busy_takes_innermost_outer the stack is o, d, o, t: the transaction trap at 3 is passed over
// although it is innermost, and of the outer traps at 0 and 2 the inner one wins, giving 2.
// Special traps win over nearer ordinary ones in the same way: a read fault on d, r, t goes to 1.
// Only when no special trap exists does the failure fall back to the ordinary rule.
INSTANTIATE_TEST_SUITE_P(
    Errors, Designation,
    ::testing::Values(DesignationCase{"ordinary_takes_innermost_default", {'d', 'r', 'd', 'c'}, kErrNotFound, 2},
                      DesignationCase{"ordinary_takes_transaction_context", {'o', 't'}, kErrInvalidKey, 1},
                      DesignationCase{"ordinary_skips_special_traps", {'d', 'o', 'r', 'c'}, kErrIO, 0},
                      DesignationCase{"ordinary_without_trap", {'o', 'r'}, kErrConstraint, -1},
                      DesignationCase{"busy_takes_outer", {'o', 't'}, kErrBusy, 0},
                      DesignationCase{"busy_takes_innermost_outer", {'o', 'd', 'o', 't'}, kErrBusy, 2},
                      DesignationCase{"busy_without_outer_is_ordinary", {'d', 't'}, kErrBusy, 1},
                      DesignationCase{"read_fault_takes_read_trap", {'d', 'r', 't'}, kErrReadFault, 1},
                      DesignationCase{"read_fault_falls_back", {'d', 'c'}, kErrReadFault, 0},
                      DesignationCase{"not_collection_takes_collection_trap", {'c', 'd'}, kErrNotCollection, 0},
                      DesignationCase{"front_end_code_103_is_ordinary", {'o', 't'}, kErrNotFormattable, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one failure from the throw to the text left behind. The operation name comes from the
// scope open at the throw, and the final checks run after exception, trap and scope are gone.
TEST(Errors, TrapTextNamesTheOperationAndTheCode)
{
    {
        engine::OperationScope op("ReadEntry");
        StoreErrorTrap trap(StoreErrorTrap::g_defaultCategory);
        try {
            engine::Throw(kErrNotFound, std::string_view("Class 'Persn' is not defined."));
        } catch (StoreException* e) {
            EXPECT_TRUE(trap.Designates(*e));
            EXPECT_EQ(e->GetOperation(), "ReadEntry");
            // Room for 15 characters and the terminator, which is where the expected text ends.
            TCHAR buf[16];
            EXPECT_TRUE(e->GetErrorMessage(buf, 16));
            EXPECT_EQ(engine::ToUtf8(CString(buf)), "Class 'Persn' i"); // cut to the buffer
            trap.Acknowledge();
            e->Delete();
        }
        EXPECT_TRUE(trap.IsSet());
    }
    // The kept text is the full message, not the shortened copy, with the operation and code
    // added.
    EXPECT_EQ(engine::ToUtf8(StoreErrorTrap::GetMessage()), "Class 'Persn' is not defined. [ReadEntry, code 2]");
    EXPECT_EQ(StoreRuntime::GetLastErrorCode(), kErrNotFound);
    // Without a message the code's standard text is used.
    StoreException* e = new StoreException(kErrReadOnly);
    EXPECT_EQ(engine::ToUtf8(e->GetMessage()), "The store is open read-only.");
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
    e->Delete();
}

// Integer conversions are replaced by the code, with width and length modifiers dropped, so
// "%5d|%ld" gives "7|7". Conversions of other kinds stay as text, since there is no argument for
// them, and a doubled percent sign becomes one.
TEST(Errors, PrintPutsOnlyTheCodeIntoTheFormat)
{
    StoreErrorStream stream;
    stream.SetEcho(false);
    const std::pair<const char*, const char*> cases[] = {
        {"Store failure %d", "Store failure 7"},
        {"%s and %x stay, 100%% sure: %i", "%s and %x stay, 100% sure: 7"},
        {"%5d|%ld", "7|7"},
        {"no code", "no code"},
    };
    for (auto [format, expected] : cases) {
        // Without this the lines of earlier cases would add up and the size check would fail from
        // the second case on.
        stream.Clear();
        StoreErrorTrap::Print(stream, format, 7);
        const auto lines = stream.Lines();
        ASSERT_EQ(lines.size(), 1u);
        // The first 20 characters are the prefix the stream puts before each line; the comparison
        // starts after it.
        EXPECT_EQ(engine::ToUtf8(lines[0]).substr(20), expected) << format;
    }
}

TEST(Errors, TheStreamKeepsTheLastTwoHundredLines)
{
    StoreErrorStream stream;
    stream.SetEcho(false);
    for (int i = 0; i < 250; ++i)
        stream.Print(std::string_view("line " + std::to_string(i)));
    const auto lines = stream.Lines();
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(engine::ToUtf8(lines.front()).substr(20), "line 50");
    EXPECT_EQ(engine::ToUtf8(lines.back()).substr(20), "line 249");
}

// The variable is removed first because the calling environment may have set it. The changed
// answer after setenv shows that it is read again on a later call, not fixed by the first one.
TEST(Startup, ReleaseVersionAndOptions)
{
    EXPECT_EQ(StoreRuntime::GetReleaseNumber(), 5);
    ::unsetenv("STORE_REJECT_RELEASE");
    EXPECT_FALSE(StoreRuntime::IsReleaseRejected());
    ::setenv("STORE_REJECT_RELEASE", "1", 1);
    EXPECT_TRUE(StoreRuntime::IsReleaseRejected());
    ::unsetenv("STORE_REJECT_RELEASE");
    const std::string version = engine::ToUtf8(StoreRuntime::GetVersionText());
    EXPECT_EQ(version, std::string("Store engine 1.0 (SQLite ") + sqlite3_libversion() + ")");
    StoreRuntime::SetStartupOption(0);
    StoreRuntime::EnableStartupOption(1);
    EXPECT_EQ(StoreRuntime::GetStartupOption(), 1);
    StoreRuntime::SetStartupOption(0);
    EXPECT_EQ(StoreRuntime::GetStartupOption(), 0);
}

TEST(Startup, SettingsHaveTheirDefaultsAndBothNamesShareOneVariable)
{
    StoreSettings::ResetDefaults();
    EXPECT_EQ(StoreSettings::g_nDefaultFormatType, 1);
    EXPECT_EQ(StoreSettings::g_nDefaultFormatKind, 0x20);
    EXPECT_EQ(engine::ToUtf8(StoreSettings::g_strDefaultFormatText), "'");
    EXPECT_EQ(StoreSettings::g_nSizeSetting, 768);
    EXPECT_EQ(StoreSettings::g_bSwitchSetting, 0);
    EXPECT_EQ(StoreSettings::g_generalOption, 1);
    // Written through one name and read through the other. The value 4 lies below the lower limit
    // of 32 and is raised to it, while -1 taken as unsigned lies above 0xA0000000 and is lowered
    // to that.
    StoreSettings::g_entryTypeOptionB = 4;
    EXPECT_EQ(StoreSettings::g_nSizeSetting, 4);
    EXPECT_EQ(StoreSettings::GetSizeLimit(), 32u); // kept within its range
    StoreSettings::g_nSizeSetting = -1;            // 0xFFFFFFFF read as bytes
    EXPECT_EQ(StoreSettings::GetSizeLimit(), 0xA0000000u);
    StoreSettings::g_strEntryTypeDefaultText = CString(u'|');
    EXPECT_EQ(engine::ToUtf8(StoreSettings::g_strDefaultFormatText), "|");
    // The settings are static, so the changed values would otherwise reach later tests.
    StoreSettings::ResetDefaults();
}

TEST(Startup, AddressTextsParseBack)
{
    EXPECT_EQ(engine::ToUtf8(StoreRuntime::GetKeyText(engine::MakeKey(2, 0xa3f0))), "#2:0000a3f0");
    StoreRuntime address;
    address.AssignAddress(engine::MakeKey(7, 0x10));
    EXPECT_EQ(engine::ToUtf8(address.GetAddressText()), "7:00000010");
    EXPECT_EQ(address.GetAddressNumber(), 16u);
    // The leading # and surrounding blanks are optional, and the offset may have fewer than eight
    // hex digits. A missing part, a non-digit or a segment number beyond 32 bits, such as
    // 4294967296, gives kNotSet. Only the segment number is compared here.
    const std::pair<const char16_t*, int> cases[] = {
        {u"#2:0000a3f0", 2}, {u"12:00ff0000", 12},     {u" 3:1 ", 3},  {u"2:", kNotSet},          {u":10", kNotSet},
        {u"x:10", kNotSet},  {u"2:0000g000", kNotSet}, {u"", kNotSet}, {u"4294967296:0", kNotSet}};
    for (auto [text, seg] : cases)
        EXPECT_EQ(StoreRuntime::ParseAddressText(CString(text)), seg);
}

} // namespace
} // namespace coretest

namespace coretest {
namespace {

TEST_F(StoreTest, SqliteFailuresReachTheErrorStream)
{
    // The stream is shared, so older lines are removed to make sure that the text found below
    // comes from this failure.
    StoreRuntime::g_errorStream.Clear();
    // SQLite looks up table names while preparing, so the failure comes without a step.
    ExpectStoreError(kErrIO, [&] { db->Prepare("SELECT x FROM nowhere"); });
    const auto lines = StoreRuntime::g_errorStream.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(engine::ToUtf8(lines.back()).find("no such table: nowhere"), std::string::npos)
        << engine::ToUtf8(lines.back());
}

} // namespace
} // namespace coretest
