// The server table: named local root directories that stand in for store servers.
//
// A server path is "server::/dir/.../name"; "/" is the server's root. The table comes from, later
// entries overriding earlier ones: the host name and "local" (root $STORE_HOME, else the home
// directory), the file "store-servers" of the user's configuration directory (lines
// "name = /absolute/root", '#' comments), and the environment variable STORE_SERVERS
// ("name=/root" pairs separated by ';').
//
// Everything here works on UTF-8 std::string so that it can be used before any connection exists.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class StoreServerTable {
public:
    struct Server {
        std::string name;
        std::string root; // absolute directory
    };

    // The process-wide table; loaded on first use (and by StoreConnection::StartLibrary).
    static StoreServerTable& Instance();

    // Rebuilds the table from the host name, the environment and the configuration file.
    void Load();
    // Drops every entry (tests) and adds one (later additions override earlier ones).
    void Clear();
    void Set(const std::string& name, const std::string& root);

    // The root directory of the named server, or nothing when the server is not in the table.
    std::optional<std::string> Root(const std::string& name) const;
    const std::vector<Server>& Servers() const { return m_servers; }

    // Parsers of the two textual sources; invalid lines and pairs are skipped.
    static std::vector<Server> ParseConfigText(const std::string& text);
    static std::vector<Server> ParseEnvironmentText(const std::string& text);

private:
    bool m_loaded = false;
    std::vector<Server> m_servers;
    friend class StoreServerPathResolver;
};

// Splits and resolves server paths against the table.
class StoreServerPathResolver {
public:
    // "server::rest" -> (server, rest); nothing when the text holds no server marker or no name.
    static std::optional<std::pair<std::string, std::string>> Split(const std::string& text);

    // The real location of "rest" under the server's root: "." and ".." components and symbolic
    // links resolved. Nothing when the server is unknown, the location does not exist, or it
    // leaves the root.
    static std::optional<std::string> Locate(const std::string& serverPath);

    // The same, for a location that may not exist yet: the lexical location under the root
    // (used by store-name resolution, which then tries the ".store" extension). Nothing when the
    // server is unknown or the lexical path leaves the root.
    static std::optional<std::string> Lexical(const std::string& serverPath);

    // True when the file's header is that of a store (SQLite header and the store's application id).
    static bool HasStoreHeader(const std::string& file);

    struct Listed {
        std::string name; // file name within the directory
        std::string path; // real location
        bool directory = false;
        bool store = false; // a regular file with a store header
    };
    // One directory level: sub-directories, then store files (*.store), then item files (*.item),
    // each group sorted by name (binary); hidden entries and entries whose real location leaves
    // the root are skipped. Nothing when the path is not a directory under a known server.
    static std::optional<std::vector<Listed>> List(const std::string& serverPath);

    // The entry at a server path (a directory or a file), or nothing (see Locate).
    static std::optional<Listed> Probe(const std::string& serverPath);
};
