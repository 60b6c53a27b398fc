// The view: keeps the followed object inside the dead zone of the screen, never showing
// anything left of the world, right of the landscape's end, or above the world's top.
#include <algorithm>

#include "game/dump.h"
#include "game/game.h"

namespace game {

ScreenPosition Game::SCROLL_VIEW(int16_t x, int16_t y) {
    view.SCROLL_FLAG = 0;
    const uint16_t max_off = landscape.MAX_OFF();
    if (x > SCROLL_RIGHT && view.X_OFFSET != max_off) {
        const int d =
            std::min<int>(x - SCROLL_RIGHT, static_cast<uint16_t>(max_off - view.X_OFFSET));
        x = static_cast<int16_t>(x - d);
        view.NEW_X_OFFSET = static_cast<uint16_t>(view.X_OFFSET + d);
        view.SCROLL_FLAG = 1;
    }
    if (x >= 0 && x < SCROLL_LEFT && view.X_OFFSET != 0) {
        const int d = std::min<int>(SCROLL_LEFT - x, view.X_OFFSET);
        x = static_cast<int16_t>(x + d);
        view.NEW_X_OFFSET = static_cast<uint16_t>(view.X_OFFSET - d);
        view.SCROLL_FLAG = 1;
    }
    if (y > SCROLL_DOWN) {
        const int d = y - SCROLL_DOWN;
        y = SCROLL_DOWN;
        view.NEW_Y_OFFSET = static_cast<uint16_t>(view.Y_OFFSET + d);
        view.SCROLL_FLAG = 1;
    }
    if (y >= 0 && y < SCROLL_UP && view.Y_OFFSET != 0) {
        const int d = std::min<int>(SCROLL_UP - y, view.Y_OFFSET);
        y = static_cast<int16_t>(y + d);
        view.NEW_Y_OFFSET = static_cast<uint16_t>(view.Y_OFFSET - d);
        view.SCROLL_FLAG = 1;
    }
    if (frame.MODULE_COLLISION_FLAG <= 1) {
        flight.NEW_X_POS = x;
        flight.NEW_Y_POS = y;
    }
    ERASE_FLAMES();
    UPDATE_LANDSCAPE();
    return {x, y};
}

}  // namespace game
