/*
 * Checks how bytes reach the graphics page through the VGA's bit mask, rotate count and latch.
 * Tests plant bytes directly through page(), call a write or pattern method, and look with peek,
 * which unlike read leaves the latch as it was. Mask, rotation and latch persist from one call to
 * the next, so the order of calls matters. The last test uses the single-byte methods as the model
 * for the column runs.
 */
#include "platform/pc/vga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

struct MaskedWriteCase {
    const char* name;
    uint8_t before;
    uint8_t mask;
    uint8_t expected;
    int pattern;  // 1 set, 2 clear, 3 replace with 0xA5
};

TEST(Vga, MaskedWritePatternsChangeOnlyTheMaskedPixels) {
    const MaskedWriteCase cases[] = {
        {"set ORs the mask in", 0x81, 0x3C, 0xBD, 1},
        {"set keeps lit pixels lit", 0xFF, 0x0F, 0xFF, 1},
        {"clear takes the mask out", 0xFF, 0x3C, 0xC3, 2},
        {"clear of dark pixels", 0x00, 0xF0, 0x00, 2},
        {"replace takes the pattern's bits", 0x0F, 0xF0, 0xAF, 3},
        {"replace under an empty mask", 0x5A, 0x00, 0x5A, 3},
    };
    for (const auto& c : cases) {
        // A new Vga for each case, so that no mask or latch carries over from the one before.
        Vga vga;
        vga.clear();
        vga.page()[100] = c.before;
        // A neighbour with a mixed pattern shows a write that spills into the next byte.
        vga.page()[101] = 0x77;
        if (c.pattern == 1) vga.set_under_mask(100, c.mask);
        if (c.pattern == 2) vga.clear_under_mask(100, c.mask);
        // For 0x0F under mask 0xF0 the low nibble stays and the high one comes from 0xA5, giving
        // 0xAF.
        if (c.pattern == 3) vga.replace_under_mask(100, c.mask, 0xA5);
        EXPECT_EQ(vga.peek(100), c.expected) << c.name;
        EXPECT_EQ(vga.peek(101), 0x77) << c.name;
    }
}

TEST(Vga, WriteWithoutAReadTakesTheUnmaskedBitsFromTheLatch) {
    Vga vga;
    vga.clear();
    vga.page()[5] = 0xF0;
    vga.page()[6] = 0x0F;
    vga.read(5);  // latch 0xF0
    vga.set_bit_mask(0x0F);
    vga.write(6, 0xFF);
    EXPECT_EQ(vga.peek(6), 0xFF);  // high nibble from the latch, low from the data
    vga.set_bit_mask(0x00);
    // Byte 6 holds 0xFF by now, but the latch still has the 0xF0 read from byte 5: neither write
    // nor peek reloads it.
    vga.write(6, 0x00);
    EXPECT_EQ(vga.peek(6), 0xF0);  // all from the latch
}

