/*
 * Runs the GoogleTest tests under one runtime object, once the fixture stores are written.
 */
#include <tests/fixtures/TestRuntime.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestStoreRuntime runtime;
    if (!TestStoreRuntime::WriteFixtureStores())
        return 1;
    return RUN_ALL_TESTS();
}
