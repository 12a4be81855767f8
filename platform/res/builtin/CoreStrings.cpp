// The core's messages: exceptions and their causes.
#include <platform/res/Resources.h>
#include <platform/res/ids.h>

namespace platform::res {

// Adds the core's messages to the string table; RegisterResources_platform calls it. The first
// four texts take no argument. Each of the others holds one %1, which stands for a status in the
// OLE text and for the file or archive elsewhere, so a new wording must keep that single
// placeholder.
void RegisterStrings_core()
{
    // The macro sets its static flag before it adds the table, so a second call of this function
    // adds nothing again. The flag belongs to this one place in the code: a table declared
    // elsewhere has its own flag and is still added, even if it repeats an id from here.
    PLATFORM_STRINGS({
        {IDS_PLATFORM_UNKNOWN_ERROR, u"An unexpected error occurred."},
        {IDS_PLATFORM_MEMORY, u"Out of memory."},
        {IDS_PLATFORM_NOT_SUPPORTED, u"The operation is not supported."},
        {IDS_PLATFORM_RESOURCE, u"A resource could not be loaded."},
        {IDS_PLATFORM_OLE_ERROR, u"The operation failed with status %1."},
        {IDS_PLATFORM_FILE_GENERIC, u"An error occurred while accessing %1."},
        {IDS_PLATFORM_FILE_NOT_FOUND, u"%1 was not found."},
        {IDS_PLATFORM_FILE_BAD_PATH, u"%1 is not a valid path."},
        {IDS_PLATFORM_FILE_TOO_MANY_OPEN, u"%1 could not be opened because too many files are open."},
        {IDS_PLATFORM_FILE_ACCESS_DENIED, u"Access to %1 was denied."},
        {IDS_PLATFORM_FILE_INVALID, u"An invalid file handle was used with %1."},
        {IDS_PLATFORM_FILE_REMOVE_CURRENT_DIR, u"%1 could not be removed because it is the current folder."},
        {IDS_PLATFORM_FILE_DIRECTORY_FULL, u"%1 could not be created because the folder is full."},
        {IDS_PLATFORM_FILE_BAD_SEEK, u"Seeking in %1 failed."},
        {IDS_PLATFORM_FILE_HARD_IO, u"A hardware error occurred while accessing %1."},
        {IDS_PLATFORM_FILE_SHARING, u"%1 is in use by another program."},
        {IDS_PLATFORM_FILE_LOCKING, u"A part of %1 is locked."},
        {IDS_PLATFORM_FILE_DISK_FULL, u"The disk is full while writing %1."},
        {IDS_PLATFORM_FILE_END_OF_FILE, u"An attempt was made to access %1 past its end."},
        {IDS_PLATFORM_ARCHIVE_GENERIC, u"An error occurred while reading or writing %1."},
        {IDS_PLATFORM_ARCHIVE_READ_ONLY, u"%1 was opened for reading and cannot be written."},
        {IDS_PLATFORM_ARCHIVE_END_OF_FILE, u"%1 ended unexpectedly."},
        {IDS_PLATFORM_ARCHIVE_WRITE_ONLY, u"%1 was opened for writing and cannot be read."},
        {IDS_PLATFORM_ARCHIVE_BAD_INDEX, u"%1 has an unexpected format."},
        {IDS_PLATFORM_ARCHIVE_BAD_CLASS, u"%1 contains an unexpected object."},
        {IDS_PLATFORM_ARCHIVE_BAD_SCHEMA, u"%1 contains an object of an unsupported version."},
    });
}

} // namespace platform::res
