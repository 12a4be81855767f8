// The catalogue's texts for the entries presenters, the virtual entry list and the bound views.
#include <res/IdsEntryList.h>
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_EntryList()
{
    PLATFORM_STRINGS({
        {IDS_ENTRYLIST_NO_CLASS, u"(any class)"},
        {IDS_ENTRYLIST_NO_SETTING, u"(no setting)"},
        {IDS_ENTRYLIST_FILL_FAILED, u"(the entries cannot be read)"},
        {IDS_ENTRYLIST_COUNT_FAILED, u"(the entries cannot be counted)"},
        {IDS_ENTRYLIST_NULL_ELEMENT, u"(empty)"},
        {IDS_ENTRYLIST_FAILED_ELEMENT, u"%1 (element %2)"},
        {IDS_ENTRYLIST_UNDESCRIBED, u"(unreadable)"},
        {IDS_ENTRYLIST_PLAIN_ELEMENT, u"%1%2 (element %3)"},
        {IDS_ENTRYLIST_OBJECT_FALLBACK, u"%1 %2 x%3 (element %4)"},
        {IDS_ENTRYLIST_SEPARATOR, u": "},
        {IDS_ENTRYLIST_PAIR_COUNT, u"%1 x "},
        {IDS_ENTRYLIST_NOT_SET, u"(not set)"},
        {IDS_ENTRYLIST_ASK_TYPE, u"?"},
        {IDS_ENTRYLIST_REF_MARKER, u"*"},
        {IDS_ENTRYLIST_FILTER_SUFFIX, u".filter"},
        {IDS_ENTRYLIST_OPEN_ENTRY, u"entry"},
        {IDS_ENTRYLIST_FORMAT_CLASS, u""},
        {IDS_ENTRYLIST_FORMAT_ENTRY, u""},
        {IDS_ENTRYLIST_ANY_TYPE, u"?"},
        {IDS_BOUND_HEADER_SOURCE, u"%1: %2 element"},
        {IDS_BOUND_HEADER_ITEM, u"%1: %2 value"},
        {IDS_BOUND_HEADER_LINK, u"%1: %2 link"},
        {IDS_BOUND_HEADER_CLASS, u"%1: %2 object"},
        {IDS_BOUND_HEADER_EMPTY, u"%1: no objects"},
        {IDS_BOUND_PLURAL, u"s"},
        {IDS_BOUND_QUERY_EMPTY, u"Nothing was found for this element. Look in the classes below it as well?"},
        {IDS_BOUND_DEFAULT_ITEM, u""},
        {IDS_BOUND_PLAIN_MARKER, u"(plain)"},
        {IDS_BOUND_SOURCE_FAILED, u"The stored name cannot be shown: %1"},
        {IDS_BOUND_COMMON_TYPE_ASK, u"Every entry of \"%1\" is a %2. Link \"%1\" to the class %2?"},
        {IDS_BOUND_LINK_TEXT, u"source"},
        {IDS_OBJECTDOC_TITLE_COUNT, u"%1 (%2)"},
        {IDS_OBJECTDOC_DEFAULT_NAME, u"Entries"},
        {IDS_OBJECTDOC_NO_OBJECT, u"The object %1 that the name refers to is no longer stored."},
        {IDS_OBJECTDOC_NO_QUERY, u"No objects of the class %1 can be listed."},
        {IDS_OBJECTDOC_NOT_OPENABLE, u"\"%1\" names neither an object nor a query of objects."},
        {IDS_ENTRYVIEW_DEFINITION_OWNER, u""},
        {IDS_BOUND_SHEET_UNAVAILABLE, u"The sheet cannot be shown here; the entries are listed instead."},
    });
}
