#include <engine/demo/StoreWriteSession.h>

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>

#include <filesystem>

namespace {

void RemoveStoreFiles(const std::string& path)
{
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(path + suffix, ec);
}

} // namespace

void StoreWriteSession::EnsureRuntime()
{
    if (!StoreRuntime::IsInitialized())
        StoreRuntime::Initialize();
    StoreCollections::Initialize();
    StoreCollections::InitializeSecond();
    StoreCollections::InitializeThird();
}

StoreWriteSession::StoreWriteSession(const std::string& path, unsigned pageSize, const char* generator)
    : m_path(path)
{
    EnsureRuntime();
    {
        engine::CreateOptions options;
        options.pageSize = pageSize;
        options.generator = generator;
        engine::Db::Create(path, options);   // closed again at once
    }
    try {
        const std::string name = path.find('/') == std::string::npos ? "./" + path : path;
        m_conn = std::make_unique<StoreConnection>(engine::FromUtf8(name), 3, nullptr);
        if (StoreConnection::Workspace() != m_conn.get())
            engine::Throw(kErrIO, std::string_view("A new store can only be written while no other store is open."));
        m_writer = std::make_unique<StoreDemoWriter>(m_conn->GetDb());
        m_level = m_conn->GetDb().BeginLevel(engine::LevelKind::Transaction, engine::LevelMode::ReadWrite);
    } catch (...) {
        m_writer.reset();
        m_conn.reset();
        RemoveStoreFiles(m_path);
        throw;
    }
}

StoreWriteSession::~StoreWriteSession()
{
    if (m_done)
        return;
    if (m_conn) {
        m_conn->GetDb().EndLevel(m_level);
        m_writer.reset();
        m_conn.reset();
    }
    RemoveStoreFiles(m_path);
}

engine::Db& StoreWriteSession::Db()
{
    return m_conn->GetDb();
}

void StoreWriteSession::Declare(const char* text)
{
    StoreDictionary dict;
    dict.DeclareTypes(engine::FromUtf8(text));
    StoreTypeRegistry::Of(Db()).Invalidate();
}

void StoreWriteSession::Commit()
{
    Db().CommitLevel(m_level);
    Db().EndLevel(m_level);
    m_writer.reset();
    m_conn.reset();
    m_done = true;
}
