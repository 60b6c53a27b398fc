// Landing and take-off. Until landing is here, the module cannot land.
#include "game/dump.h"
#include "game/game.h"

namespace game {

void LandingState::dump(std::ostream& out) const { dump_field(out, "LANDED", LANDED); }

void Game::LANDING() {}

}  // namespace game
