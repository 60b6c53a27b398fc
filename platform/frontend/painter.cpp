/*
 * Draws the machine's screen into a surface's pixels, working out what to draw by comparing the
 * new screen with the copy kept from the last paint. Painter::paint leads: it marks what a
 * vanished overlay uncovers, copies the changed rows into shown_, has the row painters draw from
 * that copy, and lays the overlay on last. The row painters read shown_ and not the screen handed
 * in, so the copy has to come first. The rectangles returned tell the caller which pixels changed.
 * The layout functions fix the cell size that the scaling rests on.
 */
#include "platform/frontend/painter.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Indexed by an attribute's nibble, so the order matters: the overlays also count on 0 being
// black, 1 blue and 14 yellow.
const std::array<uint32_t, 16> TEXT_PALETTE = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr int CELL_ROWS = SCREEN_HEIGHT / FONT_HEIGHT;  // 30 cells of 16 rows down the page
constexpr uint8_t BELL_GLYPH = 0x0E;                    // the code page's two quavers

// The source pixel that window pixel `i` of a cell `size` window pixels across shows,
// of `source` source pixels.
int source_of(int i, int size, int source) {
    // Rounds down, so uneven sizes repeat some source pixels and small ones skip some. Eight
    // pixels over 12 show 0 0 1 2 2 3 4 4 5 6 6 7; over 6 they show 0 1 2 4 5 6.
    return i * source / size;
}

// Whether two page rows hold the same bytes, compared eight at a time: the painter looks
// at every row of every frame, and comparing byte by byte was most of what that cost.
bool same_row(const uint8_t* a, const uint8_t* b) {
    // The loop has no tail for odd bytes, so a row must be a whole number of words: its 80 bytes
    // make ten.
    static_assert(BYTES_PER_ROW % sizeof(uint64_t) == 0);
    for (size_t at = 0; at < static_cast<size_t>(BYTES_PER_ROW); at += sizeof(uint64_t)) {
        uint64_t x = 0, y = 0;
        // Copied rather than read through a cast pointer, as a byte row need not be aligned for a
        // 64-bit read.
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        if (x != y) return false;
    }
    return true;
}

// Copies `count` pixels; the picture's own size (a byte's eight pixels) as one fixed copy.
void copy_pixels(uint32_t* to, const uint32_t* from, int count) {
    // The constant length lets the compiler put the copy in line, in place of a call for each byte
    // of the page.
    if (count == FONT_WIDTH) {
        std::memcpy(to, from, FONT_WIDTH * sizeof(uint32_t));
    } else {
        std::memcpy(to, from, static_cast<size_t>(count) * sizeof(uint32_t));
    }
}

void fill(const Pixels& pixels, int x, int y, int w, int h, uint32_t colour) {
    for (int row = y; row < y + h; ++row) {
        std::fill_n(&pixels.at(x, row), w, colour);
    }
}

}  // namespace

int opening_scale(int width, int height) {
    // Both divisions round down, so 1920 x 1080 gives the smaller of 3 and 2, a scale of 2.
    return std::max(1, std::min(width / SCREEN_WIDTH, height / SCREEN_HEIGHT));
}

Layout fit_layout(int width, int height) {
    Layout layout;
    const int whole = std::min(width / SCREEN_WIDTH, height / SCREEN_HEIGHT);
    if (whole >= 2) {
        layout.cell_w = whole * FONT_WIDTH;
    } else {
        // Scale 1 comes here too, as a fitted cell may be larger: 1000 x 700 gives the smaller of
        // 12 and 11, a picture of 880 x 660 at (60, 20). The height is divided by twice the rows
        // because a cell is twice as tall as wide. The floor of 1 keeps the later divisions by the
        // cell size from dividing by zero.
        layout.cell_w = std::max(1, std::min(width / BYTES_PER_ROW, height / (2 * CELL_ROWS)));
    }
    layout.left = std::max(0, (width - layout.width()) / 2);
    layout.top = std::max(0, (height - layout.height()) / 2);
    return layout;
}

