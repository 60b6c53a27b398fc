// The text font made from Unifont: every code page 437 glyph present, and the box
// drawing characters joining from one cell to the next.
#include "platform/frontend/font.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/pc/cp437.h"

namespace platform {
namespace {

using Glyph = std::array<uint8_t, FONT_HEIGHT>;

bool lit(const Glyph& glyph, int x, int y) {
    return (glyph[y] & (0x80 >> x)) != 0;
}

// The lit pixels along one edge of a glyph, as a bit pattern.
uint32_t left_edge(const Glyph& g) {
    uint32_t bits = 0;
    for (int y = 0; y < FONT_HEIGHT; ++y) bits |= lit(g, 0, y) ? 1u << y : 0;
    return bits;
}
uint32_t right_edge(const Glyph& g) {
    uint32_t bits = 0;
    for (int y = 0; y < FONT_HEIGHT; ++y) bits |= lit(g, FONT_WIDTH - 1, y) ? 1u << y : 0;
    return bits;
}
uint32_t top_edge(const Glyph& g) {
    return g[0];
}
uint32_t bottom_edge(const Glyph& g) {
    return g[FONT_HEIGHT - 1];
}

// The line-drawing characters of the code page: 0xB3 to 0xDA less the shades.
std::vector<int> box_codes() {
    std::vector<int> codes;
    for (int code = 0xB3; code <= 0xDA; ++code) codes.push_back(code);
    return codes;
}

TEST(Font, BoxDrawingStrokesMeetAtTheCellEdges) {
    // Where a stroke leaves a cell, the neighbour's stroke of the same kind must come in
    // at the same pixels: single lines all on one row (or column), double lines on one
    // pair. So there are exactly two kinds of arm on each side, and each arm going out
    // one side matches an arm coming in on the other.
    std::set<uint32_t> left, right, top, bottom;
    for (const int code : box_codes()) {
        const Glyph& g = FONT_8X16[code];
        if (left_edge(g)) left.insert(left_edge(g));
        if (right_edge(g)) right.insert(right_edge(g));
        if (top_edge(g)) top.insert(top_edge(g));
        if (bottom_edge(g)) bottom.insert(bottom_edge(g));
    }
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(left, right);
    EXPECT_EQ(top.size(), 2u);
    EXPECT_EQ(top, bottom);
}

TEST(Font, LinesRunTheWholeCell) {
    const Glyph& horizontal = FONT_8X16[0xC4];  // ─
    const Glyph& vertical = FONT_8X16[0xB3];    // │
    EXPECT_EQ(right_edge(horizontal), left_edge(horizontal));
    EXPECT_NE(left_edge(horizontal), 0u);
    int full_rows = 0;
    for (int y = 0; y < FONT_HEIGHT; ++y) full_rows += horizontal[y] == 0xFF;
    EXPECT_EQ(full_rows, 1);
    for (int y = 0; y < FONT_HEIGHT; ++y) EXPECT_EQ(vertical[y], vertical[0]) << "row " << y;
    // The cross has both.
    const Glyph& cross = FONT_8X16[0xC5];  // ┼
    EXPECT_EQ(left_edge(cross), left_edge(horizontal));
    EXPECT_EQ(top_edge(cross), top_edge(vertical));
}

TEST(Font, BlocksAndBlanks) {
    for (const uint8_t row : FONT_8X16[0xDB]) EXPECT_EQ(row, 0xFF);  // █
    for (const int code : {0x00, 0x20, 0xFF}) {
        for (const uint8_t row : FONT_8X16[code]) EXPECT_EQ(row, 0) << "code " << code;
    }
    // ▀ and ▄ split the cell between them.
    for (int y = 0; y < FONT_HEIGHT; ++y) {
        EXPECT_EQ(FONT_8X16[0xDF][y] | FONT_8X16[0xDC][y], 0xFF);
        EXPECT_EQ(FONT_8X16[0xDF][y] & FONT_8X16[0xDC][y], 0);
    }
}

TEST(Font, EveryVisibleCharacterHasItsOwnGlyph) {
    std::set<Glyph> seen;
    for (int code = 1; code < 255; ++code) {
        if (code == 0x20) continue;
        const Glyph& g = FONT_8X16[code];
        bool any = false;
        for (const uint8_t row : g) any |= row != 0;
        EXPECT_TRUE(any) << "code " << code;
        seen.insert(g);
    }
    // Look-alikes share shapes in the font (Greek capital Sigma and the sum sign are one
    // character), but nearly all 253 glyphs are different.
    EXPECT_GT(seen.size(), 240u);
}

}  // namespace
}  // namespace platform
