#include <engine/dict/StoreDictDb.h>

namespace dictdb {

Stmt::Stmt(const char* sql) : m_s(engine::Db::Current().Prepare(sql)) {}

WorkspaceScope::WorkspaceScope() : m_conn(engine::Db::Current()), m_db(m_conn.Handle())
{
    // Working copies take part in the caller's transaction: once it is aborted they are not written
    // either (a read-only store alone does not refuse them).
    if (m_conn.IsAborted())
        engine::Throw(kErrAborted);
    const int rc = sqlite3_exec(m_db, "SAVEPOINT dict_workspace", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        m_conn.ThrowSqlite(rc, "SAVEPOINT");
    m_open = true;
}

WorkspaceScope::~WorkspaceScope()
{
    if (!m_open)
        return;
    // Never throws: a failed rollback leaves the connection's own recovery to its owner.
    sqlite3_exec(m_db, "ROLLBACK TO dict_workspace", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "RELEASE dict_workspace", nullptr, nullptr, nullptr);
    // The savepoint is none of the connection's levels: its extensions hear of the rollback here,
    // or a registry loaded from the undone rows would go on answering with them.
    if (engine::Db::IsAlive(&m_conn))
        m_conn.NotifyRollback();
}

void WorkspaceScope::Done()
{
    if (!m_open)
        return;
    const int rc = sqlite3_exec(m_db, "RELEASE dict_workspace", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        m_conn.ThrowSqlite(rc, "RELEASE");
    m_open = false;
}

} // namespace dictdb
