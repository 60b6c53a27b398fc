/*
 * Shrinks a landscape's tables to a one-bit picture and returns it as the bytes of a PBM file.
 * render_pbm first finds the world rows to show and a whole-number scale, then draws outline,
 * ground dots, guns and silos, and the start ring into a Picture, which packs itself into bytes at
 * the end. The outline pass must come before the dots, since it records for each picture column
 * where the ground begins.
 */
#include "tools/mklandscapes/render.h"

#include <algorithm>
#include <vector>

namespace mklandscapes {

namespace {

constexpr int MARGIN = 40;        // world rows above the highest and below the lowest point
constexpr int START_COLUMN = 10;  // the first module starts 200 rows above this column
constexpr int START_HEIGHT = 200;

class Picture {
  public:
    Picture(int width, int height) : width_(width), height_(height), lit_(size_t(width * height)) {}
    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels outside the picture are dropped, so marks near an edge are cut off there and callers
    // need no bounds checks.
    void set(int x, int y) {
        if (x >= 0 && x < width_ && y >= 0 && y < height_) lit_[size_t(y * width_ + x)] = true;
    }
    bool get(int x, int y) const {
        return x >= 0 && x < width_ && y >= 0 && y < height_ && lit_[size_t(y * width_ + x)];
    }
    // Rows are packed eight pixels to a byte, leftmost in the highest bit. A width of 10 gives two
    // bytes per row, the last six bits being 0 because get() answers false past the edge.
    std::string pbm() const {
        std::string out = "P4\n" + std::to_string(width_) + " " + std::to_string(height_) + "\n";
        for (int y = 0; y < height_; ++y) {
            for (int x0 = 0; x0 < width_; x0 += 8) {
                uint8_t byte = 0;
                for (int b = 0; b < 8; ++b) {
                    if (get(x0 + b, y)) byte = uint8_t(byte | (0x80 >> b));
                }
                out += char(byte);
            }
        }
        return out;
    }

  private:
    int width_, height_;
    std::vector<bool> lit_;
};

}  // namespace

std::string render_pbm(const common::Landscape& tables, int max_width) {
    // Hardened: a damaged MAX_OFF cannot take the picture past the tables' last column.
    const int last = std::min(tables.last_column(), common::MAX_LAST_COLUMN);
    int top = 1 << 30, bottom = 0;
    for (int c = 0; c <= last; ++c) {
        top = std::min<int>(top, tables.top(c));
        bottom = std::max<int>(bottom, tables.top(c) + tables.row_count(c));
    }
    // The top is raised if needed to take in the start position, which may lie above the highest
    // ground.
    top = std::min(top, int(tables.top(START_COLUMN)) - START_HEIGHT) - MARGIN;
    bottom += MARGIN;
    const int world_width = (last + 1) * 8;
    // Rounded up so that the width stays within max_width: 4000 world pixels with a limit of 1800
    // give scale 3 and a picture 1334 wide.
    const int scale = std::max(1, (world_width + max_width - 1) / max_width);
    Picture picture((world_width + scale - 1) / scale, (bottom - top + scale - 1) / scale);

    // The outline, and for each picture column the lowest outline pixel.
    std::vector<int> ground(size_t(picture.width()), -1);
    for (int c = 0; c <= last; ++c) {
        const auto rows = tables.rows(c);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (int b = 0; b < 8; ++b) {
                if (!(rows[r] & (0x80 >> b))) continue;
                const int px = (c * 8 + b) / scale;
                const int py = (tables.top(c) + int(r) - top) / scale;
                picture.set(px, py);
                // World Y grows downward, so the largest value is the lowest outline pixel.
                ground[size_t(px)] = std::max(ground[size_t(px)], py);
            }
        }
    }
    // The ground, dotted.
    for (int px = 0; px < picture.width(); ++px) {
        if (ground[size_t(px)] < 0) continue;
        for (int py = ground[size_t(px)] + 2; py < picture.height(); ++py) {
            // Both conditions together leave odd picture columns empty. Column 0 gets rows 0, 4, 8
            // and column 2 gets rows 2, 6, 10, which makes a staggered grid.
            if ((px + py) % 4 == 0 && py % 2 == 0) picture.set(px, py);
        }
    }
    // Guns and silos, large enough to be seen at any scale.
    for (int c = 0; c < last; ++c) {
        const uint8_t kind = tables.GUN_TABLE(c);
        if (kind == common::PLAIN_COLUMN) continue;
        // The middle of a pair is the border between its two columns. Marks are sized in picture
        // pixels after scaling, so they do not shrink with the world.
        const int cx = (c * 8 + 8) / scale;
        if (kind == common::SILO_COLUMN) {
            const int cy = (tables.top(c) + 18 - top) / scale;
            for (int dy = -4; dy <= 4; ++dy) {
                for (int dx = -4; dx <= 4; ++dx) picture.set(cx + dx, cy + dy);
            }
        } else {
            // Taking 4 off puts the lower tips of the cross, not its centre, at the row 9 below
            // the column's top.
            const int cy = (tables.top(c) + 9 - top) / scale - 4;
            for (int i = -4; i <= 4; ++i) {
                picture.set(cx + i, cy + i);
                picture.set(cx + i, cy - i);
            }
        }
        ++c;  // the pair's second column
    }
    // The start: a ring around the first module's place.
    const int sx = (START_COLUMN * 8 + 12) / scale;
    const int sy = (tables.top(START_COLUMN) - START_HEIGHT + 12 - top) / scale;
    for (int dy = -6; dy <= 6; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
            const int d2 = dx * dx + dy * dy;
            // Squared distances avoid a root: (4, 2) gives 20 and is lit, (4, 1) gives 17 and
            // stays open.
            if (d2 >= 20 && d2 <= 36) picture.set(sx + dx, sy + dy);
        }
    }
    return picture.pbm();
}

}  // namespace mklandscapes
