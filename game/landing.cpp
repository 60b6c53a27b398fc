// Landing and take-off, judged on the screen just after the module has been drawn: the
// pixels under the middle of its last row say whether it stands on something. A module
// that stands on a silo for 50 frames destroys the silo's missile.
#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

constexpr int16_t SILO_SPARK_X = 7;   // from the silo's left edge
constexpr int16_t SILO_SPARK_Y = 19;  // from the silo's top
constexpr uint8_t SILO_SPARKS = 16;
constexpr int16_t SILO_SPARK_SPEED = 600;
constexpr int16_t SILO_SPARK_RISE = -400;

}  // namespace

void LandingState::dump(std::ostream& out) const {
    dump_field(out, "LANDED", LANDED);
    dump_field(out, "MISSILE_MAX", MISSILE_MAX);
    dump_field(out, "TARGET_MISSILE", TARGET_MISSILE);
}

void Game::LANDING() {
    const bool on_rubble = landing_on_rubble;
    landing_on_rubble = false;
    // Only the upright module lands, and a landed module cannot turn.
    if (ROTATION != 0) return;
    const int touch_byte = BITE + TOUCH_ROW_BYTE;
    if (LANDED != 1) {
        if (VSPEED < 0 || VSPEED >= LANDING_VSPEED || HSPEED <= -LANDING_HSPEED ||
            HSPEED >= LANDING_HSPEED) {
            return;
        }
        const uint8_t mask = touch_down_mask(BIT & 7);
        if ((vga.read(touch_byte) & mask) != mask) return;
        if (VSPEED >= BOUNCE_VSPEED) {
            VSPEED = static_cast<int16_t>(-(VSPEED / 4));
            HSPEED = static_cast<int16_t>(HSPEED / 4);
            return;
        }
        LANDED = 1;
        VSPEED = 0;
        HSPEED = 0;
        // Mended: the touch-down on the rubble of a silo just destroyed leaves the bonus or
        // champion message and its tune alone; they would otherwise be cut after a frame.
        if (!on_rubble) start(GameData::offset(Item::LANDED_SOUND));
        CUT_THRUST = -1;
        THRUST_OFFSET = DEFAULT_THRUST;
        if (!on_rubble) {
            BLOCK_MESSAGE = 0;
            ERASE_MESSAGE();
        }
        const int column = static_cast<int16_t>(NEW_X_POS + NEW_X_OFFSET) >> 3;
        for (int m = column; m <= column + 2; ++m) {
            if (landscape.GUN_TABLE(m) != common::SILO_COLUMN) continue;
            // Standing on a silo's right column counts from its left one.
            if (landscape.GUN_TABLE(m - 1) == common::SILO_COLUMN) --m;
            TARGET_MISSILE = static_cast<uint16_t>(m);
            MISSILE_COUNTER = 1;
            MISSILE_MAX = SILO_FRAMES;
            return;
        }
        return;
    }

    if (MISSILE_COUNTER != 0 && ++MISSILE_COUNTER == MISSILE_MAX) destroy_missile();
    // Thrust has lifted the module a pixel, or the ground under it has gone.
    if ((vga.read(touch_byte) & TAKE_OFF_PIXEL) == 0) {
        LANDED = 0;
        MISSILE_COUNTER = 0;
    }
}

void Game::destroy_missile() {
    start(GameData::offset(Item::MISSILE_EXPLOSION_SOUND));
    for (int i = 0; i < SHAKES; ++i) {
        timer.TIMERON();
        PLAY_SOUND(machine, tunes());
        shake_view(SHAKE_ROWS);
        shake_view(-SHAKE_ROWS);
        timer.DELAY_LOOP();
    }

    MISSILE_COUNTER = 0;
    landscape.set_GUN_TABLE(TARGET_MISSILE, 0);
    landscape.set_GUN_TABLE(TARGET_MISSILE + 1, 0);
    if (++MISSILES_WASTED == MODULE_BONUS_SILOS) {
        MISSILES_WASTED = 0;
        ++MODULES;
        BLOCK_MESSAGE = message(Item::NEW_MODULE_MESSAGE);
        NMM_COUNTER = BONUS_MESSAGE_FRAMES;
    }
    // A silo that the counts never saw (a damaged landscape) cannot take MISSILES below 0.
    if (MISSILES != 0 && --MISSILES == 0) {
        BLOCK_MESSAGE = message(Item::C_MESSAGE);
        start(GameData::offset(Item::CHAMPION_SOUND));
    }
    for (int r = 0; r < SILO_ROWS; ++r) {
        landscape.set_row(TARGET_MISSILE, r, data.byte(Item::MISSILE_RUBBLE, r));
        landscape.set_row(TARGET_MISSILE + 1, r, data.byte(Item::MISSILE_RUBBLE, SILO_ROWS + r));
    }
    IGNORE_SCROLL = 1;
    UPDATE_LANDSCAPE();
    redraw_module();

    resting_spark_shower(static_cast<int16_t>(TARGET_MISSILE * 8 + SILO_SPARK_X),
                         static_cast<int16_t>(landscape.top(TARGET_MISSILE) + SILO_SPARK_Y),
                         SILO_SPARKS, SILO_SPARK_SPEED, SILO_SPARK_RISE);
    // The module now stands over the rubble and falls.
    LANDED = 0;
    landing_on_rubble = true;
}

// One half of a shake: the view moves by rows and the module is drawn that much the other
// way on the screen, so it keeps its place over the landscape.
void Game::shake_view(int16_t rows) {
    NEW_Y_OFFSET = static_cast<uint16_t>(NEW_Y_OFFSET + rows);
    IGNORE_SCROLL = 1;
    UPDATE_LANDSCAPE();
    ERASE_MODULE();
    NEW_Y_POS = static_cast<int16_t>(NEW_Y_POS - rows);
    DRAWING();
    Y_POS = static_cast<int16_t>(Y_POS - rows);
    Y_OFFSET = static_cast<uint16_t>(Y_OFFSET + rows);
}

void Game::redraw_module() {
    // The nothing-moved test would skip both; an old view that differs for the moment
    // lets them run, and neither draws with the old view.
    const uint16_t view = X_OFFSET;
    X_OFFSET = static_cast<uint16_t>(NEW_X_OFFSET + 1);
    ERASE_MODULE();
    DRAWING();
    X_OFFSET = view;
}

}  // namespace game