void Painter::expand_table(const Layout& layout) {
    // The entries depend on the cell width and the painter's fixed colours, so an unchanged width
    // keeps the table. The initial width of 0 matches no fitted layout, which makes the first call
    // build it.
    if (table_cell_w_ == layout.cell_w) return;
    table_cell_w_ = layout.cell_w;
    table_.assign(static_cast<size_t>(256) * layout.cell_w, 0);
    for (int byte = 0; byte < 256; ++byte) {
        for (int i = 0; i < layout.cell_w; ++i) {
            // The top bit is the leftmost pixel: in a cell 16 wide, byte 0x80 gives two lit pixels
            // and then 14 dark ones.
            const int bit = source_of(i, layout.cell_w, 8);
            table_[static_cast<size_t>(byte) * layout.cell_w + i] =
                (byte & (0x80 >> bit)) ? colours_.lit : colours_.dark;
        }
    }
}

void Painter::paint_page_row(int source_row, const Layout& layout, const Pixels& pixels) {
    // The window rows that show this page row: those whose source row it is.
    const int h = layout.cell_h();
    const int cell = source_row / FONT_HEIGHT;
    const int in_cell = source_row % FONT_HEIGHT;
    const uint8_t* bytes = &shown_.page[static_cast<size_t>(source_row) * BYTES_PER_ROW];
    bool drawn = false;
    int first = 0;
    for (int i = 0; i < h; ++i) {
        // In a cell under 16 rows tall some page rows match no window row and draw nothing: with h
        // at 14, rows 7 and 15 of each cell are left out.
        if (source_of(i, h, FONT_HEIGHT) != in_cell) continue;
        const int y = layout.top + cell * h + i;
        uint32_t* line = &pixels.at(layout.left, y);
        // The first matching window row is expanded from the table; further ones, such as the
        // second of each pair when h is 32, are copies of it.
        if (drawn) {
            std::memcpy(line, &pixels.at(layout.left, first),
                        static_cast<size_t>(layout.width()) * sizeof(uint32_t));
            continue;
        }
        for (int b = 0; b < BYTES_PER_ROW; ++b) {
            copy_pixels(line + b * layout.cell_w,
                        &table_[static_cast<size_t>(bytes[b]) * layout.cell_w], layout.cell_w);
        }
        drawn = true;
        first = y;
    }
}

void paint_glyphs(std::string_view chars, int x, int y, int cell_w, int stretch, uint32_t fg,
                  uint32_t bg, const Pixels& pixels) {
    const int w = cell_w * stretch;
    const int h = 2 * cell_w;
    for (size_t n = 0; n < chars.size(); ++n) {
        // The cast keeps codes from 0x80 up, such as the banner's frame, from becoming negative
        // indexes where char is signed. Nothing is clipped here: the caller must keep every cell
        // inside the surface.
        const auto& glyph = FONT_8X16[static_cast<uint8_t>(chars[n])];
        for (int i = 0; i < h; ++i) {
            const uint8_t bits = glyph[source_of(i, h, FONT_HEIGHT)];
            uint32_t* line = &pixels.at(x + static_cast<int>(n) * w, y + i);
            for (int j = 0; j < w; ++j) {
                line[j] = (bits & (0x80 >> source_of(j, w, FONT_WIDTH))) ? fg : bg;
            }
        }
    }
}

void Painter::paint_text(const Layout& layout, const Pixels& pixels) {
    const int h = layout.cell_h();
    // TEXT_TOP is 40 and h is twice the cell width, so this offset is exactly five cell widths,
    // with no rounding. paint_text_rows works out the same top; the two must agree or the bands
    // and the rows would part.
    const int top = layout.top + TEXT_TOP * h / FONT_HEIGHT;
    // The bands above and below the 25 rows.
    fill(pixels, layout.left, layout.top, layout.width(), top - layout.top, colours_.text[0]);
    const int bottom = top + TEXT_ROWS * h;
    fill(pixels, layout.left, bottom, layout.width(), layout.top + layout.height() - bottom,
         colours_.text[0]);
    paint_text_rows(0, TEXT_ROWS, layout, pixels);
}

