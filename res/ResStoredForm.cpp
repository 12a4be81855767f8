// The catalogue's texts, templates and pictures for the stored-object form, the panel factory, text panels and reference labels.
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_StoredForm()
{
}
