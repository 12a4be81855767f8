// The dictionary's access to the workspace database: constant SQL texts with bound values,
// one savepoint per write operation, failures as the engine's exception.
// Internal to engine/dict.
#pragma once

#include <engine/db/Db.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dictdb {

// The workspace every dictionary object uses (kErrNoConnection when there is none).
inline engine::Db& Workspace()
{
    return engine::Db::Current();
}

// One statement of a constant SQL text (a literal: the cache keeps the text), reset when the
// object goes.
class Stmt {
public:
    explicit Stmt(const char* sql);
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& Bind(int i, std::string_view text)
    {
        m_s.Bind(i, text);
        return *this;
    }
    Stmt& Bind(int i, const std::string& text)
    {
        m_s.Bind(i, std::string_view(text));
        return *this;
    }
    Stmt& Bind(int i, const char* text)
    {
        m_s.Bind(i, std::string_view(text));
        return *this;
    }
    Stmt& Bind(int i, long long v)
    {
        m_s.Bind(i, static_cast<std::int64_t>(v));
        return *this;
    }
    Stmt& Bind(int i, long v)
    {
        m_s.Bind(i, static_cast<std::int64_t>(v));
        return *this;
    }
    Stmt& Bind(int i, int v)
    {
        m_s.Bind(i, static_cast<std::int64_t>(v));
        return *this;
    }
    Stmt& Bind(int i, unsigned v)
    {
        m_s.Bind(i, static_cast<std::int64_t>(v));
        return *this;
    }
    Stmt& Bind(int i, unsigned long v)
    {
        m_s.Bind(i, static_cast<std::uint64_t>(v));
        return *this;
    }
    Stmt& Bind(int i, unsigned long long v)
    {
        m_s.Bind(i, static_cast<std::uint64_t>(v));
        return *this;
    }
    Stmt& Bind(int i, double v)
    {
        m_s.Bind(i, v);
        return *this;
    }
    Stmt& BindBlob(int i, const void* data, std::size_t n)
    {
        m_s.BindBlob(i, data, n);
        return *this;
    }
    Stmt& BindNull(int i)
    {
        m_s.Bind(i, nullptr);
        return *this;
    }
    // Binds the optional value, or NULL.
    Stmt& BindOpt(int i, const std::optional<std::string>& text) { return text ? Bind(i, *text) : BindNull(i); }
    Stmt& BindOpt(int i, const std::optional<long long>& v) { return v ? Bind(i, *v) : BindNull(i); }

    template <class... A>
    Stmt& Args(const A&... a)
    {
        int i = 0;
        (Bind(++i, a), ...);
        return *this;
    }

    // Steps once: true when a row is ready.
    bool Row() { return m_s.Step(); }
    // Steps to the end (for writes).
    void Exec() { m_s.Run(); }

    std::string Text(int col) const { return m_s.Text(col); }
    long long Int(int col) const { return m_s.Int64(col); }
    bool IsNull(int col) const { return m_s.IsNull(col); }
    std::string BlobText(int col) const
    {
        const unsigned char* p = m_s.Blob(col);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(m_s.Bytes(col)))
                 : std::string();
    }

private:
    engine::Statement m_s;
};

// Runs one constant statement with values: Exec("DELETE FROM x WHERE a = ?", a).
template <class... A>
void Exec(const char* sql, const A&... a)
{
    Stmt s(sql);
    s.Args(a...);
    s.Exec();
}

// True when the statement yields a row.
template <class... A>
bool Exists(const char* sql, const A&... a)
{
    Stmt s(sql);
    s.Args(a...);
    return s.Row();
}

// The first column of the first row as an int, or fallback.
template <class... A>
long long IntOr(long long fallback, const char* sql, const A&... a)
{
    Stmt s(sql);
    s.Args(a...);
    return s.Row() && !s.IsNull(0) ? s.Int(0) : fallback;
}

// The first column of the first row as a text, or nothing.
template <class... A>
std::optional<std::string> TextOf(const char* sql, const A&... a)
{
    Stmt s(sql);
    s.Args(a...);
    if (s.Row() && !s.IsNull(0))
        return s.Text(0);
    return std::nullopt;
}

// A write operation's savepoint: released by Done(), rolled back when left without it.
class WriteScope {
public:
    WriteScope() : m_scope(engine::Db::Current()) {}
    void Done() { m_scope.Commit(); }

private:
    engine::WriteScope m_scope;
};

// A savepoint around writes to the workspace's own tables (working copies and session records).
// Those are session state, so they are allowed on a read-only store as well. Released by Done(),
// rolled back when left without it, and then the connection's caches (type descriptors, labels)
// are told, since what they read inside it is gone. Never holds a store write inside it.
class WorkspaceScope {
public:
    WorkspaceScope();
    ~WorkspaceScope();
    WorkspaceScope(const WorkspaceScope&) = delete;
    WorkspaceScope& operator=(const WorkspaceScope&) = delete;
    void Done();

private:
    engine::Db& m_conn;
    sqlite3* m_db;
    bool m_open = false;
};

} // namespace dictdb
