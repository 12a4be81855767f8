/*
 * Carries a failure from where it is raised to the trap that should handle it. Traps and operation
 * scopes register in per-thread state; constructing a StoreException reads that state, picks its
 * trap and records the code and text as the thread's last failure. A handler then compares the
 * picked trap with its own, as Trapped does, so a trap must exist before the failure is
 * constructed. The error stream is separate: it keeps its own lines under a mutex and can be used
 * from several threads.
 */
#include <engine/core/StoreException.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr StoreErrorContext kDefault(StoreErrorContext::DefaultCategory, "default");
constexpr StoreErrorContext kReadFault(StoreErrorContext::ReadFaultCategory, "read fault");
constexpr StoreErrorContext kEmptyCollection(StoreErrorContext::EmptyCollectionCategory, "not a collection");
constexpr StoreErrorContext kOuter(StoreErrorContext::OuterContext, "outer");

// The trap pointers are not owned; each trap adds and removes itself. The operation name is a
// borrowed pointer, so its text must outlive the scope that set it.
struct ThreadErrors {
    std::vector<StoreErrorTrap*> traps;
    int lastCode = 0;
    CString lastText;
    const char* operation = nullptr;
};

ThreadErrors& Errors()
{
    // One state per thread, so no lock is needed and a failure can only designate a trap of the
    // thread that constructs it.
    thread_local ThreadErrors state;
    return state;
}

// The designation rule: the innermost trap on the category the failure's class names; failures
// of the special classes fall back to the ordinary rule.
const StoreErrorTrap* Designate(StoreErrorCategory category)
{
    const auto& traps = Errors().traps;
    auto innermost = [&](auto pred) -> const StoreErrorTrap* {
        for (auto it = traps.rbegin(); it != traps.rend(); ++it)
            if (pred((*it)->GetContext()->GetKind()))
                return *it;
        return nullptr;
    };
    // With traps Default, ReadFault, Transaction from outer to inner, a read fault picks the
    // ReadFault trap although Transaction is nearer. A busy failure finds no Outer trap and falls
    // back to Transaction.
    const StoreErrorTrap* t = nullptr;
    switch (category) {
    case StoreErrorCategory::ReadFault:
        t = innermost([](auto k) { return k == StoreErrorContext::ReadFaultCategory; });
        break;
    case StoreErrorCategory::NotCollection:
        t = innermost([](auto k) { return k == StoreErrorContext::EmptyCollectionCategory; });
        break;
    case StoreErrorCategory::Retryable:
        t = innermost([](auto k) { return k == StoreErrorContext::OuterContext; });
        break;
    case StoreErrorCategory::Ordinary: break;
    }
    if (t)
        return t;
    // Default and transaction traps rank equally here, so the nearer one wins; with neither on the
    // stack the result is null.
    return innermost(
        [](auto k) { return k == StoreErrorContext::DefaultCategory || k == StoreErrorContext::Transaction; });
}

} // namespace

const StoreErrorContext* StoreErrorContext::Default()
{
    return &kDefault;
}
const StoreErrorContext* StoreErrorContext::ReadFault()
{
    return &kReadFault;
}
const StoreErrorContext* StoreErrorContext::EmptyCollection()
{
    return &kEmptyCollection;
}
const StoreErrorContext* StoreErrorContext::Outer()
{
    return &kOuter;
}

const StoreErrorContext* const StoreErrorTrap::g_defaultCategory = &kDefault;

IMPLEMENT_DYNAMIC(StoreException, CException)

StoreException::StoreException(int code, const CString& message)
    : m_code(code), m_category(engine::CategoryOf(code)), m_message(message)
{
    Init(nullptr);
}

StoreException::StoreException(int code, const CString& message, const char* operation)
    : m_code(code), m_category(engine::CategoryOf(code)), m_message(message)
{
    Init(operation);
}

StoreException::~StoreException() = default;

void StoreException::Init(const char* operation)
{
    // The message and operation must be settled before GetTrapText builds the recorded text from
    // them.
    if (m_message.IsEmpty())
        m_message = engine::FromUtf8(engine::StandardMessage(m_code));
    // A name passed in wins over the enclosing OperationScope. It is copied, because that scope is
    // gone once the stack unwinds.
    const char* op = operation ? operation : Errors().operation;
    if (op)
        m_operation = op;
    // Chosen now, while the inner traps are still registered; unwinding removes them before an
    // outer handler runs.
    m_designated = Designate(m_category);
    engine::RecordFailure(m_code, GetTrapText());
}

CString StoreException::GetTrapText() const
{
    // Code 7 in ReadEntry ends in " [ReadEntry, code 7]"; without an operation it ends in " [code
    // 7]".
    std::string tail = " [";
    if (!m_operation.empty())
        tail += m_operation + ", ";
    tail += "code " + std::to_string(m_code) + "]";
    CString text = m_message;
    text += engine::FromUtf8(tail);
    return text;
}

