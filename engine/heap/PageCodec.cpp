/*
 * Shrinks a page whose 8-byte words follow regular patterns and restores it exactly. EncodePage
 * splits the words into 1, 2 or 4 interleaved columns, plans each as raw words or as a steady
 * progression with listed exceptions, and writes the split with the smallest total. It refuses
 * when nothing beats the plain page, so a coded row is always shorter than n; PageRowBytes relies
 * on this to tell the two forms apart by length. Word arithmetic is unsigned and wraps, so falling
 * progressions work like rising ones.
 */
#include <engine/heap/PageCodec.h>

#include <bit>
#include <cstring>

namespace engine {

namespace {

constexpr unsigned char kRawColumn = 0;
constexpr unsigned char kStepColumn = 1;
// Strides are in words. With stride 2 the words 1, 100, 2, 100, 3, 100 become the columns 1, 2, 3
// and 100, 100, 100, each a perfect progression, where stride 1 would see none.
constexpr std::size_t kStrides[] = {1, 2, 4};

std::uint64_t Load(const unsigned char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t r = 0;
        for (int i = 0; i < 8; ++i)
            r |= std::uint64_t(p[i]) << (8 * i);
        v = r;
    }
    return v;
}

void Put(unsigned char* p, std::uint64_t v)
{
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < 8; ++i)
            p[i] = static_cast<unsigned char>(v >> (8 * i));
    } else {
        std::memcpy(p, &v, 8);
    }
}

std::size_t VarLen(std::uint64_t v)
{
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

void PutVar(std::vector<unsigned char>& out, std::uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(static_cast<unsigned char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<unsigned char>(v));
}

// At most ten bytes, the tenth holding the top bit only; false when the row ends first.
bool GetVar(const unsigned char*& p, const unsigned char* end, std::uint64_t& v)
{
    v = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
        if (p == end)
            return false;
        const unsigned char b = *p++;
        if (shift == 63 && b > 1)
            return false;
        v |= std::uint64_t(b & 0x7F) << shift;
        if ((b & 0x80) == 0)
            return true;
    }
    return false;
}

// Folds the sign into the lowest bit so that small negative differences stay short too: 0, -1, 1,
// -2 become 0, 1, 2, 3. Without it -1 would take ten bytes.
std::uint64_t ZigZag(std::uint64_t d)
{
    return (d << 1) ^ (0 - (d >> 63));
}

std::uint64_t UnZigZag(std::uint64_t z)
{
    return (z >> 1) ^ (0 - (z & 1));
}

// The bytes of a step column over the m words w[0], w[s], w[2s], ...: its kind, first value,
// step, exception count and exceptions (gap from the previous one, difference from the
// prediction). Past limit the count stops and the answer is limit + 1.
std::size_t StepCost(const std::uint64_t* w, std::size_t s, std::size_t m, std::uint64_t base, std::uint64_t step,
                     std::size_t limit)
{
    std::size_t cost = 1 + VarLen(base) + VarLen(ZigZag(step));
    std::size_t exceptions = 0, next = 0;
    std::uint64_t predicted = base;
    for (std::size_t i = 0; i < m; ++i, predicted += step) {
        const std::uint64_t v = w[i * s];
        if (v == predicted)
            continue;
        // The prediction runs on past an odd word, so that word costs only its own entry: 10, 20,
        // 99, 40 with base 10 and step 10 has a single exception, gap 2 and difference 69, and
        // takes 7 bytes in all against 33 raw.
        cost += VarLen(i - next) + VarLen(ZigZag(v - predicted));
        ++exceptions;
        next = i + 1;
        if (cost > limit)
            return limit + 1;
    }
    return cost + VarLen(exceptions);
}

// With step false the column is raw and base and delta are unused; cost counts the bytes
// EmitColumn will write, kind byte included.
struct ColumnPlan {
    bool step = false;
    std::uint64_t base = 0, delta = 0;
    std::size_t cost = 0;
};

// The cheaper of raw and the best step found from three neighbour pairs (the start, the middle,
// the end of the column: a run with a few odd words anywhere, or a tail of zeros).
ColumnPlan PlanColumn(const std::uint64_t* w, std::size_t s, std::size_t m)
{
    ColumnPlan plan;
    plan.cost = 1 + 8 * m;
    const std::size_t at[] = {0, m / 2, m - 2};
    for (std::size_t i : at) {
        const std::uint64_t delta = w[(i + 1) * s] - w[i * s];
        // Extends the pair's line back to the first word: 30 and 40 at positions 2 and 3 give
        // delta 10 and base 30 - 10 * 2 = 10.
        const std::uint64_t base = w[i * s] - delta * i;
        const std::size_t cost = StepCost(w, s, m, base, delta, plan.cost - 1);
        if (cost < plan.cost)
            plan = {true, base, delta, cost};
    }
    return plan;
}

