// A process that makes its private temporary folder, prints its path and is killed before it can
// remove it (the stale-folder tests start it).
#include <platform/core/Core.h>

#include <csignal>
#include <cstdio>

int main()
{
    const std::string path = platform::PrivateTempDirectory().ToUtf8();
    std::fputs(path.c_str(), stdout);
    std::fflush(stdout);
    std::raise(SIGKILL);
    return 1;
}
