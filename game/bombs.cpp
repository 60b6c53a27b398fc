// The module's bombs. Until they are here, the bomb key drops nothing.
#include "game/game.h"

namespace game {

void BombState::dump(std::ostream& /*out*/) const {}

void Game::DROP_BOMB() {}

}  // namespace game
