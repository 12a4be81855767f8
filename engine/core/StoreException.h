// The engine's one exception class, the error contexts and traps that failures designate,
// and the error stream.
#pragma once

#include <engine/core/StoreErrors.h>
#include <engine/core/StoreTypes.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class StoreErrorTrap;

// A category or context that traps are built on. The engine defines the three categories and the
// outer context; every StoreTransaction owns one context of kind Transaction.
class StoreErrorContext {
public:
    enum Kind {
        DefaultCategory,
        ReadFaultCategory,
        EmptyCollectionCategory,
        OuterContext,
        Transaction
    };

    constexpr StoreErrorContext(Kind kind, const char* name) : m_kind(kind), m_name(name) {}
    Kind GetKind() const { return m_kind; }
    const char* GetName() const { return m_name; }

    // The engine's fixed contexts (StoreErrorTrap::g_defaultCategory and the others point at them).
    static const StoreErrorContext* Default();
    static const StoreErrorContext* ReadFault();
    static const StoreErrorContext* EmptyCollection();
    static const StoreErrorContext* Outer();

private:
    Kind m_kind;
    const char* m_name;
};

// Every engine failure. Created with new, thrown as a pointer, caught as StoreException*; the
// handler calls Delete() or rethrows. The trap it designates is chosen when it is constructed.
// The destructor is protected: an exception on the stack or thrown by value does not compile,
// and only Delete() ends one.
class StoreException : public CException {
    DECLARE_DYNAMIC(StoreException)
public:
    explicit StoreException(int code, const CString& message = CString());
    StoreException(int code, const CString& message, const char* operation);

    int GetCode() const { return m_code; }
    CString GetMessage() const { return m_message; }
    StoreErrorCategory GetCategory() const { return m_category; }
    // The failing operation ("ReadEntry"); empty when none was named.
    const std::string& GetOperation() const { return m_operation; }
    // The trap this failure designates; null when none does.
    const StoreErrorTrap* GetDesignatedTrap() const { return m_designated; }
    // "message [operation, code n]" (the operation part left out when none is named).
    CString GetTrapText() const;

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

protected:
    ~StoreException() override;

private:
    void Init(const char* operation);

    int m_code;
    StoreErrorCategory m_category;
    CString m_message;
    std::string m_operation;
    const StoreErrorTrap* m_designated = nullptr;
};

// The error stream: one timestamped line per reported failure, to standard error (unless
// silenced) and to an in-memory ring of the last 200 lines.
class StoreErrorStream {
public:
    static constexpr std::size_t kKeptLines = 200;

    // Writes "yyyy-mm-dd hh:mm:ss text".
    void Print(const CString& text);
    void Print(std::string_view utf8);
    std::vector<CString> Lines() const;
    void Clear();
    // false: lines are kept in memory only (tests).
    void SetEcho(bool toStandardError);
    bool GetEcho() const;
    void Flush();

private:
    mutable std::mutex m_lock; // the SQLite log hook may call from any thread
    std::deque<CString> m_lines;
    bool m_echo = true;
};

// A trap registers itself on the thread's trap stack for its lifetime. A handler asks whether
// a failure designates it, and acknowledges the failures it takes.
class StoreErrorTrap {
public:
    explicit StoreErrorTrap(const StoreErrorContext* context);
    ~StoreErrorTrap();
    StoreErrorTrap(const StoreErrorTrap&) = delete;
    StoreErrorTrap& operator=(const StoreErrorTrap&) = delete;

    void Acknowledge() { m_set = TRUE; }
    BOOL IsSet() const { return m_set; }
    BOOL Designates(const StoreException& e) const { return e.GetDesignatedTrap() == this; }
    const StoreErrorContext* GetContext() const { return m_context; }

    // The trap text of the last failure thrown in this thread ("message [operation, code n]").
    static CString GetMessage();
    // One line on the stream: the format with the code (%d, %i, %u take it; %% is a percent sign;
    // any other conversion is written as it stands).
    static void Print(StoreErrorStream& s, const char* format, int code);

    static const StoreErrorContext* const g_defaultCategory;

private:
    const StoreErrorContext* m_context;
    BOOL m_set = FALSE;
};

// Runs the body under a trap on the context: FALSE when a failure designating that trap ended it
// (acknowledged and deleted); any other failure passes on.
template <class Body>
BOOL Trapped(const StoreErrorContext* pContext, Body&& body)
{
    StoreErrorTrap trap(pContext);
    try {
        body();
        return TRUE;
    } catch (StoreException* e) {
        if (!trap.Designates(*e))
            throw;
        trap.Acknowledge();
        e->Delete();
        return FALSE;
    }
}

namespace engine {

// Names the operation whose failures are being reported ("ReadEntry"); nests.
class OperationScope {
public:
    explicit OperationScope(const char* name);
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    const char* m_previous;
};
const char* CurrentOperation();

// Throws a new StoreException (message empty: the code's standard message).
[[noreturn]] void Throw(int code, const CString& message = CString());
[[noreturn]] void Throw(int code, std::string_view utf8Message);
[[noreturn]] void Throw(int code, const char* utf8Message);
[[noreturn]] void Throw(int code, const std::string& utf8Message);

// The trap stack of this thread, innermost last (for the designation rule and tests).
const std::vector<StoreErrorTrap*>& TrapStack();
// Empties this thread's trap stack (start-up); traps still alive then designate nothing.
void ResetTrapStack();
// Clears this thread's error state (last code and message).
void ResetErrorState();
void RecordFailure(int code, const CString& trapText);
int LastFailureCode();

} // namespace engine
