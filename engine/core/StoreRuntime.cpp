/*
 * Holds the engine's process-wide options in one state object, and a retry clock for each thread,
 * behind static accessors. A failed piece of work passes through three calls: NoteBracketAttempt
 * starts the clock, MayRetry decides after a failure whether to go again and sleeps first, and
 * NoteBracketDone clears the clock. The thread check answers from what NoteGuard last recorded,
 * and the shutdown hooks collected here run once, in reverse order. Key and address text is
 * delegated to the engine helpers and converted to the program's string type.
 */
#include <engine/core/StoreRuntime.h>

#include <engine/core/RuntimeInternal.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

struct RuntimeState {
    int startupOption = 0;
    int firstTimeoutMs = 5000;
    int secondTimeoutMs = 5000;
    StoreRuntime::TypeResolver typeResolver = nullptr;
    std::vector<void (*)()> shutdownHooks;
    bool guardBuilt = false;
    std::thread::id guardThread;
};

// Built on first use, so a static initialiser in another unit that calls a setter finds a
// constructed object.
RuntimeState& State()
{
    static RuntimeState s;
    return s;
}

struct RetryClock {
    bool armed = false;   // the bracket's first attempt has begun
    bool running = false; // a retry sequence is under way
    std::chrono::steady_clock::time_point firstAttempt{};
};

RetryClock& Clock()
{
    thread_local RetryClock c;
    return c;
}

void LogHook(void*, int code, const char* message)
{
    // Only failures go to the stream; SQLite also logs notices (recovered WAL frames and the like).
    const int primary = code & 0xFF;
    // The low byte is the primary code: the extended notice 283 gives 283 & 0xFF = 27,
    // SQLITE_NOTICE, and is dropped.
    if (primary == SQLITE_NOTICE || primary == SQLITE_WARNING || primary == SQLITE_SCHEMA)
        return;
    std::string line = "SQLite (" + std::to_string(code) + "): " + (message ? message : "");
    StoreRuntime::g_errorStream.Print(std::string_view(line));
}

} // namespace

StoreErrorStream StoreRuntime::g_errorStream;
const StoreErrorContext* const StoreRuntime::g_outerContext = StoreErrorContext::Outer();
const StoreErrorContext* const StoreRuntime::g_readFaultCategory = StoreErrorContext::ReadFault();

int StoreRuntime::GetReleaseNumber()
{
    return 5;
}

BOOL StoreRuntime::IsReleaseRejected()
{
    // SQLite packs its version as major * 1000000 + minor * 1000 + patch, so 3.40.0 is 3040000.
    if (sqlite3_libversion_number() < 3040000)
        return TRUE;
    // Only the variable's presence counts; even an empty value rejects the release.
    return std::getenv("STORE_REJECT_RELEASE") != nullptr ? TRUE : FALSE;
}

CString StoreRuntime::GetVersionText()
{
    std::string text = std::string("Store engine 1.0 (SQLite ") + sqlite3_libversion() + ")";
    return engine::FromUtf8(text);
}

void StoreRuntime::SetStartupOption(int v)
{
    State().startupOption = v;
}
void StoreRuntime::EnableStartupOption(int bit)
{
    State().startupOption |= bit;
}
int StoreRuntime::GetStartupOption()
{
    return State().startupOption;
}

int StoreRuntime::GetFirstTimeout()
{
    return State().firstTimeoutMs;
}
int StoreRuntime::GetSecondTimeout()
{
    return State().secondTimeoutMs;
}
void StoreRuntime::SetFirstTimeout(int ms)
{
    State().firstTimeoutMs = std::max(0, ms);
    // The busy timeout has to be handed on when it changes, while MayRetry reads the second
    // timeout afresh on each call. Negative values become 0 in both setters.
    engine::ApplyFirstTimeout(State().firstTimeoutMs);
}
void StoreRuntime::SetSecondTimeout(int ms)
{
    State().secondTimeoutMs = std::max(0, ms);
}

