// The catalogue's texts, templates and pictures for the stored-object form, the panel factory, text panels and reference labels.
#include <res/IdsStoredForm.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/res/Images.h>
#include <platform/res/MenuTable.h>
#include <platform/res/Resources.h>

using namespace platform::res;

// The resource initialiser the resource compiler makes for storedform.qrc (naming it keeps the
// artwork linked in from the static library).
extern int qInitResources_storedform();

// Hands over the texts and the label menu on every call, but the cursor picture only on the first.
void RegisterResources_StoredForm()
{
    // IDS_SFORM_READ_REPORT takes a number through %d; the other formats use numbered arguments.
    // Numbering matters even where one argument is shown: filled with "a" and "b",
    // IDS_TPANEL_PAIR_LINE gives "a" and IDS_TPANEL_SINGLE_LINE gives "b", so turning that %2 into
    // %1 would show the wrong one.
    PLATFORM_STRINGS({
        {IDS_SFORM_NAME_QUESTION, u"The class %1 is not described by the dictionary of %2.\n\nShow the object with the "
                                  u"store's default dictionary instead?"},
        {IDS_SFORM_NAME_DECLINED, u"The object is not shown: its dictionary does not describe the class %1."},
        {IDS_SFORM_NO_ENTRIES, u"An object of class %1 has no entries to show."},
        {IDS_SFORM_READ_FAILED, u"The object could not be read from the store."},
        {IDS_SFORM_NO_VALUE_PANEL, u"No panel can show a value of type %1."},
        {IDS_SFORM_NO_CLASS_PANEL, u"No panel can show an object of class %1."},
        {IDS_SFORM_OK_TEXT, u"Close"},
        {IDS_SFORM_VALUE_CLASS, u"(value)"},
        {IDS_SFORM_VALUE_TYPE, u"(stored value)"},
        {IDS_SFORM_TITLE_CLASS, u"%1: %2"},
        {IDS_SFORM_TITLE_VALUE, u"%1 (%2)"},
        {IDS_SFORM_READ_REPORT, u"stored object not read (error %d)"},
        {IDS_SFORM_ENTRY_LEFT_OUT, u"entry %1 (%2) left out of the form (error %3)"},
        {IDS_SFORM_NO_CONNECTION, u"No store is open through a connection, so objects cannot be shown in forms."},
        {IDS_TPANEL_HIDDEN, u"(hidden)"},
        {IDS_TPANEL_KEY_LINE, u"several values at %1"},
        {IDS_TPANEL_PAIR_LINE, u"%1"},
        {IDS_TPANEL_SINGLE_LINE, u"%2"},
        {IDS_TPANEL_NO_OBJECT, u"(none)"},
        {IDS_TPANEL_FALLBACK_PREFIX, u"value at "},
        {IDS_TPANEL_FALLBACK, u"(unreadable value)"},
        {IDS_TPANEL_NO_KEY, u"(no value)"},
        {IDS_TPANEL_NO_LINK, u"(none)"},
        {IDS_TPANEL_PICTURE, u"picture"},
        {IDS_REFLABEL_ENTRY, u"(reference)"},
    });

    // The menu of a label that stands for several values.
    PLATFORM_MENU(IDR_REFLABEL_MULTI_MENU, POPUP(u"Values", MenuItem(u"&Open", ID_REFLABEL_OPEN),
                                                 MenuItem(u"&Inspector", ID_FORM_OPEN_INSPECTOR)));

    // The flag outlives the call and guards the picture block alone. Because the block is an if
    // and not an early return, steps added after it would still run on every call.
    static bool s_imagesRegistered = false;
    if (!s_imagesRegistered) {
        s_imagesRegistered = true;
        // The cursor below is named by a ":/storedform/" path, which Qt can resolve only once this
        // resource data is registered, so the order of the two matters.
        qInitResources_storedform();
        PLATFORM_CURSOR(IDC_REFLABEL_OBJECT, u":/storedform/label_cursor.svg", {3, 2});
    }
}
