// A picture as 8-bit RGB, as the tests read screenshots back (PPM from the X tools, PNG
// from the programs' own screenshots).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // The pixel (x, y) as 0xRRGGBB.
    uint32_t at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
    }
};

}  // namespace test_support
