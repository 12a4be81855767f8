/*
 * Turns a store name as typed into a file path by trying its possible readings in a fixed order:
 * qualifier, item file, existing file whose name holds the server marker, server path, path with a
 * slash, and last a bare name looked up in a list of directories. The order of the blocks
 * therefore decides what an ambiguous name means. The result starts as not found, and the lookup
 * branches note the directories they tried, which NotFoundMessage can list for the user.
 */
#include <engine/conn/StoreNameResolver.h>

#include <engine/paths/StoreServerTable.h>
#include <engine/vocabulary.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const std::string kStoreExt = kStoreExtension;
const std::string kItemExt = kItemFileExtension;
const std::string kReadOnlyQualifier = std::string(kQualifierMarker) + kQualifierReadOnly;
const std::string kReadWriteQualifier = std::string(kQualifierMarker) + kQualifierReadWrite;

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The size test comes first because the subtraction would wrap round for a string shorter than
    // the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsFile(const std::string& p)
{
    // With the error_code overload a missing or unreachable path gives false instead of an
    // exception. A directory of that name does not count either.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool HasExtension(const std::string& p)
{
    // Looks at the last path component only: "/d.v/x" has no extension, "/d/x.v" has one.
    return fs::path(p).has_extension();
}

std::vector<std::string> SplitDirs(const std::string& list)
{
    std::vector<std::string> out;
    std::stringstream ss(list);
    std::string dir;
    // "a::b:" gives a and b, since empty entries are dropped; an empty list gives no directories.
    while (std::getline(ss, dir, ':'))
        if (!dir.empty())
            out.push_back(dir);
    return out;
}

} // namespace

std::string StoreNameResolver::DefaultStorePath()
{
    // An empty STORE_HOME counts as unset.
    if (const char* home = std::getenv("STORE_HOME"); home && *home)
        return std::string(home) + "/stores";
    const char* user = std::getenv("HOME");
    return std::string(user && *user ? user : "") + "/.local/share/storedesk/stores";
}

std::string StoreNameResolver::NotFoundMessage(const std::string& name, const std::vector<std::string>& searched)
{
    std::string msg = "Store '" + name + "' not found (searched: ";
    for (size_t i = 0; i < searched.size(); ++i)
        msg += (i ? ", " : "") + searched[i];
    return msg + ").";
}

StoreNameResolution StoreNameResolver::Resolve(const std::string& rawName, const std::string& storePath,
                                               const std::string& secondPath, bool literal)
{
    StoreNameResolution r;
    std::string name = rawName;
    // One qualifier at most is removed, from the end only: "sales@@ro" becomes "sales" with
    // read-only access.
    if (EndsWith(name, kReadOnlyQualifier)) {
        r.access = StoreNameResolution::Access::ReadOnly;
        name.resize(name.size() - kReadOnlyQualifier.size());
    } else if (EndsWith(name, kReadWriteQualifier)) {
        r.access = StoreNameResolution::Access::ReadWrite;
        name.resize(name.size() - kReadWriteQualifier.size());
    }
    // Set before any lookup, so a result that is not found still carries the name without its
    // qualifier.
    r.path = name;
    if (name.empty())
        return r;
    // Matches anywhere in the name and before any file test, so "a.item.bak" is an item file too,
    // whether or not it exists.
    if (name.find(kItemExt) != std::string::npos) {
        r.outcome = StoreNameResolution::Outcome::ItemFile;
        return r;
    }

    // A name that names an existing file is that file, even when it holds the server marker (a
    // real file called "a::b.store" is never taken for a path on the server "a").
    if (name.find(kServerMarker) != std::string::npos) {
        if (IsFile(name)) {
            r.outcome = StoreNameResolution::Outcome::Found;
            r.searched.push_back(fs::path(name).parent_path().string());
            return r;
        }
        // The extension is tried here only for names with a slash; a bare name with the marker
        // goes on to the server reading.
        if (!literal && name.find('/') != std::string::npos && IsFile(name + kStoreExt)) {
            r.outcome = StoreNameResolution::Outcome::Found;
            r.path = name + kStoreExt;
            r.searched.push_back(fs::path(name).parent_path().string());
            return r;
        }
    }

    if (const auto server = StoreServerPathResolver::Split(name)) {
        const auto lexical = StoreServerPathResolver::Lexical(name);
        if (!lexical)
            return r;
        r.searched.push_back(server->first + kServerMarker + "/");
        std::string wanted = name;
        // An existing extension suppresses the suffix: "/dir/v1.2" is looked up as it stands.
        if (!literal && !HasExtension(*lexical))
            wanted += kStoreExt;
        // The real location (symbolic links resolved) must stay under the server's root.
        if (const auto real = StoreServerPathResolver::Locate(wanted); real && IsFile(*real)) {
            r.outcome = StoreNameResolution::Outcome::Found;
            r.path = *real;
        }
        return r;
    }

    if (name.find('/') != std::string::npos) {
        r.searched.push_back(fs::path(name).parent_path().string());
        if (IsFile(name)) {
            r.outcome = StoreNameResolution::Outcome::Found;
            r.path = name;
        } else if (!literal && IsFile(name + kStoreExt)) {
            r.outcome = StoreNameResolution::Outcome::Found;
            r.path = name + kStoreExt;
        }
        return r;
    }

    // The default path replaces an empty store path only; the second path and the working
    // directory are searched in either case.
    std::vector<std::string> dirs = SplitDirs(storePath.empty() ? DefaultStorePath() : storePath);
    for (auto& d : SplitDirs(secondPath))
        dirs.push_back(d);
    dirs.push_back(".");
    for (const auto& dir : dirs) {
        r.searched.push_back(dir);
        const std::string base = (fs::path(dir) / name).string();
        if (IsFile(base)) {
            r.outcome = StoreNameResolution::Outcome::Found;
            r.path = base;
            return r;
        }
        // Both spellings are tried in one directory before the next, so with "/a:/b" the file
        // /a/x.store wins over /b/x.
        if (!literal && IsFile(base + kStoreExt)) {
            r.outcome = StoreNameResolution::Outcome::Found;
            r.path = base + kStoreExt;
            return r;
        }
    }
    return r;
}
