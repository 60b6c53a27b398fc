// The missiles that rise from their silos when the last module is lost: every standing
// silo is emptied on the screen, the siren starts, up to 14 missiles near the last crash
// take off, and from then on each crash frame pushes them upwards a little harder.
#include <algorithm>

#include "game/dump.h"
#include "game/game.h"

namespace game {

void Game::LAUNCH_MISSILES() {
    if (missiles.MISSILE_STATUS != 0) {
        MAINTAIN_MISSILES();
        return;
    }
    const int last = landscape.last_column();
    for (int x = 0; x <= last;) {
        if (landscape.GUN_TABLE(x) != common::SILO_COLUMN) {
            ++x;
            continue;
        }
        for (int r = 0; r < common::SILO_ROWS; ++r) {
            landscape.set_row(x, r, data.byte(Item::EMPTY_SILO, static_cast<uint32_t>(r)));
            landscape.set_row(
                x + 1, r,
                data.byte(Item::EMPTY_SILO, static_cast<uint32_t>(common::SILO_ROWS + r)));
        }
        x += 2;
    }
    sweep.IGNORE_SCROLL = 1;
    UPDATE_LANDSCAPE();
    if (flow.MISSILES != 0) tune.start(GameData::offset(Item::SIREN_SOUND));

    // BEGIN_LAUNCH_LOOP: the first 14 armed silos within reach of the crash, from the left.
    const int k = flight.CRASH_X >> 3;
    const int last_in_reach = std::min(k + LAUNCH_REACH, last);
    int armed = 0;
    for (int x = std::max(k - LAUNCH_REACH, 0); x <= last_in_reach;) {
        if (landscape.GUN_TABLE(x) == common::SILO_COLUMN && ++armed <= MOST_MISSILES) {
            launch_one_missile(x);
            x += 2;
        } else {
            ++x;
        }
    }
    missiles.MISSILE_STATUS = 1;
    MAINTAIN_MISSILES();
}

void Game::launch_one_missile(int column) {
    const uint16_t o = projectiles.TOTAL_BALLISTICS;
    // The last record stays free: it ends the thrust pass.
    if (o < MISSILE_RECORDS || o + RECORD_BYTES > UNUSED_RECORD) return;
    projectiles.TOTAL_BALLISTICS = static_cast<uint16_t>(o + RECORD_BYTES);
    projectiles.BALLISTIC.set_flags(o, HARMLESS_RECORD);
    projectiles.BALLISTIC.set(o, B_OLD_SHAPE, MISSILE_SHAPE);
    projectiles.BALLISTIC.set(o, B_SHAPE, MISSILE_SHAPE);
    const auto y = static_cast<int16_t>(landscape.top(column) + MISSILE_DY);
    const auto x = static_cast<int16_t>(8 * column + MISSILE_DX);
    projectiles.BALLISTIC.set(o, B_Y_POS, y);
    projectiles.BALLISTIC.set(o, B_NEW_Y_POS, y);
    projectiles.BALLISTIC.set(o, B_X_POS, x);
    projectiles.BALLISTIC.set(o, B_NEW_X_POS, x);
    projectiles.BALLISTIC.set(o, B_HSPEED, 0);
    projectiles.BALLISTIC.set(o, B_VSPEED, 0);
}

void Game::MAINTAIN_MISSILES() {
    if ((frame.SLOW_COUNTER & 1) == 0) ++missiles.MISSILE_STATUS;
    // START_ACCELERATE_LOOP: up to the first free record.
    // Mended: the thrust is worked out in full and held at the top speed, so that a long
    // wait can never wrap it into a dive.
    const int thrust = 4 * (int{flow.GRAVITY} + int{missiles.MISSILE_STATUS});
    for (uint16_t o = MISSILE_RECORDS; o < BALLISTIC_BYTES && projectiles.BALLISTIC.flags(o) != 0;
         o += RECORD_BYTES) {
        const int v = projectiles.BALLISTIC.get(o, B_VSPEED) - thrust;
        projectiles.BALLISTIC.set(o, B_VSPEED,
                                  static_cast<int16_t>(std::max(v, int{MISSILE_TOP_SPEED})));
    }
}

}  // namespace game
