// Shared pieces of the connection tests: stores built once per test program in a private
// directory, and helpers for expected failures.
#pragma once

#include "TempTree.h"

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

// The stores every test program shares: built on first use, while no store is open.
class SharedStores {
public:
    static SharedStores& Get();
    const std::string& Tiny() const { return m_tiny; }
    const std::string& Empty() const { return m_empty; }
    const std::string& Demo() const { return m_demo; }
    const TempTree& Tree() const { return m_tree; }
    static constexpr unsigned kDemoReadings = 1000;

private:
    SharedStores();
    TempTree m_tree;
    std::string m_tiny, m_empty, m_demo;
};

// Opens a store by path.
inline std::unique_ptr<StoreConnection> OpenStore(const std::string& path, int mode = 3)
{
    return std::make_unique<StoreConnection>(T(path), mode, nullptr);
}
