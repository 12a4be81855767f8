/*
 * Checks how a transaction bracket ends: it runs a body against the store, then commits, rolls
 * back, tries again, or gives up with one line on the error stream. The bracket tests compare the
 * returned status with what the store holds afterwards, how often the body ran and how many lines
 * the stream has. The connection, the error stream, the first timeout and the injected fault are
 * global state, so the fixture sets or resets them around its tests. The last two tests cover the
 * access scopes for reading and an address built in memory the caller owns.
 */
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/db/Db.h>
#include <engine/demo/StoreFixtures.h>
#include <tests/fixtures/FixtureStores.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>

namespace {

CString T(const char* s)
{
    return engine::FromUtf8(s);
}

// The give-up test expects this text on the error stream with 7 in place of %d.
const char kReport[] = "test bracket gave up (code %d)";

// A private copy of the tiny store, open through the system's connection as g_session.
class TransactionScopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unset and an empty TMPDIR both fall back to /tmp; with TMPDIR=/var/tmp the template
        // becomes /var/tmp/store-test-XXXXXX.
        const char* base = std::getenv("TMPDIR");
        m_dir = std::string(base && *base ? base : "/tmp") + "/store-test-XXXXXX";
        // mkdtemp replaces the X's inside m_dir itself, so the path of the store can only be built
        // after this call.
        ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
        m_path = m_dir + "/tiny.store";
        std::filesystem::copy_file(FixtureStores::Get().Tiny(), m_path);
        const CString storePath;
        g_session = new CStoreConnection(engine::FromUtf8(m_path), 3, &storePath);
        // Lines left by earlier work would upset the tests, which count from an empty stream.
        StoreRuntime::g_errorStream.Clear();
    }
    void TearDown() override
    {
        // A fault that is still armed could otherwise strike while the connection closes, or in
        // the next test.
        engine::FaultInjection::Disarm();
        StoreRuntime::SetFirstTimeout(5000);
        delete g_session;
        // delete does not null a pointer, so this holds only if destroying the connection clears
        // the global.
        EXPECT_EQ(g_session, nullptr);
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the tear-down. The
        // connection is gone by now, so it no longer uses the files.
        std::filesystem::remove_all(m_dir, ec);
    }
    static void WriteBlock() { g_session->StoreNamedBlock(StoreBlock{1, 2, 3}, T("probe"), T("Item"), T("n")); }
    static bool BlockWritten() { return g_session->IsDefined(T("probe")); }
    static size_t StreamLines() { return StoreRuntime::g_errorStream.Lines().size(); }

    std::string m_dir;
    std::string m_path;
};

// How a body ends, and what the bracket makes of it: each runs the body once and never writes
// to the error stream.
TEST_F(TransactionScopeTest, BodyOutcomesEndTheBracketWithoutRetry)
{
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the endings reach the
        // store through g_session.
        void (*end)();
        TransactionScope::Status status;
        bool committed;
    };
    const Case cases[] = {
        {"runs to its end", [] {}, TransactionScope::Committed, true},
        {"aborts the transaction", [] { StoreTransaction::AbortCurrent(); }, TransactionScope::Ended, false},
        {"fails on the transaction's context", [] { g_session->LocateObject(StoreKey(0xDEAD)); },
         TransactionScope::Failed, false},
        {"fails after aborting",
         [] {
             // The write after the abort has no transaction to go into and raises an error, which
             // turns Ended into Failed.
             StoreTransaction::AbortCurrent();
             WriteBlock();
         },
         TransactionScope::Failed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case commits the block; left in place, it would make the later cases look
        // committed.
        if (BlockWritten())
            g_session->DeleteNamedBlock(T("probe"));
        int runs = 0;
        TransactionScope scope(u"TestBody", kAccessReadWrite, kReport);
        EXPECT_EQ(scope.Run([&](StoreTransaction&) {
            ++runs;
            WriteBlock();
            c.end();
        }),
                  c.status);
        EXPECT_EQ(runs, 1);
        // Attempts count from 0: a single run leaves 0, and one retry leaves 1.
        EXPECT_EQ(scope.GetAttempt(), 0);
        EXPECT_EQ(scope.Succeeded(), c.committed);
        EXPECT_EQ(BlockWritten(), c.committed);
        EXPECT_EQ(StreamLines(), 0u);
    }
}

