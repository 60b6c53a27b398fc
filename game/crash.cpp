// The crash sequence. Until it is here, a hit module stays where it was hit, and the
// keyboard is polled every second frame so that "q" still ends the game.
#include "game/dump.h"
#include "game/game.h"

namespace game {

void CrashState::dump(std::ostream& out) const {
    dump_field(out, "LCOUNTER", LCOUNTER);
    dump_field(out, "FAST_DEBRIS", FAST_DEBRIS);
    dump_field(out, "QUIT_DELAY", QUIT_DELAY);
}

FrameResult Game::COLLISION() {
    if ((SLOW_COUNTER & 1) == 0) {
        CHECK_KEYBOARD();
        if (QUIT_FLAG == 1) return FrameResult::ReportCard;
    }
    return FrameResult::Continue;
}

void Game::FOLLOW_WRECK() { SCROLL_VIEW(NEW_X_POS, NEW_Y_POS); }

}  // namespace game
