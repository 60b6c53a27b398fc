/*
 * Scales the rows of ICON_ROWS by a whole number and centres them on the square, working out each
 * pixel separately; pixels outside the rounded corners keep the initial 0, which is fully
 * transparent.
 */
#include "platform/frontend/icon.h"

#include <algorithm>

namespace platform {

std::vector<uint32_t> icon_pixels(int size) {
    std::vector<uint32_t> out(static_cast<size_t>(size) * size, 0);
    const int rows = static_cast<int>(ICON_ROWS.size());
    int cols = 0;
    for (const auto row : ICON_ROWS) cols = std::max(cols, static_cast<int>(row.size()));
    const int side = std::max(rows, cols);
    // For a size below the picture's longer side the block stays 1 and the offsets turn negative,
    // which crops the picture evenly about its middle.
    const int block = std::max(1, size / side);
    const int left = (size - cols * block) / 2, top = (size - rows * block) / 2;
    const int corner = size / 8;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // A black square with its corners cut round.
            const int dx = std::max({corner - x, x - (size - 1 - corner), 0});
            const int dy = std::max({corner - y, y - (size - 1 - corner), 0});
            if (dx * dx + dy * dy > corner * corner) continue;
            uint32_t colour = 0xFF000000;
            const int r = (y - top) / block, c = (x - left) / block;
            // Division rounds toward zero, so a pixel just left of or above the picture would
            // count as column or row 0 without the first two tests. Rows may differ in length.
            if (y >= top && x >= left && r < rows && c < static_cast<int>(ICON_ROWS[r].size())) {
                const char pixel = ICON_ROWS[static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (pixel != '.') colour = 0xFFFFFFFF;
            }
            out[static_cast<size_t>(y) * size + x] = colour;
        }
    }
    return out;
}

}  // namespace platform