TEST_F(TransactionScopeTest, RetryableFailureRunsTheBodyAgainAndCommits)
{
    engine::FaultInjection::Arm(2, SQLITE_BUSY);
    int runs = 0;
    int partial = 0; // what the body left in the caller's variable before the failure
    TransactionScope scope(u"TestRetry", kAccessReadWrite, kReport);
    EXPECT_EQ(scope.Run([&](StoreTransaction&) {
        ++runs;
        // A rollback undoes writes to the store but not captured variables, so a body that may run
        // twice has to reset its results at the start.
        partial = 0;
        WriteBlock();
        partial = 1;
        g_session->StoreNamedBlock(StoreBlock{4}, T("second"), T("Item"), T("n"));
        partial = 2;
    }),
              TransactionScope::Committed);
    EXPECT_TRUE(engine::FaultInjection::Fired());
    // Attempt 0 got as far as the body before the fault ended it, and attempt 1 ran it in full,
    // hence two runs.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(partial, 2);
    EXPECT_EQ(scope.GetAttempt(), 1);
    EXPECT_TRUE(BlockWritten());
    EXPECT_TRUE(g_session->IsDefined(T("second")));
    EXPECT_EQ(StreamLines(), 0u);
}

TEST_F(TransactionScopeTest, BusyStoreWithNoRetryLeftWritesOneLineAndReportsIt)
{
    // A short first timeout keeps the waits on the held lock brief; TearDown restores 5000.
    StoreRuntime::SetFirstTimeout(20);
    StoreFixtures::StoreLockHolder lock(m_path);
    ASSERT_TRUE(lock.IsLocked());
    int runs = 0;
    TransactionScope scope(u"TestGiveUp", kAccessReadWrite, kReport);
    EXPECT_EQ(scope.Run([&](StoreTransaction&) { ++runs; }), TransactionScope::GaveUp);
    EXPECT_FALSE(scope.Succeeded());
    EXPECT_EQ(runs, 0); // Begin itself waits on the lock
    // A value of 2 means at least three tries, counted from 0, before the bracket gave up.
    EXPECT_GE(scope.GetAttempt(), 2);
    EXPECT_EQ(scope.GetReportedCode(), kErrBusy);
    const auto lines = StoreRuntime::g_errorStream.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(engine::ToUtf8(lines[0]).find("test bracket gave up (code 7)"), std::string::npos);
    // The lock is released first so that the lookup below does not compete with it.
    lock.Release();
    EXPECT_FALSE(BlockWritten());
}

TEST_F(TransactionScopeTest, FailureOfAnEnclosingTrapPassesThroughBothHandlers)
{
    // This trap encloses the bracket and takes read faults, so the fault raised in the body
    // belongs to it and the bracket must let it pass, while still rolling back the block written
    // before it.
    StoreErrorTrap outer(StoreRuntime::g_readFaultCategory);
    TransactionScope scope(u"TestForeign", kAccessReadWrite, kReport);
    const StoreErrorTrap* designated = nullptr;
    try {
        scope.Run([&](StoreTransaction&) {
            WriteBlock();
            unsigned char byte = 0;
            StoreRuntime::ReadBytes(StoreKey(0xDEAD), 1, &byte);
        });
        ADD_FAILURE() << "the read fault did not leave the bracket";
    } catch (StoreException* e) {
        // The trap's address is copied out because the exception is deleted before the comparison.
        designated = e->GetDesignatedTrap();
        e->Delete();
    }
    EXPECT_EQ(designated, &outer);
    // The catch above took the exception, not the trap, so the trap stays unset.
    EXPECT_FALSE(outer.IsSet());
    EXPECT_FALSE(BlockWritten());
    EXPECT_EQ(StreamLines(), 0u);
}

TEST_F(TransactionScopeTest, AnInnerBracketFailsAloneInsideAnOuterOne)
{
    TransactionScope outer(u"TestOuter", kAccessReadWrite, kReport);
    // Starts as the wrong answer, so an inner Run that never assigned it would fail the check
    // below.
    TransactionScope::Status inner = TransactionScope::Committed;
    EXPECT_EQ(outer.Run([&](StoreTransaction&) {
        WriteBlock();
        TransactionScope scope(u"TestInner", kAccessReadWrite, kReport);
        // The inner failure comes back as a status, not an exception, so the outer body runs on to
        // its end and commits its own block without the inner one.
        inner = scope.Run([](StoreTransaction&) {
            g_session->StoreNamedBlock(StoreBlock{9}, T("inner"), T("Item"), T("n"));
            g_session->LocateObject(StoreKey(0xDEAD));
        });
    }),
              TransactionScope::Committed);
    EXPECT_EQ(inner, TransactionScope::Failed);
    EXPECT_TRUE(BlockWritten());
    EXPECT_FALSE(g_session->IsDefined(T("inner")));
    EXPECT_EQ(StreamLines(), 0u);
}

