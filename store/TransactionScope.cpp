/*
 * Runs store work under error traps, either as a retry loop with one transaction per attempt or as
 * a single bracket around reads. A failure that one of the bracket's traps designates is
 * acknowledged, deleted and turned into a status or another attempt; a store failure that none
 * designates is thrown on. Traps are declared after the transaction or scope they guard, so they
 * are destroyed first.
 */
#include <store/TransactionScope.h>

TransactionScope::TransactionScope(LPCTSTR lpszName, int nMode, const char* lpszReportFormat)
    : m_strName(lpszName), m_nMode(nMode), m_pszReportFormat(lpszReportFormat)
{}

TransactionScope::Status TransactionScope::Run(const Body& body)
{
    m_nAttempt = 0;
    m_nReportedCode = 0;
    BOOL bDone = FALSE;
    for (;;) {
        {
            // This block destroys both traps and the transaction before the retry decision, so the
            // next attempt starts with new ones.
            StoreTransaction transaction(m_strName, 0, m_nMode);
            const StoreErrorContext* pContext = transaction.GetContext();
            StoreErrorTrap first(transaction.UsesOuterContext() ? StoreRuntime::g_outerContext : pContext);
            try {
                StoreErrorTrap second(pContext);
                try {
                    // Begin waits on a busy store and then fails as a retryable failure, so it
                    // runs under the traps like the body.
                    transaction.Begin();
                    body(transaction);
                    // A body that ended the transaction itself has left m_nEnded nonzero, so no
                    // commit follows.
                    if (IsFinished(transaction)) {
                        m_status = Ended;
                    } else {
                        transaction.Commit();
                        m_status = Committed;
                    }
                    bDone = TRUE;
                } catch (StoreException* e) {
                    if (!second.Designates(*e))
                        throw;
                    second.Acknowledge();
                    e->Delete();
                }
                // The trap stays set after Acknowledge, so a failure on the transaction's own
                // context ends the loop; one taken by the first trap jumps past this test with
                // bDone still FALSE.
                if (second.IsSet()) {
                    m_status = Failed;
                    bDone = TRUE;
                }
            } catch (StoreException* e) {
                if (!first.Designates(*e))
                    throw;
                first.Acknowledge();
                e->Delete();
            }
        }
        if (bDone)
            return m_status;
        // The count includes the attempt that just failed: if the first failure may not be
        // retried, GetAttempt() gives 1.
        if (!StoreRuntime::MayRetry(++m_nAttempt)) {
            m_nReportedCode = StoreRuntime::GetLastErrorCode();
            StoreErrorTrap::Print(StoreRuntime::g_errorStream, m_pszReportFormat ? m_pszReportFormat : "%d",
                                  m_nReportedCode);
            m_status = GaveUp;
            return m_status;
        }
    }
}

namespace AccessScope {

void Read(const std::function<void()>& reads)
{
    StoreAccessScope scope(kAccessReadWrite);
    reads();
}

Status ReadChecked(const std::function<void()>& reads)
{
    StoreAccessScope scope(kAccessReadWrite);
    StoreErrorTrap trap(StoreErrorTrap::g_defaultCategory);
    try {
        reads();
        scope.Complete();
        return Completed;
    } catch (StoreException* e) {
        if (!trap.Designates(*e))
            throw; // the scope ends on the way out
        trap.Acknowledge();
        e->Delete();
    } catch (CException* e) {
        e->Delete();
        scope.Cancel();
        return Cancelled;
    }
    // The scope is cancelled before the modal message box opens, so it does not last while the
    // user reads the text.
    scope.Cancel();
    AfxMessageBox(StoreErrorTrap::GetMessage(), MB_ICONHAND | MB_OK, 0);
    return StoreFailed;
}

BOOL ReadMemory(const std::function<void()>& reads)
{
    StoreErrorTrap trap(StoreRuntime::g_readFaultCategory);
    try {
        reads();
    } catch (StoreException* e) {
        if (!trap.Designates(*e))
            throw;
        trap.Acknowledge();
        e->Delete();
    }
    return !trap.IsSet();
}

} // namespace AccessScope