// Attempts 1, 2 and 3 sleep 50, 100 and 150 ms, 300 ms in all. The budget is tested before the
// sleep, so a sleep may end beyond it; a budget of 0 refuses every retry because elapsed time is
// never below zero.
BOOL StoreRuntime::MayRetry(int attempt)
{
    RetryClock& c = Clock();
    const bool retryable = engine::LastFailureCode() == kErrBusy;
    if (!c.armed) { // no transaction began the bracket: its first failure starts the clock
        c.firstAttempt = std::chrono::steady_clock::now();
        c.armed = true;
    }
    const auto elapsed = std::chrono::steady_clock::now() - c.firstAttempt;
    const bool inBudget = elapsed < std::chrono::milliseconds(State().secondTimeoutMs);
    // A refusal closes the bracket, so the thread's next failure is timed from a fresh start.
    if (!retryable || attempt < 1 || attempt > 3 || !inBudget) {
        c.running = false;
        c.armed = false;
        return FALSE;
    }
    // While this is set, NoteBracketAttempt leaves firstAttempt alone, so the budget covers the
    // whole sequence and not each attempt.
    c.running = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
    return TRUE;
}

void StoreRuntime::NoteBracketAttempt()
{
    RetryClock& c = Clock();
    if (!c.running) {
        c.firstAttempt = std::chrono::steady_clock::now();
        c.armed = true;
    }
}

void StoreRuntime::NoteBracketDone()
{
    Clock().running = false;
    Clock().armed = false;
}

int StoreRuntime::GetLastErrorCode()
{
    return engine::LastFailureCode();
}

StoreHandle StoreRuntime::TypeOf(StoreHandle x)
{
    if (x & engine::kTypeHandleBit)
        return x;
    return State().typeResolver ? State().typeResolver(x) : 0;
}

void StoreRuntime::SetTypeResolver(TypeResolver resolver)
{
    State().typeResolver = resolver;
}

CString StoreRuntime::GetKeyText(StoreKey key)
{
    return engine::FromUtf8(engine::KeyText(key));
}

// Only the segment is answered, the offset is dropped: " #2:0000a3f0 " gives 2. A segment above
// 0x7FFFFFFF does not fit the int result and counts as not set.
int StoreRuntime::ParseAddressText(const CString& text)
{
    StoreKey key = 0;
    std::string t = engine::ToUtf8(text);
    // Leading and trailing blanks are the user's; the address itself must be whole.
    const auto b = t.find_first_not_of(" \t");
    const auto e = t.find_last_not_of(" \t");
    // Text that is empty or all blanks has to leave here, before b and e are used to cut the
    // substring.
    if (b == std::string::npos)
        return kNotSet;
    if (!engine::ParseAddress(std::string_view(t).substr(b, e - b + 1), key))
        return kNotSet;
    const std::uint32_t seg = engine::KeySegment(key);
    return seg > 0x7FFFFFFFu ? kNotSet : static_cast<int>(seg);
}

CString StoreRuntime::GetAddressText() const
{
    return engine::FromUtf8(engine::AddressText(m_key));
}
unsigned StoreRuntime::GetAddressNumber() const
{
    return engine::KeyOffset(m_key);
}

void StoreRuntime::AddShutdownHook(void (*hook)())
{
    auto& hooks = State().shutdownHooks;
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

namespace engine {
void RunShutdownHooks()
{
    // The list is copied and cleared before any hook runs, so a hook may register another without
    // disturbing the loop, and a second call does not repeat the first. A hook added meanwhile
    // waits for the next call.
    auto hooks = State().shutdownHooks;
    State().shutdownHooks.clear();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        (*it)();
}

bool OnEngineThread()
{
    return !State().guardBuilt || State().guardThread == std::this_thread::get_id();
}

void ConfigureSqliteLog()
{
    // Must precede sqlite3_initialize; a second call after initialisation is refused by SQLite and
    // harmless.
    sqlite3_config(SQLITE_CONFIG_LOG, &LogHook, nullptr);
}

void NoteGuard(bool built)
{
    State().guardBuilt = built;
    State().guardThread = std::this_thread::get_id();
}
} // namespace engine
