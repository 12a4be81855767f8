// Named transactions and access scopes of the current store (the workspace connection).
#pragma once

#include <engine/core/StoreException.h>
#include <engine/core/StoreTypes.h>

namespace engine {
class Db;
}

// The mode a transaction or an access scope is opened with.
enum StoreAccessMode : int {
    kAccessReadOnly = 1,  // a transaction that only reads
    kAccessReadWrite = 2, // ordinary work: reads and writes; every access scope is opened with it
};

class StoreTransaction {
public:
    // mode: kAccessReadWrite or kAccessReadOnly; nothing happens until Begin.
    StoreTransaction(const CString& name, int reserved, int mode);
    ~StoreTransaction(); // rolls back when not ended
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // Outermost: BEGIN IMMEDIATE (read-write) or BEGIN DEFERRED + query_only (read-only); nested: a
    // savepoint. A busy store throws kErrBusy (retryable).
    void Begin();
    // COMMIT / RELEASE; no effect when already ended.
    void Commit();
    // Rolls back the innermost open transaction; later writes in its body throw kErrAborted.
    static void AbortCurrent();

    const StoreErrorContext* GetContext() const { return &m_context; }
    BOOL UsesOuterContext() const { return TRUE; }
    const CString& GetName() const { return m_name; }

    int m_nEnded = 0; // 0 open, 1 committed, 2 aborted or rolled back

private:
    CString m_name;
    int m_mode;
    StoreErrorContext m_context;
    engine::Db* m_db = nullptr;
    int m_level = 0;
};

class StoreAccessScope {
public:
    // mode kAccessReadWrite (3 means the same): a read snapshot (BEGIN DEFERRED) unless a transaction or scope is
    // already open, in which case it joins.
    explicit StoreAccessScope(int mode);
    ~StoreAccessScope();
    StoreAccessScope(const StoreAccessScope&) = delete;
    StoreAccessScope& operator=(const StoreAccessScope&) = delete;

    // Ends the scope: commits the snapshot.
    void Complete();
    // Ends the scope after a failure; it commits too, because a scope never undoes a completed
    // operation.
    void Cancel();

    // A new unique file in the private temporary directory (defined with that directory).
    static CString MakeTempFilePath();
    static CString MakeTempFileName();

private:
    void End();
    engine::Db* m_db = nullptr;
    int m_level = 0;
};
