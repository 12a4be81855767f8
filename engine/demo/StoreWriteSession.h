// A writing session on a new store: creates the file under a temporary name beside the target
// (`<target>.partial`), opens a connection on it (which must be the workspace, so that dictionary
// writes reach it), and keeps everything in one transaction. Commit closes the store and renames
// it into place; destroyed without Commit, it rolls back and removes the temporary file. A target
// that exists already is refused.
#pragma once

#include <engine/demo/StoreDemoWriter.h>

#include <memory>
#include <string>

class StoreConnection;

class StoreWriteSession {
public:
    StoreWriteSession(const std::string& path, unsigned pageSize, const char* generator, unsigned pageFormat = 2);
    ~StoreWriteSession();
    StoreWriteSession(const StoreWriteSession&) = delete;
    StoreWriteSession& operator=(const StoreWriteSession&) = delete;

    StoreConnection& Conn() { return *m_conn; }
    engine::Db& Db();
    StoreDemoWriter& Writer() { return *m_writer; }

    // Declares a text of classes and links in the store's dictionary.
    void Declare(const char* text);
    // Commits and closes the store.
    void Commit();

    // Makes sure the engine's run time is started (the generator may run in a bare process).
    static void EnsureRuntime();

private:
    std::string m_target; // the store's name
    std::string m_path;   // the name it is written under
    std::unique_ptr<StoreConnection> m_conn;
    std::unique_ptr<StoreDemoWriter> m_writer;
    int m_level = 0;
    bool m_done = false;
};
