// The missiles that rise from their silos when the last module is lost.
#include "game/dump.h"
#include "game/game.h"

namespace game {

void MissileState::dump(std::ostream& out) const {
    dump_field(out, "MISSILE_STATUS", MISSILE_STATUS);
    dump_field(out, "MISSILES_WASTED", MISSILES_WASTED);
    dump_field(out, "MISSILE_COUNTER", MISSILE_COUNTER);
}

}  // namespace game