TEST(Vga, RotateCountTurnsTheDataRightBeforeTheMask) {
    Vga vga;
    vga.clear();
    vga.set_rotate(3);
    // The low three bits, 001, come round to the top and 11000 moves down behind them.
    vga.replace_under_mask(0, 0xFF, 0b1100'0001);
    EXPECT_EQ(vga.peek(0), 0b0011'1000);
    // 0x00 and 0xFF are the same under any rotation.
    vga.set_under_mask(1, 0x81);
    EXPECT_EQ(vga.peek(1), 0x81);
    EXPECT_EQ(vga.rotate_count(), 3);
}

TEST(Vga, WholeByteWriteReplacesAllEightPixels) {
    Vga vga;
    vga.clear();
    vga.page()[7] = 0xFF;
    vga.set_bit_mask(0x01);
    // The mask of 0x01 set above must not limit this write; write_whole opens the mask itself and
    // leaves it at 0xFF.
    vga.write_whole(7, 0x42);
    EXPECT_EQ(vga.peek(7), 0x42);
    EXPECT_EQ(vga.bit_mask(), 0xFF);
}

// One lit pixel under the mask is enough for false, as with 0x80 under 0xC0; lit pixels outside it
// do not count. The masked pixels are lit whichever answer comes back.
TEST(Vga, TestAndSetReportsWhetherTheMaskedPixelsWereDark) {
    struct Case {
        uint8_t before, mask;
        bool clear;
    } cases[] = {
        {0x00, 0xFF, true}, {0x01, 0x01, false}, {0x80, 0xC0, false},
        {0x7F, 0x80, true}, {0xFF, 0x00, true},  // an empty mask reports nothing
    };
    for (const auto& c : cases) {
        Vga vga;
        vga.clear();
        vga.page()[42] = c.before;
        EXPECT_EQ(vga.test_and_set(42, c.mask), c.clear) << int(c.before) << '/' << int(c.mask);
        EXPECT_EQ(vga.peek(42), c.before | c.mask);
    }
}

// A pattern at a pixel offset covers two bytes: left is it shifted right by r, right holds the
// bits pushed out. With r = 3, 0xFF becomes 0x1F and 0xE0.
TEST(Vga, SplitPatternAtEachPixelOffset) {
    EXPECT_EQ(split_pattern(0xFF, 0).left, 0xFF);
    EXPECT_EQ(split_pattern(0xFF, 0).right, 0x00);  // r = 0 leaves the next byte alone
    EXPECT_EQ(split_pattern(0xFF, 3).left, 0x1F);
    EXPECT_EQ(split_pattern(0xFF, 3).right, 0xE0);
    EXPECT_EQ(split_pattern(0x81, 9).left, 0x40);  // x & 7 = 1
    EXPECT_EQ(split_pattern(0x81, 9).right, 0x80);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(BITMASK0[r] ^ BITMASK1[r], 0xFF);
        EXPECT_EQ(BITMASK2[r], (1 << r) - 1);
        // 0x96 looks different under each rotation from 0 to 7, so it comes back only if the two
        // counts add up to a multiple of 8.
        EXPECT_EQ(rotate_right(rotate_right(0x96, r), CONVERT_ROTATE[r]), 0x96);
    }
}

TEST(Vga, GraphicPointTouchesOnePixelOnly) {
    Vga vga;
    vga.clear();
    vga.GRAPHIC_POINT(639, 479, 0xFF);
    // The leftmost pixel is a byte's highest bit, so x = 639, with x & 7 = 7, is bit 0x01 of the
    // row's last byte.
    EXPECT_EQ(vga.peek(PAGE_BYTES - 1), 0x01);
    vga.page()[80 * 10 + 79] = 0xFF;
    vga.GRAPHIC_POINT(639, 10, 0x00);
    EXPECT_EQ(vga.peek(80 * 10 + 79), 0xFE);
    vga.GRAPHIC_POINT(0, 0, 0xFF);
    EXPECT_TRUE(vga.pixel(0, 0));
    EXPECT_EQ(vga.peek(0), 0x80);
    EXPECT_EQ(vga.peek(1), 0x00);
}

TEST(Vga, OffsetsOutsideThePageAreHarmless) {
    Vga vga;
    vga.clear();
    vga.set_under_mask(PAGE_BYTES, 0xFF);
    vga.set_under_mask(-1, 0xFF);
    EXPECT_EQ(vga.read(PAGE_BYTES + 80), 0);
    // ASSERT stops at the first wrong byte instead of reporting thousands.
    for (const uint8_t b : vga.page()) ASSERT_EQ(b, 0);
}

// The column runs must be the byte-by-byte patterns exactly: the same page, and the latch
// and mask a later write without a read would see.
TEST(Vga, ColumnRunsLeaveWhatTheByteByByteWritesLeave) {
    struct Case {
        const char* name;
        int offset, rows, bytes;  // bytes 0: a replace run, otherwise a clear run
        uint8_t mask, rotate;
        int patterns;  // how many of the rows have a pattern; the rest take 0
    } cases[] = {
        {"whole bytes", 80 * 7 + 3, 20, 0, 0xFF, 0, 20},
        {"a part under a rotation", 80 * 7 + 3, 20, 0, 0x1F, 3, 20},
        {"rows past the patterns", 80 * 100 + 79, 9, 0, 0xE0, 5, 4},
        {"starting above the page", -1, 3, 0, 0x0F, 7, 3},
        {"running off the page's end", PAGE_BYTES - 80 * 2 + 1, 4, 0, 0xFF, 1, 4},
        {"clearing two bytes a row", 80 * 30 + 78, 6, 2, 0xFF, 2, 0},
        {"clearing from above the page", -80 - 1, 3, 2, 0xFF, 0, 0},
        {"clearing off the page's end", PAGE_BYTES - 1, 2, 2, 0xFF, 0, 0},
    };
    for (const auto& c : cases) {
        Vga bulk, single;
        for (Vga* vga : {&bulk, &single}) {
            vga->clear();
            // As 37 is odd, any 256 bytes in a row all differ, so a write at a wrong offset shows
            // up.
            for (int i = 0; i < PAGE_BYTES; ++i) vga->page()[i] = static_cast<uint8_t>(i * 37 + 11);
            vga->set_rotate(c.rotate);
            vga->read(1234);  // a latch the runs must change as the single writes do
            vga->set_bit_mask(0x42);
        }
        std::vector<uint8_t> patterns;
        for (int r = 0; r < c.patterns; ++r)
            patterns.push_back(static_cast<uint8_t>(0x93 ^ r * 29));
        if (c.bytes == 0) {
            bulk.replace_down(c.offset, c.rows, c.mask, patterns);
            // Rows off the page are still passed to the single writes. From offset -1 the first
            // row falls above the page and the next lands on byte 79.
            for (int r = 0; r < c.rows; ++r) {
                single.replace_under_mask(c.offset + r * BYTES_PER_ROW, c.mask,
                                          r < c.patterns ? patterns[r] : 0);
            }
        } else {
            // Here the bytes come before the rows, while replace_down takes its rows right after
            // the offset.
            bulk.clear_down(c.offset, c.bytes, c.rows);
            for (int r = 0; r < c.rows; ++r) {
                for (int b = 0; b < c.bytes; ++b)
                    single.write_whole(c.offset + r * BYTES_PER_ROW + b, 0);
            }
        }
        // Pages and masks must be compared before the latch probe below, which changes both.
        ASSERT_TRUE(std::ranges::equal(bulk.page(), single.page())) << c.name;
        EXPECT_EQ(bulk.bit_mask(), single.bit_mask()) << c.name;
        // With a mask of 0 a write stores the bare latch, which makes it visible in byte 0.
        for (Vga* vga : {&bulk, &single}) {
            vga->set_bit_mask(0x00);
            vga->write(0, 0xFF);  // all from the latch
        }
        EXPECT_EQ(bulk.peek(0), single.peek(0)) << c.name << ": the latch";
    }
}

}  // namespace
}  // namespace platform
