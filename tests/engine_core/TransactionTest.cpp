#include "CoreFixture.h"

#include <engine/db/StoreTransaction.h>

#include <chrono>
#include <functional>
#include <thread>

namespace coretest {
namespace {

using engine::MakeKey;

class TransactionTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        engine::Db::Register(db.get());
        StoreRuntime::SetFirstTimeout(30);
        StoreRuntime::SetSecondTimeout(5000);
    }
    void TearDown() override
    {
        StoreRuntime::SetFirstTimeout(5000);
        StoreTest::TearDown();
    }
    std::int64_t Blocks() { return db->QueryInt("SELECT count(*) FROM type_usage").value_or(0); }
    std::uint64_t Hwm()
    {
        engine::SegmentInfo info;
        H().GetSegment(one, info);
        return info.hwm;
    }
};

TEST_F(TransactionTest, NestedTransactionsCommitAndRollBackByLevel)
{
    StoreTransaction outer(CString(u"outer"), 0, kAccessReadWrite);
    outer.Begin();
    H().Allocate(one, kRecord, 0);
    {
        StoreTransaction inner(CString(u"inner"), 0, kAccessReadWrite);
        inner.Begin();
        H().Allocate(one, kRecord, 0);
        EXPECT_EQ(Hwm(), 64u);
    } // destroyed without Commit: only its own write goes
    EXPECT_EQ(Hwm(), 32u);
    {
        StoreTransaction inner(CString(u"inner"), 0, kAccessReadWrite);
        inner.Begin();
        H().Allocate(one, kPoint, 0);
        inner.Commit();
        EXPECT_EQ(inner.m_nEnded, 1);
        inner.Commit(); // no effect when already ended
    }
    outer.Commit();
    EXPECT_EQ(outer.m_nEnded, 1);
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Hwm(), 56u);
    EXPECT_TRUE(Consistent(*db));
}

TEST_F(TransactionTest, AnUncommittedTransactionLeavesTheStoreAsItWas)
{
    H().Allocate(one, kRecord, 0);
    const std::string before = DumpAddressSpace(*db);
    {
        StoreTransaction tx(CString(u"t"), 0, kAccessReadWrite);
        tx.Begin();
        H().Allocate(one, kBig, 0);
        H().Free(MakeKey(one, 0));
        H().CreateSegment("Three");
    }
    EXPECT_EQ(DumpAddressSpace(*db), before);
    EXPECT_TRUE(Consistent(*db));
}

TEST_F(TransactionTest, AfterAbortReadsWorkAndWritesAreRefused)
{
    const StoreKey a = H().Allocate(one, kRecord, 0);
    {
        StoreTransaction tx(CString(u"t"), 0, kAccessReadWrite);
        tx.Begin();
        H().Allocate(one, kRecord, 0);
        StoreTransaction::AbortCurrent();
        EXPECT_EQ(tx.m_nEnded, 2);
        EXPECT_EQ(Hwm(), 32u); // its write is gone
        engine::BlockInfo b;
        EXPECT_TRUE(H().BlockAt(a, b));
        ExpectStoreError(kErrAborted, [&] { H().Allocate(one, kRecord, 0); });
        tx.Commit(); // ended: no effect
        EXPECT_EQ(tx.m_nEnded, 2);
    }
    H().Allocate(one, kRecord, 0); // the body is over: writes work again
    EXPECT_EQ(Hwm(), 64u);
}

TEST_F(TransactionTest, AReadOnlyTransactionRefusesStoreWritesButNotWorkspaceWrites)
{
    StoreTransaction tx(CString(u"read"), 0, kAccessReadOnly);
    tx.Begin();
    ExpectStoreError(kErrReadOnly, [&] { H().Allocate(one, kRecord, 0); });
    engine::WriteScope ws(*db, engine::LevelMode::WorkspaceOnly);
    db->Run("INSERT INTO wbrowse(item, key, value) VALUES (?, ?, ?)", "Dictionary", "source", "x");
    ws.Commit();
    tx.Commit();
    EXPECT_EQ(Hwm(), 0u);
}

