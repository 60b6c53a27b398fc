/*
 * Changes and reads a one-bit-per-pixel page through a bit mask, a rotate count and a latch that
 * stay set from call to call. A masked write merges its data with the latch, not with the page, so
 * the pattern methods read the same offset first. The run methods work on the page directly and
 * then set the registers to match.
 */
#include "platform/pc/vga.h"

namespace platform {

namespace {
bool on_page(int offset) {
    return offset >= 0 && offset < PAGE_BYTES;
}
}  // namespace

void Vga::clear() {
    page_.fill(0);
    mask_ = 0xFF;
    rotate_ = 0;
    latch_ = 0;
}

uint8_t Vga::read(int offset) {
    latch_ = on_page(offset) ? page_[offset] : 0;
    return latch_;
}

void Vga::write(int offset, uint8_t data) {
    if (!on_page(offset)) return;
    const uint8_t rotated = rotate_right(data, rotate_);
    // With latch 0xF0, mask 0x3C and data 0xFF the byte becomes 0xC0 | 0x3C = 0xFC. A latch loaded
    // from another offset would put that byte's bits outside the mask.
    page_[offset] = static_cast<uint8_t>((latch_ & ~mask_) | (rotated & mask_));
}

void Vga::set_under_mask(int offset, uint8_t mask) {
    read(offset);
    set_bit_mask(mask);
    write(offset, 0xFF);
}

void Vga::clear_under_mask(int offset, uint8_t mask) {
    read(offset);
    set_bit_mask(mask);
    write(offset, 0x00);
}

void Vga::replace_under_mask(int offset, uint8_t mask, uint8_t pattern) {
    read(offset);
    set_bit_mask(mask);
    write(offset, pattern);
}

void Vga::write_whole(int offset, uint8_t data) {
    set_bit_mask(0xFF);
    write(offset, data);
}

bool Vga::test_and_set(int offset, uint8_t mask) {
    const uint8_t before = read(offset);
    set_bit_mask(mask);
    write(offset, 0xFF);
    const uint8_t after = read(offset);
    // XOR equals the OR just written only if no masked pixel was lit. Before 0x81, mask 0x18 gives
    // 0x99 both ways; mask 0x01 leaves 0x81 against 0x80, so false.
    return after == static_cast<uint8_t>(before ^ mask);
}

void Vga::replace_down(int offset, int rows, uint8_t mask, std::span<const uint8_t> patterns) {
    if (rows <= 0) return;
    const auto keep = static_cast<uint8_t>(~mask);
    for (int r = 0; r < rows; ++r, offset += BYTES_PER_ROW) {
        const uint8_t pattern = r < static_cast<int>(patterns.size()) ? patterns[r] : 0;
        const uint8_t data = static_cast<uint8_t>(rotate_right(pattern, rotate_) & mask);
        if (!on_page(offset)) {
            // A read off the page loads 0, so the latch must end that way here too.
            latch_ = 0;
            continue;
        }
        uint8_t& byte = page_[offset];
        latch_ = byte;
        byte = static_cast<uint8_t>((byte & keep) | data);
    }
    mask_ = mask;
}

void Vga::clear_down(int offset, int bytes, int rows) {
    if (rows <= 0) return;
    // Byte by byte down the rows: a row's one or two bytes are too few for a fill.
    for (int b = 0; b < bytes; ++b) {
        int at = offset + b;
        for (int r = 0; r < rows; ++r, at += BYTES_PER_ROW) {
            if (on_page(at)) page_[at] = 0;
        }
    }
    mask_ = 0xFF;
}

void Vga::GRAPHIC_POINT(int x, int y, uint8_t value) {
    const int offset = pixel_offset(x, y);
    set_bit_mask(static_cast<uint8_t>(0x80 >> (x & 7)));
    read(offset);
    write(offset, value);
}

uint8_t Vga::peek(int offset) const {
    return on_page(offset) ? page_[offset] : 0;
}

bool Vga::pixel(int x, int y) const {
    // Without the column check, x = 640 on row 0 would give offset 80, the first byte of row 1.
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return false;
    return (page_[pixel_offset(x, y)] & (0x80 >> (x & 7))) != 0;
}

}  // namespace platform
