/*
 * Maps server names to local root directories and turns server paths into real locations confined
 * to those roots. Each source of the table ends in Set, and ParsePair applies the same rules to
 * all of them, so stored roots are absolute and normalised. A path is split at the server marker,
 * its root looked up in the shared table, and its remainder reduced lexically. Locate then
 * resolves symbolic links and checks the result against the real root; Probe and List build on
 * that.
 */
#include <engine/paths/StoreServerTable.h>

#include <engine/vocabulary.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s)
{
    const char* ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Refuses the characters that carry meaning in the texts a name appears in: ':' and '/' in server
// paths, '=' and ';' in the table sources. The loop variable is unsigned so that UTF-8 bytes from
// 0x80 up do not count as control characters.
bool ValidServerName(const std::string& name)
{
    if (name.empty() || name.size() > 255)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == ':' || c == '/' || c == ';' || c == '=')
            return false;
    return true;
}

bool ParsePair(const std::string& raw, StoreServerTable::Server& out)
{
    // The first '=' divides the pair, so a root may contain more of them: "a = /x=y" gives the
    // name "a" and the root "/x=y".
    const auto eq = raw.find('=');
    if (eq == std::string::npos)
        return false;
    std::string name = Trim(raw.substr(0, eq));
    std::string root = Trim(raw.substr(eq + 1));
    if (!ValidServerName(name) || root.empty() || root[0] != '/')
        return false;
    out.name = std::move(name);
    // "/srv/a/../b/" normalises to "/srv/b/" and then loses its trailing slash; the size test
    // keeps a root of "/" from becoming empty.
    out.root = fs::path(root).lexically_normal().string();
    if (out.root.size() > 1 && out.root.back() == '/')
        out.root.pop_back();
    return true;
}

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return (v && *v) ? std::string(v) : fallback;
}

bool IsInside(const fs::path& root, const fs::path& p)
{
    // Compares whole components, so "/srv/ab" is not inside "/srv/a" as a string prefix test would
    // have it. The root counts as inside itself. Links and ".." are not resolved here, so List and
    // Locate pass canonical paths.
    auto r = root.begin();
    auto q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty()) // a trailing separator gives an empty last component
            continue;
        if (q == p.end() || *r != *q)
            return false;
    }
    return true;
}

// The components of a server path below the root; "." and ".." resolved lexically against the
// root. Nothing when ".." climbs above the root.
std::optional<fs::path> RelativeBelowRoot(const std::string& rest)
{
    fs::path out;
    std::stringstream ss(rest);
    std::string part;
    std::vector<std::string> parts;
    // "/a/./b//../c" leaves the components a and c. A ".." with nothing left to remove fails at
    // once, even if later components would lead back under the root.
    while (std::getline(ss, part, '/')) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    for (const auto& p : parts)
        out /= p;
    return out;
}

} // namespace

StoreServerTable& StoreServerTable::Instance()
{
    static StoreServerTable table;
    if (!table.m_loaded)
        table.Load();
    return table;
}

void StoreServerTable::Load()
{
    // Sources are applied from weakest to strongest, because Set replaces the root of a name
    // already present. Reordering the blocks below changes which source wins.
    m_servers.clear();
    m_loaded = true;
    const std::string home = EnvOr("HOME", "/");
    const std::string storeHome = EnvOr("STORE_HOME", home);

    char host[256] = {};
    // The length passed leaves the last byte zero, so the name is terminated even if it was
    // truncated.
    if (gethostname(host, sizeof host - 1) == 0 && host[0] && ValidServerName(host))
        Set(host, storeHome);
    Set("local", storeHome);

    const std::string configDir = EnvOr("XDG_CONFIG_HOME", home + "/.config");
    std::ifstream in(configDir + "/store-servers");
    if (in) {
        std::stringstream buf;
        buf << in.rdbuf();
        for (const auto& s : ParseConfigText(buf.str()))
            Set(s.name, s.root);
    }
    if (const char* env = std::getenv("STORE_SERVERS"))
        for (const auto& s : ParseEnvironmentText(env))
            Set(s.name, s.root);
}

void StoreServerTable::Clear()
{
    m_servers.clear();
    // Marks the emptied table as loaded; otherwise the next Instance() call would run Load and
    // fill it again.
    m_loaded = true;
}

void StoreServerTable::Set(const std::string& name, const std::string& root)
{
    Server s;
    // Joining the two parts lets ParsePair check and normalise them; a bad name or a relative root
    // is dropped silently and the table stays as it was.
    if (!ParsePair(name + "=" + root, s))
        return;
    for (auto& existing : m_servers)
        if (existing.name == s.name) {
            existing.root = s.root;
            return;
        }
    m_servers.push_back(std::move(s));
}

std::optional<std::string> StoreServerTable::Root(const std::string& name) const
{
    for (const auto& s : m_servers)
        if (s.name == name)
            return s.root;
    return std::nullopt;
}

std::vector<StoreServerTable::Server> StoreServerTable::ParseConfigText(const std::string& text)
{
    std::vector<Server> out;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line)) {
        // A '#' starts a comment anywhere on the line, so a root given in the configuration file
        // cannot contain one.
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        if (Trim(line).empty())
            continue;
        Server s;
        if (ParsePair(line, s))
            out.push_back(std::move(s));
    }
    return out;
}

std::vector<StoreServerTable::Server> StoreServerTable::ParseEnvironmentText(const std::string& text)
{
    std::vector<Server> out;
    std::stringstream ss(text);
    std::string pair;
    while (std::getline(ss, pair, ';')) {
        Server s;
        if (ParsePair(pair, s))
            out.push_back(std::move(s));
    }
    return out;
}

