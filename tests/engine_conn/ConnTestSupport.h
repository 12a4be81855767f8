// Shared pieces of the connection tests: stores built once per test program in a private
// directory, and helpers for expected failures.
#pragma once

#include "TempTree.h"

#include <tests/fixtures/FixtureStores.h>

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreException.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Runs f and answers the code of the StoreException it throws (0 when it throws none).
inline int FailureCode(const std::function<void()>& f, std::string* message = nullptr)
{
    try {
        f();
    } catch (StoreException* e) {
        const int code = e->GetCode();
        if (message)
            *message = engine::ToUtf8(e->GetMessage());
        e->Delete();
        return code;
    }
    return 0;
}

inline CString T(const std::string& s)
{
    return engine::FromUtf8(s);
}

// The stores every test program shares: built before any test opens a store.
using SharedStores = FixtureStores;

// Opens a store by path.
inline std::unique_ptr<StoreConnection> OpenStore(const std::string& path, int mode = 3)
{
    return std::make_unique<StoreConnection>(T(path), mode, nullptr);
}
