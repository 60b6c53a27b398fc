// The projectile and debris table. Until its records are here, the frame's passes over
// them have nothing to do.
#include "game/dump.h"
#include "game/game.h"

namespace game {

void BallisticState::dump(std::ostream& out) const {
    dump_field(out, "BOMBS", BOMBS);
    dump_field(out, "TOTAL_BALLISTICS", TOTAL_BALLISTICS);
}

void Game::RESET_PROJECTILES() {}
void Game::UPDATE_BALLISTICS() {}
void Game::PROCESS_BALLISTICS() {}
void Game::UPDATING_BALLISTICS() {}
void Game::CHECK_FOR_BALLISTICS(int16_t /*mx*/, int16_t /*my*/) {}
void Game::dump_ballistics(std::ostream& /*out*/) const {}

}  // namespace game
