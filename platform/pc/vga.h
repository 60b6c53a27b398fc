// The one-bit 640 x 480 graphics page with the adapter's bit mask, rotate count and
// latches. Plain code, the same in the window and headless, so pixel tests see exactly
// what the player sees.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace platform {

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int BYTES_PER_ROW = 80;
constexpr int PAGE_BYTES = BYTES_PER_ROW * SCREEN_HEIGHT;  // 38,400

// The pixels from bit position r to the right end of a byte.
constexpr std::array<uint8_t, 8> BITMASK0{0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
// The r leftmost pixels.
constexpr std::array<uint8_t, 8> BITMASK1{0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
// The r rightmost pixels.
constexpr std::array<uint8_t, 8> BITMASK2{0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F};
// The right-rotation that moves a byte-aligned pattern r pixels to the left.
constexpr std::array<uint8_t, 8> CONVERT_ROTATE{0, 7, 6, 5, 4, 3, 2, 1};

constexpr uint8_t rotate_right(uint8_t value, int count) {
    count &= 7;
    if (count == 0) return value;
    return static_cast<uint8_t>((value >> count) | (value << (8 - count)));
}

// The screen offset of the byte holding pixel (x, y).
constexpr int pixel_offset(int x, int y) {
    return y * BYTES_PER_ROW + (x >> 3);
}

// The two masks of an 8-pixel pattern placed at pixel column x: the part that stays in
// byte x >> 3 and the part that the rotation carries into the next byte.
struct SplitMasks {
    uint8_t left;
    uint8_t right;
};
constexpr SplitMasks split_pattern(uint8_t pattern, int x) {
    const int r = x & 7;
    const uint8_t q = rotate_right(pattern, r);
    return {static_cast<uint8_t>(q & BITMASK0[r]), static_cast<uint8_t>(q & BITMASK1[r])};
}

class Vga {
  public:
    // Setting the graphics mode clears the page and the registers.
    void clear();

    void set_bit_mask(uint8_t mask) { mask_ = mask; }
    void set_rotate(uint8_t count) { rotate_ = count & 7; }
    uint8_t bit_mask() const { return mask_; }
    uint8_t rotate_count() const { return rotate_; }

    // A read returns the byte and loads the latch from it. Offsets outside the page read
    // as 0.
    uint8_t read(int offset);
    // Write mode 0: the data is rotated right by the rotate count; the bits under the bit
    // mask take it, the others come from the latch. Offsets outside the page are ignored.
    void write(int offset, uint8_t data);

    // The five write patterns. Each reads the target byte first (loading the latch), sets
    // the mask and writes, as the drawing routines do.
    void set_under_mask(int offset, uint8_t mask);                       // 1: OR
    void clear_under_mask(int offset, uint8_t mask);                     // 2: AND-NOT
    void replace_under_mask(int offset, uint8_t mask, uint8_t pattern);  // 3
    void write_whole(int offset, uint8_t data);                          // 4: mask 0xFF, no read
    // 5: returns true when every pixel under the mask was dark before the write.
    bool test_and_set(int offset, uint8_t mask);

    // Runs of the patterns straight on the page, for the landscape sweep. The page, the
    // latch and the mask end as the byte-by-byte writes would leave them.
    // Pattern 3 down `rows` rows from `offset`, one byte a row: row i takes patterns[i],
    // the rows past the patterns take 0.
    void replace_down(int offset, int rows, uint8_t mask, std::span<const uint8_t> patterns);
    // Pattern 4 with 0 over `bytes` bytes a row from `offset`, down `rows` rows.
    void clear_down(int offset, int bytes, int rows);

    // One pixel lit (0xFF) or cleared (0x00); nothing else in its byte changes.
    void GRAPHIC_POINT(int x, int y, uint8_t value);

    // Direct looks at the page for display, dumps and tests; they leave the latch alone.
    uint8_t peek(int offset) const;
    bool pixel(int x, int y) const;
    std::span<const uint8_t, PAGE_BYTES> page() const { return page_; }
    std::span<uint8_t, PAGE_BYTES> page() { return page_; }

  private:
    std::array<uint8_t, PAGE_BYTES> page_{};
    uint8_t mask_ = 0xFF;
    uint8_t rotate_ = 0;
    uint8_t latch_ = 0;
};

}  // namespace platform
