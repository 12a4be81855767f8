// Counts the framework's debug assertions inside a scope instead of aborting.
#pragma once

#include <platform/core/Types.h>

// Installs a counting assertion handler for its lifetime and puts the previous one back on
// destruction. The count is a single static that the constructor zeroes, so opening a second
// capture inside another resets the outer count.
class AssertCapture {
public:
    AssertCapture() : m_previous(platform::SetAssertHandler(&Count)) { s_count = 0; }
    ~AssertCapture() { platform::SetAssertHandler(m_previous); }
    int Count() const { return s_count; }

private:
    static void Count(const char*, int, const char*) { ++s_count; }
    static inline int s_count = 0;
    platform::AssertHandler m_previous;
};

#ifndef NDEBUG
#define EXPECT_ASSERTS(capture, n) EXPECT_EQ((capture).Count(), (n))
#else
#define EXPECT_ASSERTS(capture, n) (void)(capture)
#endif
