// The catalogue's texts, templates and pictures for the store view and the store document's split frame.
#include <res/IdsStoreView.h>
#include <res/StringIds.h>

#include <platform/res/Images.h>
#include <platform/res/Resources.h>

// The resource initialiser the resource compiler makes for storeview.qrc (naming it keeps the
// artwork linked in from the static library).
extern int qInitResources_storeview();

void RegisterResources_StoreView()
{
    PLATFORM_STRINGS({
        {IDS_STOREVIEW_FONT0_FAILED, u"The diagram's label font cannot be made."},
        {IDS_STOREVIEW_FONT1_FAILED, u"The diagram's italic label font cannot be made."},
        {IDS_STOREVIEW_FONT2_FAILED, u"The diagram's small font cannot be made."},
        {IDS_STOREVIEW_FONT3_FAILED, u"The diagram's bold font cannot be made."},
        {IDS_STOREVIEW_FONT4_FAILED, u"The diagram's bold italic font cannot be made."},
    });
    static bool s_imagesRegistered = false;
    if (s_imagesRegistered)
        return;
    s_imagesRegistered = true;
    qInitResources_storeview();
    PLATFORM_ICON(IDI_KIND_HIERARCHY, u":/storeview/kind_hierarchy.svg");
    PLATFORM_ICON(IDI_KIND_CLOUD, u":/storeview/kind_cloud.svg");
    PLATFORM_ICON(IDI_KIND_MEMBER_FIGURES, u":/storeview/kind_member_figures.svg");
    PLATFORM_ICON(IDI_KIND_MEMBER_PICTURES, u":/storeview/kind_member_pictures.svg");
    PLATFORM_ICON(IDI_KIND_NESTED, u":/storeview/kind_nested.svg");
}
