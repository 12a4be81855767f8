// Shared pieces of the connection tests: stores built once per test program in a private
// directory, and helpers for expected failures.
#pragma once

#include "TempTree.h"

#include <tests/fixtures/FixtureStores.h>

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreException.h>
#include <engine/db/Db.h>

#include <gtest/gtest.h>

#include <filesystem>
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

// Leaves beside path the log and shared memory of a store that was there and has been deleted:
// a store with committed writes still in its log is copied aside while open, closed, deleted,
// and its two side files are put back. Answers the size of the log left.
inline std::uintmax_t LeaveStaleLogAt(const std::string& path, const std::function<void(const std::string&)>& build)
{
    namespace fs = std::filesystem;
    const std::string aside = path + ".aside";
    {
        build(path);
        auto conn = OpenStore(path);
        conn->GetDb().ExecScript("CREATE TABLE earlier(a); INSERT INTO earlier VALUES (1), (2), (3);");
        fs::copy_file(path + "-wal", aside + "-wal");
        fs::copy_file(path + "-shm", aside + "-shm");
    }
    fs::remove(path);
    fs::rename(aside + "-wal", path + "-wal");
    fs::rename(aside + "-shm", path + "-shm");
    return fs::file_size(path + "-wal");
}