void EmitColumn(const std::uint64_t* w, std::size_t s, std::size_t m, const ColumnPlan& plan,
                std::vector<unsigned char>& out)
{
    if (!plan.step) {
        out.push_back(kRawColumn);
        const std::size_t at = out.size();
        out.resize(at + 8 * m);
        for (std::size_t i = 0; i < m; ++i)
            Put(out.data() + at + 8 * i, w[i * s]);
        return;
    }
    out.push_back(kStepColumn);
    PutVar(out, plan.base);
    PutVar(out, ZigZag(plan.delta));
    std::size_t exceptions = 0;
    std::uint64_t predicted = plan.base;
    for (std::size_t i = 0; i < m; ++i, predicted += plan.delta)
        exceptions += w[i * s] != predicted;
    PutVar(out, exceptions);
    std::size_t next = 0;
    predicted = plan.base;
    for (std::size_t i = 0; i < m; ++i, predicted += plan.delta) {
        const std::uint64_t v = w[i * s];
        if (v == predicted)
            continue;
        PutVar(out, i - next);
        PutVar(out, ZigZag(v - predicted));
        next = i + 1;
    }
}

} // namespace

bool EncodePage(const unsigned char* page, std::size_t n, std::vector<unsigned char>& out)
{
    out.clear();
    if (n == 0 || n % 32 != 0)
        return false;
    const std::size_t words = n / 8;
    thread_local std::vector<std::uint64_t> w;
    w.resize(words);
    for (std::size_t i = 0; i < words; ++i)
        w[i] = Load(page + 8 * i);
    // Starting from n and accepting only strictly smaller totals leaves bestStride 0 when coding
    // would not save a byte; on a tie the smaller stride stays.
    std::size_t bestStride = 0, bestCost = n;
    ColumnPlan plans[4], best[4];
    for (std::size_t s : kStrides) {
        const std::size_t m = words / s;
        std::size_t cost = 1;
        for (std::size_t c = 0; c < s; ++c) {
            plans[c] = PlanColumn(w.data() + c, s, m);
            cost += plans[c].cost;
        }
        if (cost < bestCost) {
            bestCost = cost;
            bestStride = s;
            std::copy(plans, plans + s, best);
        }
    }
    if (bestStride == 0)
        return false;
    out.reserve(bestCost);
    out.push_back(static_cast<unsigned char>(bestStride));
    for (std::size_t c = 0; c < bestStride; ++c)
        EmitColumn(w.data() + c, bestStride, words / bestStride, best[c], out);
    return true;
}

bool DecodePage(const unsigned char* row, std::size_t len, unsigned char* page, std::size_t n)
{
    if (n == 0 || n % 32 != 0 || len == 0)
        return false;
    const unsigned char* p = row;
    const unsigned char* const end = row + len;
    const std::size_t s = *p++;
    if (s != 1 && s != 2 && s != 4)
        return false;
    const std::size_t m = n / 8 / s;
    for (std::size_t c = 0; c < s; ++c) {
        if (p == end)
            return false;
        const unsigned char kind = *p++;
        // Column c starts at word c and its words lie s apart: with s 4, column 1 fills bytes 8,
        // 40, 72 and so on.
        unsigned char* const col = page + 8 * c;
        const std::size_t pitch = 8 * s;
        if (kind == kRawColumn) {
            if (static_cast<std::size_t>(end - p) < 8 * m)
                return false;
            if (s == 1) {
                std::memcpy(col, p, 8 * m);
            } else {
                for (std::size_t i = 0; i < m; ++i)
                    std::memcpy(col + i * pitch, p + 8 * i, 8);
            }
            p += 8 * m;
            continue;
        }
        if (kind != kStepColumn)
            return false;
        std::uint64_t base = 0, zz = 0, exceptions = 0;
        if (!GetVar(p, end, base) || !GetVar(p, end, zz) || !GetVar(p, end, exceptions) || exceptions > m)
            return false;
        const std::uint64_t delta = UnZigZag(zz);
        std::uint64_t v = base;
        for (std::size_t i = 0; i < m; ++i, v += delta)
            Put(col + i * pitch, v);
        std::size_t at = 0;
        for (std::uint64_t k = 0; k < exceptions; ++k) {
            // at is the first word not yet passed, so gap must stay below m - at to land inside
            // the column. Once at reaches m no gap is accepted, which keeps the writes within the
            // page.
            std::uint64_t gap = 0, diff = 0;
            if (!GetVar(p, end, gap) || !GetVar(p, end, diff) || gap >= m - at)
                return false;
            at += static_cast<std::size_t>(gap);
            Put(col + at * pitch, base + delta * at + UnZigZag(diff));
            ++at;
        }
    }
    // Leftover bytes make the row invalid. On failure page may already be partly written, so its
    // contents count only after true.
    return p == end;
}

const unsigned char* PageRowBytes(const unsigned char* row, std::size_t len, bool coded, unsigned char* scratch,
                                  std::size_t n)
{
    // Length decides even when coded is set. The result points either into row or into scratch,
    // which must hold n bytes, so it lasts no longer than they do.
    if (len == n)
        return row;
    if (!coded || len > n || !row)
        return nullptr;
    return DecodePage(row, len, scratch, n) ? scratch : nullptr;
}

} // namespace engine
