// The catalogue's texts, templates and pictures for entry panels, the object form dialog and frame, value tips and bitmap buttons.
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_FormBase()
{
}
