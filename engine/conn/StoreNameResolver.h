// Resolving the store name the user gives into the file the connection opens.
//
//   name@@ro / name@@rw   the qualifier is stripped and forces read-only / read-write
//   anything with ".item" an item file, not a store (the connection refuses it)
//   server::/dir/name     the server's root directory + /dir/name
//   /path or a/b          that path (relative to the working directory)
//   bare name             name, then name.store, in each directory of the store path, then of the
//                         second path, then in the working directory; the first existing file wins
//
// ".store" is appended when the file does not exist without it, unless the name is taken literally
// (session mode 3). Pure functions over UTF-8 std::string.
#pragma once

#include <string>
#include <vector>

struct StoreNameResolution {
    enum class Outcome {
        Found,
        ItemFile,
        NotFound
    };
    enum class Access {
        Default,
        ReadOnly,
        ReadWrite
    };

    Outcome outcome = Outcome::NotFound;
    Access access = Access::Default;
    std::string path;                  // the resolved file (Found) or the name without qualifier
    std::vector<std::string> searched; // directories looked in (for the not-found message)
};

class StoreNameResolver {
public:
    // storePath, secondPath: ':'-separated directory lists (empty entries skipped).
    static StoreNameResolution Resolve(const std::string& name, const std::string& storePath,
                                       const std::string& secondPath, bool literal = false);

    // The default store path: $STORE_HOME/stores (else ~/.local/share/storedesk/stores).
    static std::string DefaultStorePath();

    // "Store 'x' not found (searched: a, b)."
    static std::string NotFoundMessage(const std::string& name, const std::vector<std::string>& searched);
};
