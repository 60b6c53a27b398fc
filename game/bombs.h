// The module's bombs.
#pragma once

#include <cstdint>
#include <ostream>

#include "game/sprites.h"

namespace game {

constexpr int16_t BOMB_PUSH = 2700;  // a bomb leaves faster than the module by this much
constexpr uint8_t BOMB_PAUSE = 2;    // NO_BOMB after each bomb
constexpr int16_t BOMB_DROP_X = 8;   // from the module's top-left: under its middle
constexpr int16_t BOMB_DROP_Y = MODULE_LAST_ROW;  // and on its last row
constexpr int BOMB_REACH_Y = 400;  // a bomb further than this from its release is gone
constexpr int BOMB_REACH_X = 800;
constexpr int GUN_HIT_DEPTH = 18;  // a bomb breaks a gun at most this far below its top

}  // namespace game
