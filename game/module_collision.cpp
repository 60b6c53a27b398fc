// Whether the module's image at a trial world position touches the landscape outline,
// worked out on the landscape tables, not on the screen.
#include <algorithm>

#include "game/dump.h"
#include "game/game.h"

namespace game {

bool Game::column_exists(int column) const {
    return column >= 0 && column <= landscape.last_column() && column < common::COLUMNS;
}

uint8_t Game::module_byte(int16_t rotation, int index) const {
    const uint32_t start =
        GameData::offset(Item::MODULE) + data.word(Item::MODOFF, static_cast<uint16_t>(rotation));
    return index >= 0 && index < MODULE_ROWS * MODULE_ROW_BYTES
               ? data.byte(start + static_cast<uint32_t>(index))
               : 0;
}

void Game::MODULE_COLLISION_TEST() {
    collision.COLLISION_FLAG = COLLISION_CLEAR;
    const auto x = static_cast<int16_t>(flight.NEW_X_POS + view.NEW_X_OFFSET + flight.X_MODIFIER);
    const auto y = static_cast<int16_t>(flight.NEW_Y_POS + view.NEW_Y_OFFSET + flight.Y_MODIFIER);
    collision.MODULE_Y = y;
    if (x >= landscape.MAX_OFF() + OUTSIDE_RIGHT || x < 0 || y <= 0) {
        collision.COLLISION_FLAG = COLLISION_OUTSIDE;
        return;
    }
    collision.ROTATE = static_cast<uint8_t>(x & 7);
    const int c0 = x >> 3;
    const uint8_t right_mask = platform::BITMASK0[collision.ROTATE];
    const auto left_mask = static_cast<uint8_t>(~right_mask);
    collision.MASQUE[0] = left_mask;
    collision.MASQUE[1] = right_mask;
    collision.MODULE_OFFSET = data.word(Item::MODOFF, static_cast<uint16_t>(flight.ROTATION));

    // Image rows [first_image, first_image + rows) against outline rows from first_row.
    const auto meets = [&](int column, int byte, uint8_t mask, int first_image, int first_row,
                           int rows) {
        collision.COLLISION_MASK = mask;
        for (int i = 0; i < rows; ++i) {
            collision.COUNTER = static_cast<uint16_t>(rows - i);
            const uint8_t image = platform::rotate_right(
                module_byte(flight.ROTATION, (first_image + i) * MODULE_ROW_BYTES + byte),
                collision.ROTATE);
            if ((image & mask & landscape.row(column, first_row + i)) != 0) return true;
        }
        return false;
    };

    for (int k = 0; k < 4; ++k) {
        const int column = c0 + k;
        if (!column_exists(column)) continue;
        collision.LANDSCAPE_OFFSET = landscape.FIRST_LANDSCAPE_TABLE(column);
        const auto top = static_cast<int16_t>(landscape.top(column));
        const int count = landscape.row_count(column);
        int first_image = 0;
        int first_row = 0;
        int rows = 0;
        if (top > y + MODULE_LAST_ROW) continue;
        if (top < y) {
            if (k == 1 || k == 2) {
                // Kept: the image's box covers a middle column fully, so an outline that
                // starts above its top row counts as contact, whatever its pixels, even
                // one that ends above the image.
                collision.COLLISION_FLAG = static_cast<uint16_t>(2 * column);
                return;
            }
            first_row = y - top;
            const int remaining = count - first_row;
            if (remaining < 1) continue;
            rows = std::min(remaining, MODULE_ROWS);
        } else {
            first_image = top - y;
            rows = std::min(count, MODULE_ROWS - first_image);
        }
        const bool contact =
            (k >= 1 && meets(column, k - 1, left_mask, first_image, first_row, rows)) ||
            (k <= 2 && meets(column, k, right_mask, first_image, first_row, rows));
        if (contact) {
            collision.COLLISION_FLAG = static_cast<uint16_t>(2 * column);
            return;
        }
    }
}

}  // namespace game
