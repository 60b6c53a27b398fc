// How a fuzz input becomes a landscape file. The first byte picks the form: even, the
// rest is the file as it stands; odd, the rest is a list of three-byte patches (a
// little-endian offset, taken modulo the file size, and a byte) laid over a sound sample
// landscape, which takes the fuzzer straight past the length and layout checks into the
// columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/landscape.h"
#include "sample_landscape.h"

namespace fuzz {

inline std::vector<uint8_t> landscape_file(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    if ((data[0] & 1) == 0) return std::vector<uint8_t>(data + 1, data + size);
    static const std::unique_ptr<common::Landscape> base = sample::varied();
    std::vector<uint8_t> file(base->bytes().begin(), base->bytes().end());
    for (size_t i = 1; i + 3 <= size; i += 3) {
        const size_t offset = size_t(data[i] | (data[i + 1] << 8));
        file[offset % file.size()] = data[i + 2];
    }
    return file;
}

// Reads every field a program reads, through the accessors, as far as the tables' own
// numbers say: the game's per-column loops run to L whatever MAX_OFF holds.
inline unsigned walk(const common::Landscape& tables) {
    unsigned sum = tables.MAX_OFF() + tables.MAX_WORD_OFFSET();
    for (int x = 0; x <= tables.last_column(); ++x) {
        sum += tables.top(x) + tables.row_count(x) + tables.entry_row(x) + tables.GUN_TABLE(x) +
               tables.LAST_Y_BYTE(x);
        for (const uint8_t row : tables.rows(x)) sum += row;
        sum += tables.row(x, tables.row_count(x) - 1) + tables.row(x, tables.row_count(x));
    }
    return sum;
}

}  // namespace fuzz
