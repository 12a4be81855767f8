// The archive format (documents and embeddings): a list of values read from the bytes in an
// order the input chooses. The first byte gives how many reads follow (at most 32), one byte
// each; the rest is the archive.
#include "FuzzSupport.h"

#include <platform/core/Archive.h>
#include <platform/core/Exceptions.h>
#include <platform/core/File.h>

#include <vector>

// Turns one input into a sequence of typed reads on a loading archive. The types need not match
// how the bytes were stored, and the first archive exception ends the sequence.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes in(data, size);
    // The remainder is 0 to 32, so a first byte of 40 asks for 7 reads.
    const unsigned count = in.U8() % 33;
    std::vector<std::uint8_t> reads;
    for (unsigned i = 0; i < count; ++i)
        reads.push_back(in.U8());
    const std::string_view rest = in.Rest();
    std::vector<BYTE> bytes(rest.begin(), rest.end());
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    // The buffer size varies with the count, from 64 bytes for no reads to 64 + 32 * 37 = 1248 for
    // 32, so values meet the buffer's end at different places.
    CArchive ar(&file, CArchive::load, 64 + (count * 37) % 4096);
    try {
        for (std::uint8_t r : reads) {
            switch (r % 15) {
            case 0: {
                BYTE v;
                ar >> v;
                break;
            }
            case 1: {
                bool v;
                ar >> v;
                break;
            }
            case 2: {
                WORD v;
                ar >> v;
                break;
            }
            case 3: {
                short v;
                ar >> v;
                break;
            }
            case 4: {
                char16_t v;
                ar >> v;
                break;
            }
            case 5: {
                int v;
                ar >> v;
                break;
            }
            case 6: {
                unsigned int v;
                ar >> v;
                break;
            }
            case 7: {
                long v;
                ar >> v;
                break;
            }
            case 8: {
                unsigned long v;
                ar >> v;
                break;
            }
            case 9: {
                long long v;
                ar >> v;
                break;
            }
            case 10: {
                double v;
                ar >> v;
                break;
            }
            case 11: {
                float v;
                ar >> v;
                break;
            }
            case 12: {
                CString v;
                ar >> v;
                break;
            }
            case 13: {
                BYTE buf[300];
                // r is one byte and leaves 13 when divided by 15, so the length runs from 13 to
                // 253 and fits buf.
                ar.Read(buf, r % 300);
                break;
            }
            default: ar.GetRemaining(); break;
            }
        }
    } catch (CArchiveException* e) {
        // The exception arrives by pointer, so the handler must release it. Other exception types
        // pass through.
        e->Delete();
    }
    // The archive lets go of the file first, then the file lets go of the memory, which belongs to
    // the bytes vector.
    ar.Abort();
    file.Detach();
    return 0;
}