PaintedRect Painter::paint_text_rows(int first, int end, const Layout& layout,
                                     const Pixels& pixels) {
    const TextScreen& text = shown_.text;
    const int stretch = MAX_TEXT_COLUMNS / text.columns();  // 2 in the 40-column mode
    const int w = layout.cell_w * stretch;
    const int h = layout.cell_h();
    const int top = layout.top + TEXT_TOP * h / FONT_HEIGHT;
    for (int row = first; row < end; ++row) {
        for (int col = 0; col < text.columns(); ++col) {
            const Cell cell = text.cell(row, col);
            const char ch = static_cast<char>(cell.ch);
            paint_glyphs(std::string_view(&ch, 1), layout.left + col * w, top + row * h,
                         layout.cell_w, stretch, colours_.text[cell.attr & 0x0F],
                         colours_.text[cell.attr >> 4], pixels);
        }
    }
    const PaintedRect rows{layout.left, top + first * h, layout.width(), (end - first) * h};
    const int row = text.cursor_row();
    // The rectangle already covers the cursor's row, so drawing the cursor adds nothing to report.
    if (!shown_.cursor_on || row < first || row >= end) return rows;
    const int col = text.cursor_col();
    const uint32_t colour = colours_.text[text.cell(row, col).attr & 0x0F];
    for (int i = 0; i < h; ++i) {
        const int line = source_of(i, h, FONT_HEIGHT);
        if (line < CURSOR_FIRST_LINE || line > CURSOR_LAST_LINE) continue;
        std::fill_n(&pixels.at(layout.left + col * w, top + row * h + i), w, colour);
    }
    return rows;
}

std::vector<PaintedRect> Painter::paint(const ScreenView& screen, bool cursor_on,
                                        const Layout& layout, const Pixels& pixels, bool whole,
                                        const Overlay& overlay) {
    std::vector<PaintedRect> painted;
    // Checked before any state is touched, so a refused paint leaves the record of what was last
    // painted as it was.
    if (layout.left + layout.width() > pixels.width ||
        layout.top + layout.height() > pixels.height) {
        return painted;  // a window smaller than the smallest picture shows nothing new
    }
    // A box that comes, goes or changes has no rectangle tracked for it, so the whole window is
    // painted again.
    if (!(layout == layout_) || overlay.box != overlay_.box) whole = true;
    // A corner mark that goes, or changes, leaves the picture under it to paint again.
    if (!overlay_.note.empty() && overlay_.note != overlay.note) {
        // The old mark lies where the previous layout put it, so this must run before layout_ and
        // overlay_ are replaced. Should the layout have changed, everything is repainted anyway.
        paint_again(note_rect(overlay_.note, layout_), layout_);
    }
    if (overlay_.bell && !overlay.bell) paint_again(bell_rect(layout_), layout_);
    layout_ = layout;
    // With valid_ false every row counts as changed. A mode switch needs this because the copy
    // kept for the other mode may date from long before.
    if (whole || shown_.mode != screen.mode) valid_ = false;
    const PaintedRect picture{layout.left, layout.top, layout.width(), layout.height()};
    if (whole) {
        // Black round the picture.
        fill(pixels, 0, 0, pixels.width, layout.top, colours_.dark);
        fill(pixels, 0, layout.top + layout.height(), pixels.width,
             pixels.height - layout.top - layout.height(), colours_.dark);
        fill(pixels, 0, layout.top, layout.left, layout.height(), colours_.dark);
        fill(pixels, layout.left + layout.width(), layout.top,
             pixels.width - layout.left - layout.width(), layout.height(), colours_.dark);
    }
    shown_.mode = screen.mode;
    if (screen.mode == VideoMode::Graphics) {
        expand_table(layout);
        const auto page = screen.page;
        // Changed page rows, painted and reported in runs.
        int run_start = -1;
        // Runs one step past the last row, with nothing changed there, so that a run reaching the
        // bottom is closed and reported too.
        for (int row = 0; row <= SCREEN_HEIGHT; ++row) {
            bool changed = false;
            if (row < SCREEN_HEIGHT) {
                const size_t at = static_cast<size_t>(row) * BYTES_PER_ROW;
                changed = !valid_ || stale_rows_[static_cast<size_t>(row)] ||
                          !same_row(&shown_.page[at], &page[at]);
                stale_rows_[static_cast<size_t>(row)] = false;
                if (changed) {
                    std::memcpy(&shown_.page[at], &page[at], BYTES_PER_ROW);
                    paint_page_row(row, layout, pixels);
                }
            }
            if (changed && run_start < 0) run_start = row;
            if (!changed && run_start >= 0) {
                // The window rows from the first that shows page row run_start to the
                // first that shows this one.
                const int h = layout.cell_h();
                // Rounds up to the first window row that source_of maps to this page row: with h
                // at 22, row 5 of a cell starts at (110 + 15) / 16 = 7.
                auto window_row = [&](int source_row) {
                    const int in_cell = source_row % FONT_HEIGHT;
                    return layout.top + source_row / FONT_HEIGHT * h +
                           (in_cell * h + FONT_HEIGHT - 1) / FONT_HEIGHT;
                };
                const int y0 = window_row(run_start);
                const int y1 = window_row(row);
                // Empty when the run fell wholly on rows a small cell leaves out: with h at 14,
                // rows 7 and 8 both start at 7.
                if (y1 > y0) painted.push_back({layout.left, y0, layout.width(), y1 - y0});
                run_start = -1;
            }
        }
        valid_ = true;
    } else {
        const TextScreen& text = screen.text;
        // A reference into shown_, not a copy: every comparison with the old text must be done
        // before shown_.text is assigned below.
        const TextScreen& was = shown_.text;
        // An overlay taken off the text leaves the whole screen to paint again.
        if (!valid_ || stale_text_ || was.columns() != text.columns()) {
            shown_.text = text;
            shown_.cursor_on = cursor_on;
            paint_text(layout, pixels);
            painted.push_back(picture);
        } else {
            // Only the rows whose cells changed, and those the cursor left and reached or
            // blinked on, are painted again and reported, in runs.
            std::array<bool, TEXT_ROWS> changed{};
            for (int row = 0; row < TEXT_ROWS; ++row) {
                bool& differs = changed[static_cast<size_t>(row)];
                for (int col = 0; !differs && col < text.columns(); ++col) {
                    const Cell a = was.cell(row, col), b = text.cell(row, col);
                    differs = a.ch != b.ch || a.attr != b.attr;
                }
            }
            const bool cursor_moved =
                was.cursor_row() != text.cursor_row() || was.cursor_col() != text.cursor_col();
            const auto mark = [&changed](int row) {
                if (row >= 0 && row < TEXT_ROWS) changed[static_cast<size_t>(row)] = true;
            };
            // The row the cursor was on needs painting if it moved or went dark, the row it is on
            // now if it moved or lit up. A cursor dark before and after marks nothing, even when
            // it moves.
            if (shown_.cursor_on && (cursor_moved || !cursor_on)) mark(was.cursor_row());
            if (cursor_on && (cursor_moved || !shown_.cursor_on)) mark(text.cursor_row());
            shown_.text = text;
            shown_.cursor_on = cursor_on;
            for (int row = 0; row < TEXT_ROWS;) {
                if (!changed[static_cast<size_t>(row)]) {
                    ++row;
                    continue;
                }
                int end = row;
                while (end < TEXT_ROWS && changed[static_cast<size_t>(end)]) ++end;
                painted.push_back(paint_text_rows(row, end, layout, pixels));
                row = end;
            }
        }
        stale_text_ = false;
        valid_ = true;
    }
    // One rectangle for the window replaces the runs, since the borders were painted as well.
    if (whole) painted.assign(1, PaintedRect{0, 0, pixels.width, pixels.height});
    // Comes last so that the overlay lies on top, and so that it can tell from the list which of
    // its parts were painted over.
    paint_overlay(overlay, layout, pixels, painted);
    return painted;
}

