// The one painter of the screen, without a GPU, for the window, the browser page and
// screenshots alike: where the picture goes in a surface and how large, and the painter
// that expands the one-bit page (only the rows that changed) and the text cells straight
// into a surface's 32-bit pixels, in the colours of that surface's pixel format. Text too
// is painted again only where it changed: its changed rows and the cursor's.
//
// The picture is 640 x 480 for either mode. Text mode draws its 25 rows of 16-pixel cells
// (8 pixels wide, 16 in the 40-column mode) in the 16 PC colours, centred between black
// bands; graphics mode shows lit pixels white on black.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/frontend/font.h"
#include "platform/pc/machine.h"

namespace platform {

constexpr int TEXT_TOP = (SCREEN_HEIGHT - TEXT_ROWS * 16) / 2;  // the band above the text
constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;

// The 16 text colours as 0xRRGGBB. An attribute holds the foreground in its low nibble
// and the background in its high one, bit 7 giving the bright backgrounds (no blinking).
extern const std::array<uint32_t, 16> TEXT_PALETTE;
constexpr uint32_t LIT_PIXEL = 0xFFFFFF;
constexpr uint32_t DARK_PIXEL = 0x000000;

// The text cursor: an underline on the cell's scan lines 13 and 14 in the cell's
// foreground colour, as the adapter's default cursor in the 16-line text modes. It
// blinks; `cursor_on` says whether it is in the lit half of the blink.
constexpr int CURSOR_FIRST_LINE = 13;
constexpr int CURSOR_LAST_LINE = 14;
constexpr int CURSOR_BLINK_MS = 229;  // each half of the blink: 32 frames at 70 Hz in all

// The whole 640 x 480 screen is 80 x 30 cells of 8 x 16 pixels (a text cell, or a page
// byte across 16 rows). The picture shows every cell as `cell_w` x 2 `cell_w` window
// pixels, the same for every cell, so text stays even at any size.
struct Layout {
    int cell_w = FONT_WIDTH;
    int left = 0, top = 0;  // the picture's place in the window
    int cell_h() const { return 2 * cell_w; }
    int width() const { return cell_w * BYTES_PER_ROW; }
    int height() const { return cell_h() * (SCREEN_HEIGHT / FONT_HEIGHT); }
    // The whole-number scale, or 0 for a fitted size between the whole ones.
    int whole_scale() const { return cell_w % FONT_WIDTH == 0 ? cell_w / FONT_WIDTH : 0; }
    bool operator==(const Layout&) const = default;
};

// The largest whole scale that fits in `width` x `height`, at least 1: the size a window
// opens at on a desktop of that usable size.
int opening_scale(int width, int height);

// Where the picture goes in a window (or full screen) of `width` x `height` pixels: at
// the largest whole scale from 2 up that fits; where none does, at the largest even cell
// size that fits (sharp and the right shape, if not an exact multiple), centred.
Layout fit_layout(int width, int height);

// A window's pixels: 32-bit words, `pitch` words from one row to the next.
struct Pixels {
    uint32_t* data = nullptr;
    int width = 0, height = 0, pitch = 0;
    uint32_t& at(int x, int y) const { return data[static_cast<size_t>(y) * pitch + x]; }
};

// A rectangle of window pixels that a paint changed.
struct PaintedRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A screen to paint: the mode, the graphics page and the text screen.
struct ScreenView {
    VideoMode mode;
    std::span<const uint8_t, PAGE_BYTES> page;
    const TextScreen& text;
};

// What the window shows, kept so that the next paint draws only what changed and so that
// a screenshot is of exactly what is on the screen.
struct ShownScreen {
    VideoMode mode = VideoMode::Text80;
    std::array<uint8_t, PAGE_BYTES> page{};
    TextScreen text;
    bool cursor_on = false;
    ScreenView view() const { return {mode, page, text}; }
};

// The colours of a surface's pixel format: lit and dark page pixels and the 16 text
// colours (given as 0xRRGGBB by TEXT_PALETTE).
struct SurfaceColours {
    uint32_t lit = 0xFFFFFF, dark = 0;
    std::array<uint32_t, 16> text{};
};

// The colours of a pixel format, each made from its 0xRRGGBB by `map`.
template <typename Map>
SurfaceColours surface_colours(Map map) {
    SurfaceColours colours;
    colours.lit = map(LIT_PIXEL);
    colours.dark = map(DARK_PIXEL);
    for (size_t i = 0; i < colours.text.size(); ++i) colours.text[i] = map(TEXT_PALETTE[i]);
    return colours;
}

class Painter {
  public:
    explicit Painter(const SurfaceColours& colours) : colours_(colours) {}

    // Paints the machine's screen into the window pixels at the layout; returns the
    // rectangles it changed. `whole` repaints everything, borders included (the window
    // was resized, exposed, or had something drawn over it).
    std::vector<PaintedRect> paint(const Machine& machine, bool cursor_on, const Layout& layout,
                                   const Pixels& pixels, bool whole) {
        return paint({machine.mode(), machine.vga().page(), machine.text()}, cursor_on, layout,
                     pixels, whole);
    }
    std::vector<PaintedRect> paint(const ScreenView& screen, bool cursor_on, const Layout& layout,
                                   const Pixels& pixels, bool whole);

    const ShownScreen& shown() const { return shown_; }

  private:
    void expand_table(const Layout& layout);
    void paint_page_row(int source_row, const Layout& layout, const Pixels& pixels);
    void paint_text(const Layout& layout, const Pixels& pixels);
    // Text rows first to end - 1 of the shown screen, with the cursor where it is on one.
    PaintedRect paint_text_rows(int first, int end, const Layout& layout, const Pixels& pixels);

    SurfaceColours colours_;
    ShownScreen shown_;
    bool valid_ = false;  // shown_ is what the pixels hold
    Layout layout_;
    int table_cell_w_ = 0;
    std::vector<uint32_t> table_;  // per byte value, its cell_w pixels
};

// Draws a message box over the picture, in text cells of the picture's size: the lines
// centred, yellow on blue in a double frame, as the PC's own screens would have it.
PaintedRect paint_banner(std::span<const std::string_view> lines, const Layout& layout,
                         const SurfaceColours& colours, const Pixels& pixels);

// Paints text cells at `cell_w` x 2 `cell_w` (twice as wide for `stretch` 2) at window
// pixel (x, y): the glyphs of `chars` in colours fg on bg.
void paint_glyphs(std::string_view chars, int x, int y, int cell_w, int stretch, uint32_t fg,
                  uint32_t bg, const Pixels& pixels);

}  // namespace platform
