#include <engine/demo/StoreWriteSession.h>

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/db/SideFiles.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

void RemoveStoreFiles(const std::string& path)
{
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(path + suffix, ec);
}

// The name a store is written under until it is complete: beside the target, so that the
// rename into place stays on one file system.
std::string PartialName(const std::string& path)
{
    return path + ".partial";
}

// Puts the complete store in place under its name; refuses to replace a file that appeared there
// meanwhile. A log left beside the name by an earlier store that was deleted goes first: it would
// be read as the new file's own.
void MoveIntoPlace(const std::string& from, const std::string& to)
{
    if (const int fd = ::open(from.c_str(), O_RDONLY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec)))
        engine::Throw(kErrIO, "'" + to + "' already exists.");
    engine::RemoveSideFilesForNewStore(to);
    if (::link(from.c_str(), to.c_str()) != 0) {
        const int err = errno;
        engine::Throw(kErrIO, "The store cannot be put in place as '" + to + "': " + std::strerror(err) + ".");
    }
    ::unlink(from.c_str());
    const auto slash = to.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : to.substr(0, slash));
    if (const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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

StoreWriteSession::StoreWriteSession(const std::string& path, unsigned pageSize, const char* generator,
                                     unsigned pageFormat)
    : m_target(path), m_path(PartialName(path))
{
    EnsureRuntime();
    // The store is written under a temporary name and renamed into place when it is complete, so
    // a writer killed half-way leaves no store that opens without a word (only its partial file,
    // which the next run replaces).
    std::error_code exists;
    if (std::filesystem::exists(m_target, exists))
        engine::Throw(kErrIO, "'" + m_target + "' already exists.");
    RemoveStoreFiles(m_path);
    {
        engine::CreateOptions options;
        options.pageSize = pageSize;
        options.generator = generator;
        options.pageFormat = pageFormat;
        engine::Db::Create(m_path, options); // closed again at once
    }
    try {
        const std::string name = m_path.find('/') == std::string::npos ? "./" + m_path : m_path;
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
    m_conn.reset(); // the last connection: the log is folded into the file and removed
    std::error_code ec;
    if (std::filesystem::file_size(m_path + "-wal", ec) > 0 && !ec)
        engine::Throw(kErrIO, "The store '" + m_path + "' was closed with its log still open.");
    MoveIntoPlace(m_path, m_target);
    m_done = true;
}
