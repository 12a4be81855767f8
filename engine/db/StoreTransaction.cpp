/*
 * Brackets work on the current store: a transaction begins explicitly and is undone by its
 * destructor unless committed, while an access scope begins in its constructor and commits even
 * when cancelled. Both keep the Db and the level number from BeginLevel, and that pair decides
 * whether there is anything left to end. The connection may close while a bracket is open, so both
 * ask Db::IsAlive before handing the level back.
 */
#include <engine/db/StoreTransaction.h>

#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>

#include <cassert>

StoreTransaction::StoreTransaction(const CString& name, int, int mode)
    : m_name(name), m_mode(mode == kAccessReadOnly ? kAccessReadOnly : kAccessReadWrite),
      m_context(StoreErrorContext::Transaction, "transaction")
{}

StoreTransaction::~StoreTransaction()
{
    // A connection closed inside the body took its transaction with it.
    if (m_db && m_level && engine::Db::IsAlive(m_db)) {
        m_db->EndLevel(m_level); // rolls back when still open
        if (m_nEnded == 0)
            m_nEnded = 2;
    }
}

void StoreTransaction::Begin()
{
    engine::OperationScope op("Begin");
    assert(engine::OnEngineThread() && "engine calls run on the thread that built StoreProgramGuard");
    // m_level stays set after a commit, so one object runs one transaction at most. When
    // BeginLevel throws it is still 0, and Begin may be called again.
    if (m_level)
        return;
    engine::Db& db = engine::Db::Current();
    const bool outermost = !db.InTransaction();
    if (outermost)
        StoreRuntime::NoteBracketAttempt();
    m_level = db.BeginLevel(engine::LevelKind::Transaction,
                            m_mode == kAccessReadOnly ? engine::LevelMode::ReadOnly : engine::LevelMode::ReadWrite,
                            &m_nEnded);
    m_db = &db;
}

void StoreTransaction::Commit()
{
    engine::OperationScope op("Commit");
    if (!m_db || !m_level || m_nEnded != 0)
        return;
    if (!engine::Db::IsAlive(m_db)) {
        m_nEnded = 2;
        engine::Throw(kErrNoConnection);
    }
    m_db->CommitLevel(m_level);
    // Committing a nested level leaves the outer transaction open, so only the outermost commit is
    // noted as done.
    if (!m_db->InTransaction())
        StoreRuntime::NoteBracketDone();
}

void StoreTransaction::AbortCurrent()
{
    engine::Db* db = engine::Db::Workspace();
    if (db)
        db->AbortInnermostTransaction();
}

StoreAccessScope::StoreAccessScope(int)
{
    engine::OperationScope op("StoreAccessScope");
    engine::Db& db = engine::Db::Current();
    m_level = db.BeginLevel(engine::LevelKind::Scope, engine::LevelMode::ReadOnly);
    m_db = &db;
}

StoreAccessScope::~StoreAccessScope()
{
    try {
        End();
    } catch (StoreException* e) {
        // A scope's end only releases a read snapshot; a failure there is reported, not thrown
        // out of a destructor.
        StoreRuntime::g_errorStream.Print(e->GetTrapText());
        e->Delete();
        if (m_db && m_level && engine::Db::IsAlive(m_db))
            m_db->EndLevel(m_level);
        m_level = 0;
    }
}

void StoreAccessScope::Complete()
{
    End();
}
void StoreAccessScope::Cancel()
{
    End();
}

void StoreAccessScope::End()
{
    if (!m_db || !m_level)
        return;
    if (!engine::Db::IsAlive(m_db)) {
        m_level = 0;
        return;
    }
    m_db->CommitLevel(m_level);
    m_db->EndLevel(m_level);
    // Cleared last: if either call above throws, the destructor still finds the level to end.
    m_level = 0;
}
