// The sheet control's workbook blocks (stored with the sheets of the store's objects): the
// reader, and a workbook read written back and read again to the same bytes.
#include <platform/activex/SheetWorkbook.h>
#include <platform/core/Exceptions.h>

#include <cstdlib>

using namespace platform::activex::sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Workbook book;
    try {
        book = ReadWorkbook(data, size);
    } catch (CArchiveException* e) {
        e->Delete();
        return 0;
    }
    if (book.sheets.empty() || book.current < 1 || book.current > static_cast<LONG>(book.sheets.size()))
        std::abort();
    const std::vector<BYTE> bytes = WriteWorkbook(book);
    const std::vector<BYTE> again = WriteWorkbook(ReadWorkbook(bytes.data(), bytes.size()));
    if (again != bytes)
        std::abort();
    return 0;
}
