// The demo store: a deterministic store written through the engine's own write operations, so
// that every window of the program has real content, and the writing exercises the write paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StoreDemoOptions {
    std::uint32_t readings = 1000000; // readings of the sensor Thermo-1
    std::uint64_t seed = 1;           // noise of the reading values
    unsigned pageSize = 4096;
    unsigned pageFormat = 2; // the form of the page rows: 2 coded where shorter, 1 raw as earlier releases wrote
};

class StoreDemo {
public:
    // Writes a new store at path (an existing file is refused). Throws StoreException on failure;
    // a failed run leaves no file behind.
    static void Generate(const std::string& path, const StoreDemoOptions& options = {});

    // Checks a written store: the engine's invariants and SQLite's integrity check. problems
    // receives one line per fault; true when there is none.
    static bool Check(const std::string& path, std::vector<std::string>& problems);

    // Readings of the second sensor (Hygro-2).
    static constexpr std::uint32_t kSecondSensorReadings = 5000;
};
