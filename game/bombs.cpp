// The module's bombs: one from under the module whenever a bomb record is free and the
// pause since the last one is over. A bomb falls with the module's speed plus a push.
#include <cstdint>

#include "game/game.h"

namespace game {

// FIND_BOMB: the first free bomb record, if any.
void Game::DROP_BOMB() {
    for (uint16_t o = projectiles.BOMBS; o < SPARK_RECORDS; o += RECORD_BYTES) {
        if (!projectiles.BALLISTIC.active(o)) {
            NEW_BOMB(o);
            return;
        }
    }
}

void Game::NEW_BOMB(uint16_t o) {
    // The gun tune is not cut short by a bomb; anything else, the siren too, is.
    if (!tune.playing(GameData::offset(Item::GUN_SOUND), GameData::offset(Item::SIREN_SOUND))) {
        tune.start(GameData::offset(Item::BOMB_SOUND));
    }
    frame.NO_BOMB = BOMB_PAUSE;
    projectiles.BALLISTIC.set_flags(o, LIVE_RECORD);
    projectiles.BALLISTIC.set(o, B_OLD_SHAPE, BOMB_SHAPE);
    projectiles.BALLISTIC.set(o, B_SHAPE, BOMB_SHAPE);
    const auto x = static_cast<int16_t>(flight.X_POS + BOMB_DROP_X + view.X_OFFSET);
    const auto y = static_cast<int16_t>(flight.Y_POS + BOMB_DROP_Y + view.Y_OFFSET);
    projectiles.BALLISTIC.set(o, B_X_POS, x);
    projectiles.BALLISTIC.set(o, B_Y_POS, y);
    projectiles.LIMIT.set(o, LIMIT_DROP_X, x);
    projectiles.LIMIT.set(o, LIMIT_DROP_Y, y);
    projectiles.BALLISTIC.set(o, B_HSPEED, flight.HSPEED);
    // Mended: a module already falling faster than 30,067 would push the sum past 16 bits: such a
    // bomb leaves at the speed limit instead of wrapping round to a climb.
    const int push = flight.VSPEED + BOMB_PUSH;
    projectiles.BALLISTIC.set(o, B_VSPEED,
                              push > INT16_MAX ? SPEED_LIMIT : static_cast<int16_t>(push));
}

}  // namespace game
