/*
 * Holds the menu and accelerator tables, each built on the first call of its accessor.
 */
#include <platform/res/MenuTable.h>

namespace platform::res {

ResourceTable<MenuDecl>& Menus()
{
    static ResourceTable<MenuDecl> table("menu");
    return table;
}

ResourceTable<AccelDecl>& Accelerators()
{
    static ResourceTable<AccelDecl> table("accelerator table");
    return table;
}

BOOL RegisterAccelerators(UINT id, std::initializer_list<AccelEntry> entries)
{
    // A repeated id counts as success and keeps the first entries, even if the new ones differ.
    if (Accelerators().Contains(id))
        return TRUE;
    return Accelerators().Add(id, AccelDecl{std::vector<AccelEntry>(entries)});
}

} // namespace platform::res