namespace {

bool overlaps(const PaintedRect& a, const PaintedRect& b) {
    // Strict comparisons: rectangles that merely share an edge do not overlap, so a row ending
    // where a mark begins does not cause the mark to be redrawn.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool overlaps_any(const PaintedRect& rect, const std::vector<PaintedRect>& painted) {
    return std::any_of(painted.begin(), painted.end(),
                       [&](const PaintedRect& p) { return overlaps(rect, p); });
}

}  // namespace

// Draws nothing itself: it flags page rows, and the text as a whole, for the paint in progress.
// The range is clamped to the page and its last row is included, so it may take one row too many:
// a corner mark, half a cell down and one cell tall, flags rows 8 to 24.
void Painter::paint_again(const PaintedRect& rect, const Layout& layout) {
    const int h = layout.cell_h();
    const int first = std::max(0, (rect.y - layout.top) * FONT_HEIGHT / h);
    const int last = std::min(SCREEN_HEIGHT - 1, (rect.y + rect.h - layout.top) * FONT_HEIGHT / h);
    for (int row = first; row <= last; ++row) stale_rows_[static_cast<size_t>(row)] = true;
    stale_text_ = true;
}

// The overlay goes over whatever was painted beneath it, and a mark that is new goes on
// as it comes; the rest of the time it stands as painted.
void Painter::paint_overlay(const Overlay& overlay, const Layout& layout, const Pixels& pixels,
                            std::vector<PaintedRect>& painted) {
    // Must be worked out before overlay_ is overwritten on the next line. It covers the overlay as
    // a whole, so a change to one part draws the others again too.
    const bool fresh = !(overlay == overlay_);
    overlay_ = overlay;
    if (!overlay.box.empty() && (fresh || !painted.empty())) {
        std::vector<std::string_view> lines(overlay.box.begin(), overlay.box.end());
        painted.push_back(paint_banner(lines, layout, colours_, pixels));
    }
    if (!overlay.note.empty()) {
        const PaintedRect at = note_rect(overlay.note, layout);
        // The list already holds the box's rectangle if that was just drawn, so a note it covers
        // is put back on top.
        if (fresh || overlaps_any(at, painted)) {
            paint_glyphs(overlay.note, at.x, at.y, layout.cell_w, 1, colours_.text[0],
                         colours_.text[14], pixels);
            painted.push_back(at);
        }
    }
    if (overlay.bell) {
        const PaintedRect at = bell_rect(layout);
        if (fresh || overlaps_any(at, painted)) {
            // A note in a yellow square, as a speaker's sign.
            paint_glyphs(std::string(1, static_cast<char>(BELL_GLYPH)), at.x, at.y, layout.cell_w,
                         2, colours_.text[0], colours_.text[14], pixels);
            painted.push_back(at);
        }
    }
}

