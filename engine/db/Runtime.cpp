// The run-time services that need the database layer: start-up, timeouts, the guard.
#include <engine/core/RuntimeInternal.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>

#include <sqlite3.h>

namespace {
// Nested guards share one counter: the first starts SQLite and the last tears everything down,
// including the in-memory workspace that Initialize supplies.
bool g_initialized = false;
int g_guards = 0;
} // namespace

void StoreRuntime::Initialize()
{
    engine::ResetTrapStack();
    engine::ResetErrorState();
    NoteBracketDone();
    // A repeated call keeps the workspace already there, with its contents.
    if (!engine::Db::MemoryWorkspace())
        engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
    g_initialized = true;
}

BOOL StoreRuntime::IsInitialized()
{
    return g_initialized ? TRUE : FALSE;
}

namespace engine {
void ApplyFirstTimeout(int ms)
{
    for (Db* db : Db::Live())
        db->SetBusyTimeout(ms);
    if (Db* m = Db::MemoryWorkspace())
        m->SetBusyTimeout(ms);
}
} // namespace engine

StoreProgramGuard::StoreProgramGuard()
{
    if (g_guards++ == 0) {
        // SQLite accepts global configuration only before sqlite3_initialize, so this must come
        // first.
        engine::ConfigureSqliteLog();
        sqlite3_initialize();
        engine::NoteGuard(true);
    }
}

StoreProgramGuard::~StoreProgramGuard()
{
    if (--g_guards != 0)
        return;
    engine::RunShutdownHooks();
    engine::Db::SetMemoryWorkspace(nullptr);
    g_initialized = false;
    StoreRuntime::g_errorStream.Flush();
    // sqlite3_shutdown needs all connections closed: the workspace is dropped above, and a
    // connection still registered keeps SQLite running.
    if (engine::Db::Live().empty())
        sqlite3_shutdown();
    engine::NoteGuard(false);
}