TEST_F(TransactionTest, AScopeNeverUndoesCompletedWork)
{
    {
        StoreAccessScope scope(kAccessReadWrite);
        {
            StoreTransaction tx(CString(u"t"), 0, kAccessReadWrite);
            tx.Begin();
            H().Allocate(one, kRecord, 0);
            tx.Commit();
        }
        H().Allocate(one, kRecord, 0); // an operation of its own inside the scope
        scope.Cancel();                // the failure path commits too
    }
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Hwm(), 64u);
    // A scope inside a transaction joins it: ending the scope leaves the transaction open.
    StoreTransaction tx(CString(u"t"), 0, kAccessReadWrite);
    tx.Begin();
    {
        StoreAccessScope scope(3);
        scope.Complete();
    }
    EXPECT_TRUE(db->InTransaction());
}

// When SQLite itself has rolled a transaction back (as it does after some I/O failures), the
// transaction ends as rolled back: its Commit never reports success, and its body's writes stop.
TEST_F(TransactionTest, ATransactionSqliteRolledBackIsNotReportedCommitted)
{
    StoreTransaction tx(CString(u"t"), 0, kAccessReadWrite);
    tx.Begin();
    H().Allocate(one, kRecord, 0);
    sqlite3_exec(db->Handle(), "ROLLBACK", nullptr, nullptr, nullptr); // behind the engine's back
    tx.Commit();
    EXPECT_EQ(tx.m_nEnded, 2);
    ExpectStoreError(kErrAborted, [&] { H().Allocate(one, kRecord, 0); });
    H().DropCaches();
    EXPECT_EQ(Hwm(), 0u);
}

TEST_F(TransactionTest, ClosingTheStoreInsideTheBodyLeavesNothingDangling)
{
    auto tx = std::make_unique<StoreTransaction>(CString(u"t"), 0, 2);
    tx->Begin();
    H().Allocate(one, kRecord, 0);
    db.reset(); // the connection goes; SQLite rolls its open transaction back
    ExpectStoreError(kErrNoConnection, [&] { tx->Commit(); });
    EXPECT_EQ(tx->m_nEnded, 2);
    tx.reset();
    db = engine::Db::Open(dir.File("t.store"));
    EXPECT_EQ(Hwm(), 0u);
}

// A failing operation inside a transaction takes back only its own writes.
TEST_F(TransactionTest, AFailedOperationInsideATransactionKeepsTheEarlierOnes)
{
    StoreTransaction tx(CString(u"t"), 0, kAccessReadWrite);
    tx.Begin();
    H().Allocate(one, kRecord, 0);
    engine::FaultInjection::Arm(2);
    ExpectStoreError(kErrIO, [&] { H().Allocate(one, kBig, 0); });
    engine::FaultInjection::Disarm();
    tx.Commit();
    EXPECT_EQ(Hwm(), 32u);
    EXPECT_TRUE(Consistent(*db));
}

// ---- busy stores, designation and the retry bracket ----

// The front end's retry bracket, as it is written there.
struct BracketResult {
    int attempts = 0;
    bool done = false;
};

BracketResult RunBracket(const char* format, const std::function<void(StoreTransaction&, int)>& body)
{
    BracketResult r;
    for (int attempt = 0;;) {
        bool done = false;
        ++r.attempts;
        {
            StoreTransaction tx(CString(u"bracket"), 0, kAccessReadWrite);
            StoreErrorTrap t1(tx.UsesOuterContext() ? StoreRuntime::g_outerContext : tx.GetContext());
            StoreErrorTrap t2(tx.GetContext());
            try {
                try {
                    tx.Begin();
                    body(tx, attempt);
                    if (!tx.m_nEnded)
                        tx.Commit();
                    done = true;
                } catch (StoreException* e) {
                    if (!t2.Designates(*e))
                        throw;
                    t2.Acknowledge();
                    e->Delete();
                }
                if (t2.IsSet())
                    done = true;
            } catch (StoreException* e) {
                if (!t1.Designates(*e))
                    throw;
                t1.Acknowledge();
                e->Delete();
            }
        }
        if (done) {
            r.done = true;
            break;
        }
        if (!StoreRuntime::MayRetry(++attempt)) {
            StoreErrorTrap::Print(StoreRuntime::g_errorStream, format, StoreRuntime::GetLastErrorCode());
            break;
        }
    }
    return r;
}

