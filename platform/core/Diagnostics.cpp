/*
 * Hands each failed assertion to one process-wide handler kept in an atomic pointer, which starts
 * as a default that prints to standard error and aborts.
 */
#include <platform/core/Types.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

void DefaultAssertHandler(const char* file, int line, const char* expr)
{
    std::fprintf(stderr, "assertion failed: %s (%s:%d)\n", expr, file, line);
    std::fflush(stderr);
    std::abort();
}

std::atomic<AssertHandler> g_assertHandler{&DefaultAssertHandler};

} // namespace

AssertHandler SetAssertHandler(AssertHandler handler)
{
    // Null restores the default, so AssertFailed can call the stored pointer unchecked.
    return g_assertHandler.exchange(handler ? handler : &DefaultAssertHandler);
}

namespace detail {
void AssertFailed(const char* file, int line, const char* expr)
{
    g_assertHandler.load()(file, line, expr);
}
} // namespace detail

} // namespace platform
