// Server paths: probing and listing the stores of a server (a named local root directory, see
// StoreServerTable.h), the filter objects of filtered cursors, and the descriptors of addresses.
#pragma once

#include <engine/core/StoreTypes.h>

#include <engine/paths/StoreServerTable.h>

class StoreCollection;
class StoreDatabase;
class StoreTypeInfo;

// One entry of a server directory.
class StoreServerEntry {
public:
    StoreServerEntry() = default;
    BOOL IsDirectory() const { return m_directory; }
    // A regular file whose header is that of a store.
    BOOL IsStore() const { return m_store; }
    // The entry's file name ("/" for a server's root).
    CString GetName() const { return m_name; }
    // The entry's real location on this machine.
    CString GetPath() const { return m_path; }

private:
    friend class StoreServerPath;
    CString m_name;
    CString m_path;
    BOOL m_directory = FALSE;
    BOOL m_store = FALSE;
};

class StoreServerPath {
public:
    StoreServerPath() = default;
    ~StoreServerPath() = default;

    // The entry at "server::/dir[/name]" (or "server::" + "/" for the root); new, or null when it
    // does not exist, leaves the server's root, or the server is unknown.
    static StoreServerEntry* Probe(const CString& path, int = 1);
    // One directory level: sub-directories, then store files, then item files, each group by
    // name; hidden entries skipped. New array (delete[]) of count entries (count 0: an empty
    // directory gives a one-element array nobody reads); null when the path is not a directory.
    static StoreServerEntry* OpenDirectory(const CString& path, int& count);
    // A filter object for StoreCollectionCursor::OpenFiltered: the condition compiled against the
    // class named by the text before the suffix ".filter". New; kErrCondition when the condition
    // does not parse, kErrNotFound for an unknown class.
    static StoreCollection* OpenDatabase(const CString& classAndSuffix, const CString& condition, StoreDatabase* db);

    // The descriptor of the element-level value containing p: the element type inside an array
    // block, the class of an object; null inside unnamed and free blocks and outside blocks.
    static const StoreTypeInfo* NameOf(StoreKey p);
    // StoreTypeInfo::GetSize(t).
    static unsigned GetEntry(const StoreTypeInfo* t);

private:
    static void Fill(StoreServerEntry& e, const StoreServerPathResolver::Listed& listed);
};
