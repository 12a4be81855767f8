/*
 * Runs the query tests under a store guard, with error echo off.
 */
#include <engine/core/StoreRuntime.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    StoreProgramGuard guard;
    StoreRuntime::g_errorStream.SetEcho(false);
    return RUN_ALL_TESTS();
}
