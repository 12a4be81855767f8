/*
 * Supplies the user-facing texts for dialog fields that fail to parse or exceed their limits, and
 * for the property sheet buttons.
 */
#include <platform/res/DialogIds.h>
#include <platform/res/Resources.h>

namespace platform::res {

void RegisterDialogStrings()
{
    // Both range texts take the lower bound in %1 and the upper in %2, so a caller must fill them
    // in that order.
    PLATFORM_STRINGS({
        {IDS_PLATFORM_DDX_INT, u"Enter a whole number."},
        {IDS_PLATFORM_DDX_UINT, u"Enter a whole number that is not negative."},
        {IDS_PLATFORM_DDX_REAL, u"Enter a number."},
        {IDS_PLATFORM_DDV_INT_RANGE, u"Enter a whole number from %1 to %2."},
        {IDS_PLATFORM_DDV_REAL_RANGE, u"Enter a number from %1 to %2."},
        {IDS_PLATFORM_DDV_MAXCHARS, u"Enter at most %1 characters."},
        {IDS_PLATFORM_SHEET_OK, u"OK"},
        {IDS_PLATFORM_SHEET_CANCEL, u"Cancel"},
        {IDS_PLATFORM_SHEET_APPLY, u"&Apply"},
        {IDS_PLATFORM_SHEET_HELP, u"Help"},
    });
}

} // namespace platform::res
