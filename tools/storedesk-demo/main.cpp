// storedesk-demo: writes the demo store. The generator arrives with the engine.
#include <cstdio>

int main()
{
    std::fprintf(stderr, "storedesk-demo: the demo store generator is not built yet\n");
    return 3;
}
