// Terrain damage: a destroyed gun's column loses its marker, its dome is wiped off the
// screen, and its record is rewritten so that the landscape holds a heap of rubble where
// the gun stood.
#include "game/game.h"

namespace game {

namespace {

constexpr uint8_t LEFT_HALF_ROW0 = 0x0F;   // the first two rows of a gun's left column
constexpr uint8_t RIGHT_HALF_ROW0 = 0xF0;  // and of its right column
constexpr uint8_t GUN_ROW1 = 0x18;

}  // namespace

void Game::MAKE_RUBBLE(uint16_t column_word) {
    const int x = column_word / 2;
    if ((landscape.GUN_TABLE(x) & GUN_READY) == 0) return;
    // Once the missiles fly, their siren is not interrupted.
    if (missiles.MISSILE_STATUS == 0) tune.start(GameData::offset(Item::GUN_SOUND));
    landscape.set_gun_table(x, 0);

    // Wipe the dome where the renderer put the column, at this frame's view.
    // Kept: a top on row 480 still passes (its rows are off the screen and not written),
    // and a column at k = 80, whose left pixels show in byte 79, is not wiped.
    const auto top = static_cast<int16_t>(landscape.top(x));
    const int a = static_cast<int16_t>(top - view.NEW_Y_OFFSET);
    const int k = x - (view.NEW_X_OFFSET >> 3);
    if (a >= 0 && a <= platform::SCREEN_HEIGHT && k >= 0 && k < platform::BYTES_PER_ROW) {
        sweep.LEFTMASK = platform::BITMASK2[view.NEW_X_OFFSET & 7];
        sweep.RIGHTMASK = static_cast<uint8_t>(~sweep.LEFTMASK);
        for (int row = a; row < a + RUBBLE_WIPE_ROWS && row < platform::SCREEN_HEIGHT; ++row) {
            const int at = row * platform::BYTES_PER_ROW + k;
            if (k >= 1) vga.clear_under_mask(at - 1, sweep.LEFTMASK);
            vga.clear_under_mask(at, sweep.RIGHTMASK);
        }
    }

    // Only a real gun half is rebuilt; any other marked column keeps its record.
    const uint8_t row0 = landscape.row(x, 0);
    if (landscape.row(x, 1) != GUN_ROW1 || (row0 != LEFT_HALF_ROW0 && row0 != RIGHT_HALF_ROW0)) {
        return;
    }
    const bool left_half = row0 == LEFT_HALF_ROW0;
    if (left_half) guns.GENERIC_FLAG = static_cast<uint16_t>(2 * x);
    landscape.set_top(x, static_cast<uint16_t>(top + RUBBLE_WIPE_ROWS));
    landscape.set_row_count(x, RUBBLE_ROWS);
    const int first = left_half ? 0 : RUBBLE_ROWS;
    for (int r = 0; r < RUBBLE_ROWS; ++r) {
        landscape.set_row(x, r, data.byte(Item::RUBBLE, first + r));
    }
}

}  // namespace game
