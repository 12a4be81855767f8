// Shared pieces of the fuzz targets: a reader of the fuzzer's bytes, the engine started the
// way the program starts it, and a private scratch directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Takes values off the front of the input; past the end every value is zero.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    std::size_t Left() const { return m_size - m_pos; }
    std::uint8_t U8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | (U8() << 8)); }
    std::uint32_t U32() { return U16() | (static_cast<std::uint32_t>(U16()) << 16); }
    std::uint64_t U64() { return U32() | (static_cast<std::uint64_t>(U32()) << 32); }
    // n bytes (fewer at the end).
    std::string_view Take(std::size_t n)
    {
        if (n > Left())
            n = Left();
        std::string_view s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }
    std::string_view Rest() { return Take(Left()); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Starts the store runtime once (guard, runtime, collections, library), quiet error stream.
void StartEngine();
// A private directory for this process (in memory where the system has /dev/shm), removed at exit.
const std::string& ScratchDirectory();
// Writes bytes to a file; false when it cannot.
bool WriteFile(const std::string& path, std::string_view bytes);
// The bytes of a file (empty when it cannot be read).
std::string ReadFile(const std::string& path);

} // namespace fuzz
