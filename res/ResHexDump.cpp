// The catalogue's texts and menus for the paged lists and the hex dump.
#include <res/IdsHexDump.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/res/MenuTable.h>
#include <platform/res/Resources.h>

using namespace platform::res;

void RegisterMenus_HexDump();

void RegisterResources_HexDump()
{
    PLATFORM_STRINGS({
        {IDS_HEXDUMP_OFFSET_FORMAT, u"%08X"},
        {IDS_HEXDUMP_ADDRESS_FORMAT, u"@%08X"},
        {IDS_HEXDUMP_BYTE_FORMAT, u"%02X "},
        {IDS_HEXDUMP_TIP_BYTES, u"byte %u (address %08X)"},
        {IDS_HEXDUMP_TIP_ADDRESS, u"address %08X (byte %u)"},
        {IDS_HEXDUMP_FAULT_OFFSET, u"--------"},
        {IDS_HEXDUMP_FAULT_BYTES, u"(the bytes from here cannot be read)"},
        {IDS_HEXDUMP_FAULT_CHARS, u""},
        {IDS_HEXDUMP_SHOW_ADDRESSES, u"Show Store &Addresses"},
        {IDS_HEXDUMP_SHOW_OFFSETS, u"Show Byte &Offsets"},
        {IDS_HEXDUMP_SAMPLE_LINE, u"@00000000  00 00 00 00 00 00 00 00   ........"},
        {IDS_HEXDUMP_SIZE_REPORT, u"size of the dumped value not read (error %d)"},
        {IDS_HEXDUMP_FILL_REPORT, u"lines of the dumped value not read (error %d)"},
        {IDS_HEXDUMP_TIP_REPORT, u"address of the dump position not read (error %d)"},
    });
    RegisterMenus_HexDump();
}

// The inspector's menu of the dump: the mode command alone (its text set when shown).
void RegisterMenus_HexDump()
{
    PLATFORM_MENU(IDR_HEXDUMP_INSPECTOR_MENU,
                  POPUP(u"Dump", MenuItem(u"Show Store &Addresses", ID_HEXDUMP_OFFSET_MODE)));
}