std::optional<std::pair<std::string, std::string>> StoreServerPathResolver::Split(const std::string& text)
{
    const std::string_view sep = kServerMarker;
    const auto marker = text.find(sep);
    // A marker at position 0 means an empty server name, which is refused like a missing marker.
    if (marker == std::string::npos || marker == 0)
        return std::nullopt;
    return std::make_pair(text.substr(0, marker), text.substr(marker + sep.size()));
}

namespace {

// The root directory of a server path's server and the path below it; nothing when the text is
// not a server path, names no known server, or leaves the root.
std::optional<std::pair<std::string, fs::path>> RootAndRelative(const std::string& serverPath)
{
    const auto parts = StoreServerPathResolver::Split(serverPath);
    if (!parts)
        return std::nullopt;
    auto root = StoreServerTable::Instance().Root(parts->first);
    if (!root)
        return std::nullopt;
    auto rel = RelativeBelowRoot(parts->second);
    if (!rel)
        return std::nullopt;
    return std::make_pair(std::move(*root), std::move(*rel));
}

} // namespace

std::optional<std::string> StoreServerPathResolver::Lexical(const std::string& serverPath)
{
    const auto at = RootAndRelative(serverPath);
    if (!at)
        return std::nullopt;
    const auto& [root, rel] = *at;
    // rel never begins with '/', since it was rebuilt from non-empty components; appending an
    // absolute path would replace the root instead of extending it.
    fs::path full = fs::path(root) / rel;
    return full.lexically_normal().string();
}

std::optional<std::string> StoreServerPathResolver::Locate(const std::string& serverPath)
{
    const auto at = RootAndRelative(serverPath);
    if (!at)
        return std::nullopt;
    const auto& [root, rel] = *at;
    std::error_code ec;
    // The root may itself be or contain a link, so it is resolved too before the comparison.
    // canonical also fails for a location that does not exist, which is why Lexical serves names
    // yet to be created.
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec)
        return std::nullopt;
    const fs::path real = fs::canonical(fs::path(root) / rel, ec);
    if (ec || !IsInside(realRoot, real))
        return std::nullopt;
    return real.string();
}

bool StoreServerPathResolver::HasStoreHeader(const std::string& file)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return false;
    std::ifstream in(file, std::ios::binary);
    unsigned char header[100];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return false;
    // The 16 bytes compared are the 15 characters of the text and its terminating zero, which is
    // part of the SQLite header.
    if (std::memcmp(header, "SQLite format 3", 16) != 0)
        return false;
    // The application id is stored big-endian at offset 68; shifting the bytes together gives the
    // same number on any host.
    const unsigned id = (unsigned(header[68]) << 24) | (unsigned(header[69]) << 16) | (unsigned(header[70]) << 8) |
                        unsigned(header[71]);
    return id == 0x53544F52u;
}

std::optional<StoreServerPathResolver::Listed> StoreServerPathResolver::Probe(const std::string& serverPath)
{
    const auto real = Locate(serverPath);
    if (!real)
        return std::nullopt;
    std::error_code ec;
    Listed e;
    e.path = *real;
    // The name comes from the resolved path, so a link is reported under its target's name,
    // whereas List keeps the link's own name. A resolved path of "/" has no file name and is given
    // "/".
    e.name = fs::path(*real).filename().string();
    if (e.name.empty())
        e.name.assign(1, '/');
    e.directory = fs::is_directory(*real, ec);
    if (!e.directory && !fs::is_regular_file(*real, ec))
        return std::nullopt;
    e.store = !e.directory && HasStoreHeader(*real);
    return e;
}

std::optional<std::vector<StoreServerPathResolver::Listed>> StoreServerPathResolver::List(const std::string& serverPath)
{
    const auto parts = Split(serverPath);
    const auto real = Locate(serverPath);
    if (!parts || !real)
        return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(*real, ec))
        return std::nullopt;
    // Root can be dereferenced unchecked because Locate has just succeeded with the same server
    // name.
    const fs::path realRoot = fs::canonical(*StoreServerTable::Instance().Root(parts->first), ec);
    if (ec)
        return std::nullopt;

    std::vector<Listed> dirs, stores, items;
    // An iteration error ends the loop, and the test after it returns nothing instead of a partial
    // list.
    for (fs::directory_iterator it(*real, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // A separate error code confines a failure such as a dangling link to its own entry;
        // reusing ec would stop the whole listing.
        std::error_code ec2;
        const fs::path target = fs::canonical(it->path(), ec2);
        if (ec2 || !IsInside(realRoot, target))
            continue;
        Listed e;
        e.name = name;
        e.path = target.string();
        if (fs::is_directory(target, ec2)) {
            e.directory = true;
            dirs.push_back(std::move(e));
        } else if (fs::is_regular_file(target, ec2)) {
            // The extension is that of the entry's own name, not of a link's target. A file with
            // the store extension is listed even when its header does not match, with store left
            // false.
            const std::string ext = it->path().extension().string();
            if (ext == kStoreExtension) {
                e.store = HasStoreHeader(e.path);
                stores.push_back(std::move(e));
            } else if (ext == kItemFileExtension) {
                items.push_back(std::move(e));
            }
        }
    }
    if (ec)
        return std::nullopt;
    auto byName = [](const Listed& a, const Listed& b) { return a.name < b.name; };
    std::sort(dirs.begin(), dirs.end(), byName);
    std::sort(stores.begin(), stores.end(), byName);
    std::sort(items.begin(), items.end(), byName);
    dirs.insert(dirs.end(), stores.begin(), stores.end());
    dirs.insert(dirs.end(), items.begin(), items.end());
    return dirs;
}
