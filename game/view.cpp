// The view: keeps the followed object inside the dead zone of the screen, never showing
// anything left of the world, right of the landscape's end, or above the world's top.
#include <algorithm>

#include "game/dump.h"
#include "game/game.h"

namespace game {

void ViewState::dump(std::ostream& out) const {
    dump_field(out, "X_OFFSET", X_OFFSET);
    dump_field(out, "Y_OFFSET", Y_OFFSET);
    dump_field(out, "NEW_X_OFFSET", NEW_X_OFFSET);
    dump_field(out, "NEW_Y_OFFSET", NEW_Y_OFFSET);
    dump_field(out, "SCROLL_FLAG", SCROLL_FLAG);
}

ScreenPosition Game::SCROLL_VIEW(int16_t x, int16_t y) {
    SCROLL_FLAG = 0;
    const uint16_t max_off = landscape.MAX_OFF();
    if (x > SCROLL_RIGHT && X_OFFSET != max_off) {
        const int d = std::min<int>(x - SCROLL_RIGHT, static_cast<uint16_t>(max_off - X_OFFSET));
        x = static_cast<int16_t>(x - d);
        NEW_X_OFFSET = static_cast<uint16_t>(X_OFFSET + d);
        SCROLL_FLAG = 1;
    }
    if (x >= 0 && x < SCROLL_LEFT && X_OFFSET != 0) {
        const int d = std::min<int>(SCROLL_LEFT - x, X_OFFSET);
        x = static_cast<int16_t>(x + d);
        NEW_X_OFFSET = static_cast<uint16_t>(X_OFFSET - d);
        SCROLL_FLAG = 1;
    }
    if (y > SCROLL_DOWN) {
        const int d = y - SCROLL_DOWN;
        y = SCROLL_DOWN;
        NEW_Y_OFFSET = static_cast<uint16_t>(Y_OFFSET + d);
        SCROLL_FLAG = 1;
    }
    if (y >= 0 && y < SCROLL_UP && Y_OFFSET != 0) {
        const int d = std::min<int>(SCROLL_UP - y, Y_OFFSET);
        y = static_cast<int16_t>(y + d);
        NEW_Y_OFFSET = static_cast<uint16_t>(Y_OFFSET - d);
        SCROLL_FLAG = 1;
    }
    if (MODULE_COLLISION_FLAG <= 1) {
        NEW_X_POS = x;
        NEW_Y_POS = y;
    }
    ERASE_FLAMES();
    UPDATE_LANDSCAPE();
    return {x, y};
}

}  // namespace game
