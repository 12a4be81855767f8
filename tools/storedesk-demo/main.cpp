// storedesk-demo: writes the demo store.
//
//   storedesk-demo --out PATH [--readings N] [--seed S] [--check]
//
// N (default 1,000,000) readings of the first sensor; S (default 1) seeds the reading noise, and
// the output depends on nothing else. --check runs the engine's invariant checker and SQLite's
// integrity check on the written store. Exits non-zero with a message on failure.
#include <engine/core/StoreRuntime.h>
#include <engine/demo/StoreDemo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns the usage-error exit code 2, so main can print and leave in one statement; a null
// message prints the usage line alone, and --help then exits 0 instead.
int Usage(const char* message)
{
    if (message)
        std::fprintf(stderr, "storedesk-demo: %s\n", message);
    std::fprintf(stderr, "usage: storedesk-demo --out PATH [--readings N] [--seed S] [--check]\n");
    return 2;
}

bool ParseNumber(const char* text, unsigned long long max, unsigned long long& out)
{
    // strtoull accepts a minus sign and wraps the value, so "-1" would come back as the largest
    // number; a leading minus is refused first.
    if (!text || !*text || *text == '-')
        return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number.
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // Parsing stops at the first non-digit: "12x" leaves end at 'x' and fails. On failure out
    // keeps its old value.
    if (errno || *end || v > max)
        return false;
    out = v;
    return true;
}

// Takes over the exception: the text is copied out before Delete, and the caller must not use e
// afterwards.
std::string Message(StoreException* e)
{
    const std::string text = engine::ToUtf8(e->GetMessage());
    e->Delete();
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    StoreDemoOptions options;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        unsigned long long v = 0;
        // An option given last, without its value, matches no branch here and ends up reported as
        // an unknown argument.
        if (!std::strcmp(a, "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(a, "--readings") && i + 1 < argc) {
            if (!ParseNumber(argv[++i], 100000000ull, v))
                return Usage("--readings takes a number from 0 to 100000000");
            // The limit of 100000000 is below 2^32, so the cast loses nothing.
            options.readings = static_cast<std::uint32_t>(v);
        } else if (!std::strcmp(a, "--seed") && i + 1 < argc) {
            if (!ParseNumber(argv[++i], ~0ull, v))
                return Usage("--seed takes a non-negative number");
            options.seed = v;
        } else if (!std::strcmp(a, "--check")) {
            check = true;
        } else if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            Usage(nullptr);
            return 0;
        } else {
            return Usage((std::string("unknown argument '") + a + "'").c_str());
        }
    }
    if (out.empty())
        return Usage("--out PATH is required");

    // Declared outside the try, so it is still alive while the handlers below read and delete a
    // caught exception.
    StoreProgramGuard guard;
    StoreRuntime::g_errorStream.SetEcho(false);
    try {
        const auto start = std::chrono::steady_clock::now();
        StoreDemo::Generate(out, options);
        // Measured before the check, so the printed time covers generation only.
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("storedesk-demo: wrote %s (%u readings, seed %llu) in %lld ms\n", out.c_str(), options.readings,
                    static_cast<unsigned long long>(options.seed), static_cast<long long>(ms));
        if (check) {
            std::vector<std::string> problems;
            // A failed check lists each problem and exits 1; the written file is left in place.
            if (!StoreDemo::Check(out, problems)) {
                std::fprintf(stderr, "storedesk-demo: the store %s fails its check:\n", out.c_str());
                for (const auto& p : problems)
                    std::fprintf(stderr, "  %s\n", p.c_str());
                return 1;
            }
            std::printf("storedesk-demo: check passed (invariants and integrity)\n");
        }
    } catch (StoreException* e) {
        std::fprintf(stderr, "storedesk-demo: %s\n", Message(e).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "storedesk-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
