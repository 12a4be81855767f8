// A private temporary directory tree for the connection tests, removed at the end of the test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Owns one directory for its lifetime; copying is disabled because two owners would remove the
// same tree.
class TempTree {
public:
    TempTree()
    {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp overwrites the six X in place, so the text must be a writable string. An empty
        // TMPDIR counts as unset.
        std::string templ = std::string(base && *base ? base : "/tmp") + "/conn-test-XXXXXX";
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("mkdtemp failed");
        m_root = templ;
    }
    ~TempTree()
    {
        std::error_code ec;
        // Gives the owner back rights a test may have taken from the root, since removal needs
        // them. The error code keeps both calls from throwing file system errors in a destructor.
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_root, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return m_root; }
    std::string operator/(const std::string& rel) const { return m_root + "/" + rel; }

    std::string Dir(const std::string& rel) const
    {
        std::filesystem::create_directories(*this / rel);
        return *this / rel;
    }
    // Missing parent directories are created, and an existing file is overwritten.
    std::string File(const std::string& rel, const std::string& bytes = "x") const
    {
        const std::string p = *this / rel;
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

private:
    std::string m_root;
};

// Sets an environment variable for the scope and restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        // The old value is copied before setenv can invalidate the pointer; m_had tells an empty
        // variable from an unset one.
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};