BOOL StoreException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0)
        return FALSE;
    // Leaves room for the terminator: a buffer of 10 takes at most 9 characters. A shortened
    // message still returns TRUE.
    const int n = std::min<int>(m_message.GetLength(), static_cast<int>(nMaxError) - 1);
    LPCTSTR src = m_message;
    std::copy(src, src + n, lpszError);
    lpszError[n] = 0;
    return TRUE;
}

// ---- the error stream ----

void StoreErrorStream::Print(const CString& text)
{
    Print(std::string_view(engine::ToUtf8(text)));
}

void StoreErrorStream::Print(std::string_view utf8)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the caller's own structure, so threads printing at once do not share a
    // buffer.
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::string line = std::string(stamp) + " " + std::string(utf8);
    // Covers both the echo and the kept lines, so both show the same order.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_echo)
        std::fprintf(stderr, "%s\n", line.c_str());
    m_lines.push_back(engine::FromUtf8(line));
    // The 201st line pushes out the oldest.
    while (m_lines.size() > kKeptLines)
        m_lines.pop_front();
}

std::vector<CString> StoreErrorStream::Lines() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Returns a copy made under the lock, so the caller can walk it while other threads print.
    return {m_lines.begin(), m_lines.end()};
}

void StoreErrorStream::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.clear();
}

void StoreErrorStream::SetEcho(bool toStandardError)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_echo = toStandardError;
}

bool StoreErrorStream::GetEcho() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_echo;
}

void StoreErrorStream::Flush()
{
    std::fflush(stderr);
}

// ---- traps ----

StoreErrorTrap::StoreErrorTrap(const StoreErrorContext* context) : m_context(context ? context : &kDefault)
{
    Errors().traps.push_back(this);
}

StoreErrorTrap::~StoreErrorTrap()
{
    auto& traps = Errors().traps;
    // Searches from the newest end, where the trap normally is. After ResetTrapStack it may be
    // absent, and then nothing is erased.
    auto it = std::find(traps.rbegin(), traps.rend(), this);
    if (it != traps.rend())
        traps.erase(std::next(it).base());
}

CString StoreErrorTrap::GetMessage()
{
    return Errors().lastText;
}

void StoreErrorTrap::Print(StoreErrorStream& s, const char* format, int code)
{
    // The format is the front end's fixed text; it is never handed to printf.
    std::string out;
    const std::string num = std::to_string(code);
    // A null format prints an empty text after the time stamp.
    for (const char* p = format ? format : ""; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            ++p;
            continue;
        }
        const char* q = p + 1;
        // The test for the end of the string is needed because strchr also finds the terminating
        // zero. Flags, width and length are skipped, not applied: "%05ld" with code 7 writes "7".
        while (*q && std::strchr("-+ 0#123456789", *q))
            ++q;
        while (*q == 'l' || *q == 'h')
            ++q;
        if (*q == 'd' || *q == 'i' || *q == 'u') {
            out += num;
            p = q;
            continue;
        }
        // Writes just the percent sign; the loop then copies what follows, so "%s" comes out
        // unchanged.
        out += *p;
    }
    s.Print(std::string_view(out));
}

namespace engine {

OperationScope::OperationScope(const char* name) : m_previous(Errors().operation)
{
    // The constructor has saved the previous name, so leaving a nested scope brings the outer one
    // back.
    Errors().operation = name;
}
OperationScope::~OperationScope()
{
    Errors().operation = m_previous;
}
const char* CurrentOperation()
{
    return Errors().operation;
}

void Throw(int code, const CString& message)
{
    throw new StoreException(code, message);
}
void Throw(int code, std::string_view utf8Message)
{
    throw new StoreException(code, FromUtf8(utf8Message));
}

void Throw(int code, const char* utf8Message)
{
    // A null text becomes an empty one, which the exception replaces with the code's standard
    // message.
    Throw(code, std::string_view(utf8Message ? utf8Message : ""));
}
void Throw(int code, const std::string& utf8Message)
{
    Throw(code, std::string_view(utf8Message));
}

const std::vector<StoreErrorTrap*>& TrapStack()
{
    // This is the live stack, not a copy; it changes as traps come and go.
    return Errors().traps;
}

void ResetTrapStack()
{
    Errors().traps.clear();
}

void ResetErrorState()
{
    // Leaves the traps and the current operation name in place.
    Errors().lastCode = 0;
    Errors().lastText = CString();
}

void RecordFailure(int code, const CString& trapText)
{
    Errors().lastCode = code;
    Errors().lastText = trapText;
}

int LastFailureCode()
{
    return Errors().lastCode;
}

} // namespace engine
