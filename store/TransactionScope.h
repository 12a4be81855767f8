// The two brackets all store work runs in: the named transaction with retry, and the access
// scope for reads outside transactions.
#pragma once

#include <platform/framework.h>

#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/StoreTransaction.h>

#include <functional>

// One named transaction with retry. A site keeps one object per execution:
//
//     TransactionScope scope(u"LinkObject", kAccessReadWrite, "link not written (error %d)");
//     if (scope.Run([&](StoreTransaction&) { ... store calls ... }) != TransactionScope::Committed)
//         ... nothing was written: the site does not go on as if it had been ...
//
// Each attempt builds a new transaction and two traps: the first on the outer context (or the
// transaction's own context when the transaction does not use the outer one), the second on
// the transaction's context. A failure that designates the first trap is retried while the
// run time allows it; one that designates the second ends the bracket at once; any other
// failure, and any exception of another kind, leaves Run unchanged after the transaction was
// rolled back.
class TransactionScope {
public:
    enum Status {
        Committed, // the body ran to its end and the transaction was committed
        Ended,     // the body ended the transaction itself (AbortCurrent): nothing committed
        Failed,    // a failure on the transaction's own context: rolled back, not retried
        GaveUp,    // a retryable failure with no attempt left: rolled back, one error-stream line
    };

    // nMode: kAccessReadWrite or kAccessReadOnly. lpszReportFormat: the line written to the error stream
    // when no attempt is left, with one integer conversion that takes the last error code.
    TransactionScope(LPCTSTR lpszName, int nMode, const char* lpszReportFormat);

    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    using Body = std::function<void(StoreTransaction&)>;

    // Runs the bracket; the body may run more than once and must start each attempt afresh.
    Status Run(const Body& body);

    // The status of the last Run; Committed || Ended count as done.
    Status GetStatus() const { return m_status; }
    BOOL Succeeded() const { return m_status == Committed; }
    // Attempts that failed and were counted for the retry decision.
    int GetAttempt() const { return m_nAttempt; }
    // The code the error-stream line reported (0 unless the bracket gave up).
    int GetReportedCode() const { return m_nReportedCode; }

    // TRUE once the transaction was committed, aborted or otherwise ended.
    static BOOL IsFinished(const StoreTransaction& transaction) { return transaction.m_nEnded != 0; }

private:
    CString m_strName;
    int m_nMode;
    const char* m_pszReportFormat;
    int m_nAttempt = 0;
    int m_nReportedCode = 0;
    Status m_status = Committed;
};

// The access scope of reads outside transactions.
namespace AccessScope {

enum Status {
    Completed,   // the reads ran to their end
    StoreFailed, // a store failure: the scope was cancelled and the failure's text shown
    Cancelled,   // a framework exception: the scope was cancelled, nothing shown
};

// The plain form: the reads in a read-write scope; the scope ends on every path, and every
// exception leaves unchanged.
void Read(const std::function<void()>& reads);

// The form of sites that can fail visibly: a trap on the default category protects the reads.
// A failure it takes cancels the scope and shows the failure's text (MB_ICONHAND, no help);
// a framework exception (CException*) cancels the scope and is deleted without a message.
// The caller empties its value and marks it failed on any status but Completed. Failures that
// designate another trap leave unchanged.
Status ReadChecked(const std::function<void()>& reads);

// Direct reads of stored memory under a trap on the read-fault category: FALSE when a read
// fault ended them (the caller shows its marker row), TRUE otherwise.
BOOL ReadMemory(const std::function<void()>& reads);

} // namespace AccessScope
