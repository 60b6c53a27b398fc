// The guns. Until they are here, the fourth-frame step only polls the keyboard.
#include "game/dump.h"
#include "game/game.h"

namespace game {

void GunState::dump(std::ostream& out) const {
    dump_field(out, "MAX_PROJECTILE_SPEED", MAX_PROJECTILE_SPEED);
    dump_field(out, "STARTING_AGE", STARTING_AGE);
    dump_field(out, "MISS_AMOUNT", MISS_AMOUNT);
    dump_field(out, "MISS_FREQUENCY", MISS_FREQUENCY);
    dump_field(out, "NEW_MODULE_CYCLES", NEW_MODULE_CYCLES);
}

void Game::FIRE_ON_MODULE() { CHECK_KEYBOARD(); }

}  // namespace game
