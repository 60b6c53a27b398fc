// The star field: two one-screen star lists repeated over the sky high above the
// landscape, erased at the old view and drawn at the new one every frame up there, and
// kept out of the module's silhouette.
#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

// Moves a band top to the band that holds the view's top row.
int16_t align_band(int16_t border, int16_t view, int16_t up_star_border) {
    while (border >= BAND_ROWS && border > view) border = static_cast<int16_t>(border - BAND_ROWS);
    while (border != up_star_border && border + BAND_ROWS < view) {
        border = static_cast<int16_t>(border + BAND_ROWS);
    }
    return border;
}

}  // namespace

void Game::ERASE_STARS() {
    stars.DRAW_STAR_BORDER = align_band(
        stars.DRAW_STAR_BORDER, static_cast<int16_t>(view.NEW_Y_OFFSET), stars.UP_STAR_BORDER);
    stars.ERASE_STAR_BORDER = align_band(stars.ERASE_STAR_BORDER,
                                         static_cast<int16_t>(view.Y_OFFSET), stars.UP_STAR_BORDER);

    const auto both_lists = [this](uint8_t draw, uint16_t x_offset, uint16_t y_offset,
                                   int16_t border) {
        const auto horizontal = static_cast<int16_t>(x_offset % BAND_COLUMNS);
        const auto vertical = static_cast<int16_t>(y_offset - border);
        const auto view_y = static_cast<int16_t>(y_offset);
        if (view_y >= stars.UP_STAR_BORDER) {
            STAR_LOOP(Item::UP_STARS, draw, horizontal, vertical);
        } else {
            STAR_LOOP(Item::UP_STARS, draw | STAR_WRAP, horizontal, vertical);
            STAR_LOOP(Item::DOWN_STARS, draw | (view_y < stars.ALL_STAR_BORDER ? STAR_WRAP : 0),
                      horizontal, vertical);
        }
    };
    both_lists(0, view.X_OFFSET, view.Y_OFFSET, stars.ERASE_STAR_BORDER);

    // DRAW_STARS
    if (stars.CLEAN_STARS == 2) {
        stars.CLEAN_STARS = 0;
        return;
    }
    stars.CLEAN_STARS = 1;
    both_lists(STAR_DRAW, view.NEW_X_OFFSET, view.NEW_Y_OFFSET, stars.DRAW_STAR_BORDER);
}

void Game::STAR_LOOP(Item list, uint8_t mode, int16_t horizontal_base, int16_t vertical_base) {
    const uint32_t size = GameData::size(list);
    // Hardened: a list that lacks its end mark stops at the end of its item.
    for (uint32_t at = 0; at + 4 <= size; at += 4) {
        const uint16_t x = data.word(list, at);
        if (x == STAR_LIST_END) break;
        const uint16_t y = data.word(list, at + 2);
        auto sy = static_cast<int16_t>(y - vertical_base);
        if (sy < 0) {
            if ((mode & STAR_WRAP) == 0) continue;
            sy = static_cast<int16_t>(sy + BAND_ROWS);
        }
        auto sx = static_cast<int16_t>(x - horizontal_base);
        if (sx < 0) sx = static_cast<int16_t>(sx + BAND_COLUMNS);
        // Near the top of the world a band can reach past the screen: such stars are off it.
        if (sx >= platform::SCREEN_WIDTH || sy >= platform::SCREEN_HEIGHT || sx < 0 || sy < 0) {
            continue;
        }
        if ((mode & STAR_DRAW) == 0) {
            vga.GRAPHIC_POINT(sx, sy, 0x00);
            continue;
        }
        stars.OVERLAP_FLAG = 0;
        if (frame.MODULE_COLLISION_FLAG <= 1 && sx >= flight.NEW_X_POS &&
            sx <= flight.NEW_X_POS + MODULE_LAST_ROW && sy >= flight.NEW_Y_POS &&
            sy <= flight.NEW_Y_POS + MODULE_LAST_ROW) {
            stars.OVERLAP_FLAG =
                STAR_WITHIN_TABLE(sx - flight.NEW_X_POS, sy - flight.NEW_Y_POS) ? 1 : 0;
        }
        if (stars.OVERLAP_FLAG == 0) vga.GRAPHIC_POINT(sx, sy, 0xFF);
    }
}

bool Game::STAR_WITHIN_TABLE(int column, int row) const {
    const auto lit = [&](int r) {
        const uint8_t byte = module_byte(flight.ROTATION, r * MODULE_ROW_BYTES + column / 8);
        return (byte & (0x80 >> (column & 7))) != 0;
    };
    bool above = false;  // UP_OVERLAP_LOOP
    for (int r = row; r >= 0 && !above; --r) above = lit(r);
    if (!above) return false;
    for (int r = row; r < MODULE_ROWS; ++r) {  // DOWN_OVERLAP_LOOP
        if (lit(r)) return true;
    }
    return false;
}

}  // namespace game
