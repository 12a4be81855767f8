// The engine's run time: start-up, release checks, timeouts and the retry decision, the error
// stream, and the address services that work on the current store (the workspace connection).
#pragma once

#include <engine/core/StoreException.h>
#include <engine/core/StoreTypes.h>

#include <functional>

class StoreSegment;
class StoreTypeInfo;

class StoreRuntime {
public:
    // Run-time start-up: resets this thread's trap stack, error state and retry clock and creates
    // the in-memory workspace (an empty store) used while no connection is open.
    static void Initialize();
    static BOOL IsInitialized();

    static int GetReleaseNumber();   // 5
    static BOOL IsReleaseRejected(); // SQLite older than 3.40, or STORE_REJECT_RELEASE set
    static CString GetVersionText(); // "Store engine 1.0 (SQLite 3.x.y)"

    // The start-up option word. Bit 1: a writable store not in WAL mode is switched to WAL when
    // it is opened; clear: it is opened in the journal mode it has.
    static void SetStartupOption(int v);
    static void EnableStartupOption(int bit);
    static int GetStartupOption();

    static void SetFirstTimeout(int ms);  // SQLite busy timeout per statement
    static void SetSecondTimeout(int ms); // time budget of one retry bracket
    static int GetFirstTimeout();
    static int GetSecondTimeout();

    // TRUE when the last failure was retryable (busy), attempt <= 3 and less than the second
    // timeout has passed since the bracket's first attempt began; sleeps 50 * attempt ms first.
    static BOOL MayRetry(int attempt);
    static int GetLastErrorCode();

    static StoreErrorStream g_errorStream;
    static const StoreErrorContext* const g_outerContext;
    static const StoreErrorContext* const g_readFaultCategory;

    // Type handle of a key's value, of a list descriptor's collection type, or x itself for a type
    // handle. The types module installs the resolver; without one the answer is 0.
    static StoreHandle TypeOf(StoreHandle x);
    using TypeResolver = StoreHandle (*)(StoreHandle);
    static void SetTypeResolver(TypeResolver resolver);

    // Address services on the current store.
    static BOOL GetObjectExtent(StoreKey address, StoreKey& blockStart, unsigned& size);
    static unsigned GetPageSize();
    static StoreSegment* FindSegment(StoreKey key);
    static void GetSegmentRange(StoreSegment* s, StoreKey& first, StoreKey& second, unsigned& pages);
    static unsigned GetSegmentSize(StoreSegment* s);
    static unsigned GetSegmentSize(int segment);
    static CString GetKeyText(StoreKey key);          // "#S:OOOOOOOO"
    static int ParseAddressText(const CString& text); // segment number, or -2222
    // Copies n <= 65536 bytes; a range not inside one live block throws a read fault.
    static BOOL ReadBytes(StoreKey address, unsigned n, unsigned char* out);

    // An address value: the inspector's view of one key.
    StoreRuntime() = default;
    void AssignAddress(StoreKey key) { m_key = key; }
    CString GetAddressText() const;    // "S:OOOOOOOO"
    unsigned GetAddressNumber() const; // the offset within its segment
    StoreKey GetKey() const { return m_key; }

    // Called by StoreProgramGuard's destructor, last registered first (connections close, the
    // temporary directory goes). Registering the same function twice keeps one entry.
    static void AddShutdownHook(void (*hook)());
    // Called by StoreTransaction::Begin of an outermost transaction: starts the retry clock unless
    // a retry sequence is running.
    static void NoteBracketAttempt();
    // An outermost commit ends any retry sequence.
    static void NoteBracketDone();

private:
    StoreKey m_key = 0;
};

// The first and last object of the process: initialises SQLite and the thread check; its
// destructor closes every connection, removes the temporary directory and shuts SQLite down.
class StoreProgramGuard {
public:
    StoreProgramGuard();
    ~StoreProgramGuard();
    StoreProgramGuard(const StoreProgramGuard&) = delete;
    StoreProgramGuard& operator=(const StoreProgramGuard&) = delete;
};

namespace engine {
// True on the thread that built the StoreProgramGuard (or when none was built).
bool OnEngineThread();
} // namespace engine
