// The layer's own resources. Each part of the layer that declares tables adds its
// registration call here.
#include <platform/res/Resources.h>

namespace platform::res {
void RegisterStrings_core();
}

void RegisterResources_platform()
{
    platform::res::RegisterStrings_core();
}
