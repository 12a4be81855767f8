// Coded page rows (the page table of a store of coded pages): the decoder on any row, and every
// page the decoder gives coded and decoded again unchanged. The first byte picks the page size
// (512 << (b % 8)), the rest is the row; the same bytes, cut or padded to a page, are also coded as
// a page of their own.
#include <engine/heap/PageCodec.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void RoundTrip(const std::vector<unsigned char>& page)
{
    std::vector<unsigned char> row;
    if (!engine::EncodePage(page.data(), page.size(), row)) {
        if (!row.empty())
            std::abort();
        return;
    }
    if (row.size() >= page.size())
        std::abort();
    std::vector<unsigned char> back(page.size());
    if (!engine::DecodePage(row.data(), row.size(), back.data(), back.size()) || back != page)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t n = std::size_t{512} << (data[0] % 8);
    const std::vector<unsigned char> row(data + 1, data + size); // alone in its buffer
    std::vector<unsigned char> page(n);
    if (engine::DecodePage(row.data(), row.size(), page.data(), page.size())) {
        if (engine::PageRowBytes(row.data(), row.size(), true, page.data(), n) == nullptr && row.size() < n)
            std::abort();
        RoundTrip(page);
    }
    std::vector<unsigned char> own(n, 0);
    if (!row.empty())
        std::memcpy(own.data(), row.data(), std::min(n, row.size()));
    RoundTrip(own);
    return 0;
}