TEST_F(TransactionScopeTest, SystemExceptionLeavesWithoutRetryCommitOrReport)
{
    int runs = 0;
    TransactionScope scope(u"TestOwn", kAccessReadWrite, kReport);
    bool caught = false;
    try {
        scope.Run([&](StoreTransaction&) {
            ++runs;
            WriteBlock();
            AfxThrowUserException();
        });
    } catch (CException* e) {
        caught = e->IsKindOf(RUNTIME_CLASS(CUserException));
        // MFC exceptions are thrown as pointers, and whoever catches one without rethrowing it
        // must delete it.
        e->Delete();
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(BlockWritten());
    EXPECT_EQ(StreamLines(), 0u);
    // the store is usable afterwards: nothing of the bracket is left open
    EXPECT_EQ(scope.Run([](StoreTransaction&) { WriteBlock(); }), TransactionScope::Committed);
    EXPECT_TRUE(BlockWritten());
}

TEST_F(TransactionScopeTest, AccessScopeFormsReportFailuresTheirOwnWay)
{
    std::vector<platform::MessageBoxRequest> boxes;
    // The hook records each message box and answers OK, so none waits for a user. It refers to the
    // local vector, so the previous hook goes back before the test ends.
    auto previous = platform::SetMessageBoxHook([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    EXPECT_EQ(AccessScope::ReadChecked([] { EXPECT_GT(g_session->GetObjectCount(), 0); }), AccessScope::Completed);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(AccessScope::ReadChecked([] { g_session->LocateObject(StoreKey(0xDEAD)); }), AccessScope::StoreFailed);
    ASSERT_EQ(boxes.size(), 1u);
    // The mask separates the icon bits from the button bits that share the type value.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONHAND));
    EXPECT_EQ(boxes[0].helpId, 0u);
    EXPECT_FALSE(boxes[0].text.IsEmpty());
    EXPECT_EQ(AccessScope::ReadChecked([] { AfxThrowUserException(); }), AccessScope::Cancelled);
    // Still the one box from the store failure: a user exception reports Cancelled silently.
    EXPECT_EQ(boxes.size(), 1u);

    unsigned char byte = 0;
    EXPECT_FALSE(AccessScope::ReadMemory([&] { StoreRuntime::ReadBytes(StoreKey(0xDEAD), 1, &byte); }));
    EXPECT_TRUE(AccessScope::ReadMemory([] {}));
    // a failure that is no read fault is not the memory trap's
    EXPECT_THROW(
        {
            try {
                // The handler swaps the exception for an int, so the expected int proves that a
                // StoreException came out of ReadMemory, and the exception object is freed on the
                // way.
                AccessScope::ReadMemory([] { g_session->LocateObject(StoreKey(0xDEAD)); });
            } catch (StoreException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
    // the scope ends on every path: a write afterwards commits normally
    EXPECT_THROW(AccessScope::Read([] { throw 2; }), int);
    TransactionScope scope(u"TestAfterScopes", kAccessReadWrite, kReport);
    EXPECT_EQ(scope.Run([](StoreTransaction&) { WriteBlock(); }), TransactionScope::Committed);
    platform::SetMessageBoxHook(previous);
}

TEST(StoreAddressHelper, InitSegmentOffsetBuildsTheAddressInPlace)
{
    // Raw bytes with the size and alignment of the type: the helper must construct the address
    // right there and return that same location.
    alignas(StoreAddress) unsigned char storage[sizeof(StoreAddress)];
    StoreAddress* a = InitSegmentOffset(reinterpret_cast<StoreAddress*>(storage), nullptr, 0x40);
    EXPECT_EQ(static_cast<void*>(a), static_cast<void*>(storage));
    EXPECT_EQ(a->GetOffset(), 0x40u);
}

} // namespace
