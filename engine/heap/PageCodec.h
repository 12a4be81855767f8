// The coded form of a page row. A page is read as a sequence of 64-bit little-endian words and cut
// into s interleaved columns (stride s = 1, 2 or 4: column c holds the words c, c + s, c + 2s, ...).
// Each column is kept either raw or as a first value and a constant step with a short list of
// exceptions, so that pages of arithmetic runs (element slots naming objects laid out one after the
// other) shrink to a few bytes and pages of records with a constant header and a stepping field to
// a fraction of their size. A page whose coded form would not be shorter stays raw. The layout is
// described in docs/engine-model.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Codes a page of n bytes (n a multiple of 32) into out. Returns false, with out cleared, when the
// coded form would not be shorter than the page (the page is then stored raw).
bool EncodePage(const unsigned char* page, std::size_t n, std::vector<unsigned char>& out);

// Decodes a coded row of len bytes into exactly n page bytes. Returns false when the row does not
// describe exactly one page of n bytes (an unknown stride or column kind, a count or an index out
// of range, a row cut short or running on); page is then left in an unspecified state. Reads no
// byte outside row[0, len) and writes none outside page[0, n).
bool DecodePage(const unsigned char* row, std::size_t len, unsigned char* page, std::size_t n);

// The page bytes a row holds: the row itself when it is exactly a page long; else, when coded rows
// are allowed, the row decoded into scratch (n bytes); null when the row is neither (damage).
const unsigned char* PageRowBytes(const unsigned char* row, std::size_t len, bool coded, unsigned char* scratch,
                                  std::size_t n);

} // namespace engine
