#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/core/StoreTypes.h>
#include <engine/values/StoreCollection.h>
#include <res/StringIds.h>
#include <tests/fixtures/FixtureStores.h>

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication qapp(argc, argv);
    StoreProgramGuard guard;
    StoreRuntime::Initialize();
    StoreCollections::Initialize();
    StoreCollections::InitializeSecond();
    StoreCollections::InitializeThird();
    StoreRuntime::g_errorStream.SetEcho(false);
    RegisterResources_Diagram();
    try {
        FixtureStores::Get();
    } catch (StoreException* e) {
        std::fprintf(stderr, "the test stores could not be written: %s\n", engine::ToUtf8(e->GetMessage()).c_str());
        e->Delete();
        return 1;
    }
    return RUN_ALL_TESTS();
}
