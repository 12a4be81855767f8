/*
 * Looks up string resources by id, turning an id with no entry into an empty text, and reports an
 * id that is added twice.
 */
#include <platform/res/Resources.h>

#include <cstdio>

namespace platform::res {

void ReportDuplicate(const char* typeName, UINT id)
{
    std::fprintf(stderr, "resource %s %u declared twice\n", typeName, id);
    ASSERT(!"a resource id of one type declared twice");
}

CString LoadText(UINT id)
{
    const CString* text = platform::detail::FindString(id);
    return text ? *text : CString();
}

BOOL HasString(UINT id)
{
    return platform::detail::FindString(id) != nullptr;
}

} // namespace platform::res