// Drawing and erasing both take the place from here, so they cannot disagree. Each byte of the
// note takes one cell; at cell width 8 a note of 25 characters covers 200 x 16 pixels at (8, 8) in
// the picture.
PaintedRect note_rect(std::string_view note, const Layout& layout) {
    return {layout.left + layout.cell_w, layout.top + layout.cell_h() / 2,
            static_cast<int>(note.size()) * layout.cell_w, layout.cell_h()};
}

PaintedRect bell_rect(const Layout& layout) {
    // Two cells wide for the stretched glyph, with one cell left free at the right: at cell width
    // 8 it spans 616 to 631.
    return {layout.left + layout.width() - 3 * layout.cell_w, layout.top + layout.cell_h() / 2,
            2 * layout.cell_w, layout.cell_h()};
}

PaintedRect paint_banner(std::span<const std::string_view> lines, const Layout& layout,
                         const SurfaceColours& colours, const Pixels& pixels) {
    size_t longest = 0;
    for (const auto line : lines) longest = std::max(longest, line.size());
    // For PAUSED_LINES the longest line has 30 characters, so the box is 34 by 4 cells, and at
    // cell width 8 it starts at (184, 208) in the picture. To stay inside the picture's 80 by 30
    // cells, a line may have at most 76 characters and the box at most 28 lines.
    const int cols = static_cast<int>(longest) + 4;  // a frame and a space each side
    const int rows = static_cast<int>(lines.size()) + 2;
    const int cw = layout.cell_w, ch = layout.cell_h();
    const int x = layout.left + (layout.width() - cols * cw) / 2;
    const int y = layout.top + (layout.height() - rows * ch) / 2;
    const uint32_t fg = colours.text[14], bg = colours.text[1];
    for (int r = 0; r < rows; ++r) {
        std::string row(static_cast<size_t>(cols), ' ');
        const bool edge = r == 0 || r == rows - 1;
        for (int c = 0; c < cols; ++c) {
            const bool side = c == 0 || c == cols - 1;
            if (edge && side) {
                row[static_cast<size_t>(c)] =
                    static_cast<char>(r == 0 ? (c == 0 ? 0xC9 : 0xBB) : (c == 0 ? 0xC8 : 0xBC));
            } else if (edge) {
                row[static_cast<size_t>(c)] = static_cast<char>(0xCD);
            } else if (side) {
                row[static_cast<size_t>(c)] = static_cast<char>(0xBA);
            }
        }
        if (!edge) {
            const std::string_view text = lines[static_cast<size_t>(r - 1)];
            // The longest line starts at column 2, inside the frame and its space; "PAUSED" in 34
            // columns starts at 14. An odd column left over goes to the right.
            const size_t at = (static_cast<size_t>(cols) - text.size()) / 2;
            row.replace(at, text.size(), text);
        }
        paint_glyphs(row, x, y + r * ch, cw, 1, fg, bg, pixels);
    }
    return {x, y, cols * cw, rows * ch};
}

}  // namespace platform