TEST_F(TransactionTest, ABusyStoreIsRetriedThreeTimesThenReported)
{
    std::unique_ptr<engine::Db> other = engine::Db::Open(dir.File("t.store"));
    other->Prepare("BEGIN IMMEDIATE").Run(); // another program holds the write lock
    StoreRuntime::g_errorStream.Clear();
    const BracketResult r =
        RunBracket("Store busy (code %d)", [&](StoreTransaction&, int) { H().Allocate(one, kRecord, 0); });
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.attempts, 4); // the first attempt and three retries
    EXPECT_EQ(StoreRuntime::GetLastErrorCode(), kErrBusy);
    const auto lines = StoreRuntime::g_errorStream.Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string line = engine::ToUtf8(lines[0]);
    // "yyyy-mm-dd hh:mm:ss Store busy (code 7)"
    ASSERT_EQ(line.size(), 20u + 19u) << line;
    EXPECT_EQ(line.substr(4, 1) + line.substr(7, 1) + line.substr(13, 1) + line.substr(16, 1), "--::");
    EXPECT_EQ(line.substr(20), "Store busy (code 7)");
    other->Prepare("ROLLBACK").Run();
    EXPECT_EQ(Hwm(), 0u);
}

TEST_F(TransactionTest, ARetryAfterTheLockIsReleasedSucceeds)
{
    // short waits inside each attempt, a release long after the first of them, and a budget far
    // longer than that: a busy machine's scheduler does not change the outcome
    StoreRuntime::SetFirstTimeout(10);
    std::unique_ptr<engine::Db> other = engine::Db::Open(dir.File("t.store"));
    other->Prepare("BEGIN IMMEDIATE").Run();
    // The other program lets go while the bracket waits between attempts.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->Prepare("COMMIT").Run();
    });
    StoreRuntime::g_errorStream.Clear();
    int bodies = 0;
    const BracketResult r = RunBracket("busy %d", [&](StoreTransaction&, int) {
        ++bodies;
        H().Allocate(one, kRecord, 0);
    });
    release.join();
    EXPECT_TRUE(r.done);
    EXPECT_GE(r.attempts, 2);
    EXPECT_EQ(bodies, 1); // a body runs only once Begin holds the lock
    EXPECT_TRUE(StoreRuntime::g_errorStream.Lines().empty());
    EXPECT_EQ(Hwm(), 32u);
}

TEST_F(TransactionTest, AnOrdinaryFailureInTheBodyIsNotRetried)
{
    StoreRuntime::g_errorStream.Clear();
    int bodies = 0;
    const BracketResult r = RunBracket("failed %d", [&](StoreTransaction&, int) {
        ++bodies;
        H().Allocate(one, kRecord, 0);
        H().Free(MakeKey(one, 8)); // not a block start: kErrInvalidKey, designates t2
    });
    EXPECT_TRUE(r.done);
    EXPECT_EQ(bodies, 1);
    EXPECT_TRUE(StoreRuntime::g_errorStream.Lines().empty());
    EXPECT_EQ(Hwm(), 0u); // the transaction was not committed
}

// The budget counts from the start of the first attempt, so the wait inside Begin uses it up.
TEST_F(TransactionTest, TheRetryBudgetStartsWithTheFirstAttempt)
{
    StoreRuntime::SetFirstTimeout(200);
    StoreRuntime::SetSecondTimeout(150);
    std::unique_ptr<engine::Db> other = engine::Db::Open(dir.File("t.store"));
    other->Prepare("BEGIN IMMEDIATE").Run();
    const BracketResult r = RunBracket("busy %d", [&](StoreTransaction&, int) { H().Allocate(one, kRecord, 0); });
    EXPECT_EQ(r.attempts, 1);
    StoreRuntime::SetFirstTimeout(30);
    StoreRuntime::SetSecondTimeout(150);
    const BracketResult again = RunBracket("busy %d", [&](StoreTransaction&, int) { H().Allocate(one, kRecord, 0); });
    EXPECT_GE(again.attempts, 2); // 30 ms waits leave room for retries
    EXPECT_LE(again.attempts, 4);
    other->Prepare("ROLLBACK").Run();
    StoreRuntime::SetSecondTimeout(5000);
}

TEST_F(TransactionTest, NoRetryOnceTheSecondTimeoutHasPassed)
{
    StoreRuntime::SetSecondTimeout(0);
    std::unique_ptr<engine::Db> other = engine::Db::Open(dir.File("t.store"));
    other->Prepare("BEGIN IMMEDIATE").Run();
    const BracketResult r = RunBracket("busy %d", [&](StoreTransaction&, int) { H().Allocate(one, kRecord, 0); });
    EXPECT_EQ(r.attempts, 1);
    other->Prepare("ROLLBACK").Run();
    StoreRuntime::SetSecondTimeout(5000);
}

} // namespace
} // namespace coretest
