#include <tests/fixtures/TestRuntime.h>

#include "ConnTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestStoreRuntime runtime;
    // the shared stores are written before any test opens a store
    std::string message;
    if (const int code = FailureCode([] { SharedStores::Get(); }, &message)) {
        std::fprintf(stderr, "the test stores could not be written: %s (code %d)\n", message.c_str(), code);
        return 1;
    }
    return RUN_ALL_TESTS();
}
