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

void Game::LANDING() {
    const bool on_rubble = landing.landing_on_rubble;
    landing.landing_on_rubble = false;
    // Only the upright module lands, and a landed module cannot turn.
    if (flight.ROTATION != 0) return;
    const int touch_byte = sprite.BITE + TOUCH_ROW_BYTE;
    if (landing.LANDED != 1) {
        if (flight.VSPEED < 0 || flight.VSPEED >= LANDING_VSPEED ||
            flight.HSPEED <= -LANDING_HSPEED || flight.HSPEED >= LANDING_HSPEED) {
            return;
        }
        const uint8_t mask = touch_down_mask(sprite.BIT & 7);
        if ((vga.read(touch_byte) & mask) != mask) return;
        if (flight.VSPEED >= BOUNCE_VSPEED) {
            flight.VSPEED = static_cast<int16_t>(-(flight.VSPEED / 4));
            flight.HSPEED = static_cast<int16_t>(flight.HSPEED / 4);
            return;
        }
        landing.LANDED = 1;
        flight.VSPEED = 0;
        flight.HSPEED = 0;
        // Mended: the touch-down on the rubble of a silo just destroyed leaves the bonus or
        // champion message and its tune alone; they would otherwise be cut after a frame.
        if (!on_rubble) tune.start(GameData::offset(Item::LANDED_SOUND));
        frame.CUT_THRUST = -1;
        flow.THRUST_OFFSET = flow.DEFAULT_THRUST;
        if (!on_rubble) {
            frame.BLOCK_MESSAGE = 0;
            ERASE_MESSAGE();
        }
        const int column = static_cast<int16_t>(flight.NEW_X_POS + view.NEW_X_OFFSET) >> 3;
        for (int m = column; m <= column + 2; ++m) {
            if (landscape.GUN_TABLE(m) != common::SILO_COLUMN) continue;
            // Standing on a silo's right column counts from its left one.
            if (landscape.GUN_TABLE(m - 1) == common::SILO_COLUMN) --m;
            landing.TARGET_MISSILE = static_cast<uint16_t>(m);
            landing.MISSILE_COUNTER = 1;
            landing.MISSILE_MAX = SILO_FRAMES;
            return;
        }
        return;
    }

    if (landing.MISSILE_COUNTER != 0 && ++landing.MISSILE_COUNTER == landing.MISSILE_MAX)
        destroy_missile();
    // Thrust has lifted the module a pixel, or the ground under it has gone.
    if ((vga.read(touch_byte) & TAKE_OFF_PIXEL) == 0) {
        landing.LANDED = 0;
        landing.MISSILE_COUNTER = 0;
    }
}

void Game::destroy_missile() {
    tune.start(GameData::offset(Item::MISSILE_EXPLOSION_SOUND));
    for (int i = 0; i < SHAKES; ++i) {
        timer.TIMERON();
        tune.PLAY_SOUND(machine, tunes());
        shake_view(SHAKE_ROWS);
        shake_view(-SHAKE_ROWS);
        timer.DELAY_LOOP();
    }

    landing.MISSILE_COUNTER = 0;
    landscape.set_gun_table(landing.TARGET_MISSILE, 0);
    landscape.set_gun_table(landing.TARGET_MISSILE + 1, 0);
    if (++landing.MISSILES_WASTED == MODULE_BONUS_SILOS) {
        landing.MISSILES_WASTED = 0;
        ++flow.MODULES;
        frame.BLOCK_MESSAGE = message(Item::NEW_MODULE_MESSAGE);
        frame.NMM_COUNTER = BONUS_MESSAGE_FRAMES;
    }
    // Hardened: a silo that the counts never saw (a damaged landscape) cannot take MISSILES
    // below 0.
    if (flow.MISSILES != 0 && --flow.MISSILES == 0) {
        frame.BLOCK_MESSAGE = message(Item::C_MESSAGE);
        tune.start(GameData::offset(Item::CHAMPION_SOUND));
    }
    for (int r = 0; r < common::SILO_ROWS; ++r) {
        landscape.set_row(landing.TARGET_MISSILE, r, data.byte(Item::MISSILE_RUBBLE, r));
        landscape.set_row(landing.TARGET_MISSILE + 1, r,
                          data.byte(Item::MISSILE_RUBBLE, common::SILO_ROWS + r));
    }
    sweep.IGNORE_SCROLL = 1;
    UPDATE_LANDSCAPE();
    redraw_module();

    resting_spark_shower(static_cast<int16_t>(landing.TARGET_MISSILE * 8 + SILO_SPARK_X),
                         static_cast<int16_t>(landscape.top(landing.TARGET_MISSILE) + SILO_SPARK_Y),
                         SILO_SPARKS, SILO_SPARK_SPEED, SILO_SPARK_RISE);
    // The module now stands over the rubble and falls.
    landing.LANDED = 0;
    landing.landing_on_rubble = true;
}

// One half of a shake: the view moves by rows and the module is drawn that much the other
// way on the screen, so it keeps its place over the landscape.
void Game::shake_view(int16_t rows) {
    view.NEW_Y_OFFSET = static_cast<uint16_t>(view.NEW_Y_OFFSET + rows);
    sweep.IGNORE_SCROLL = 1;
    UPDATE_LANDSCAPE();
    ERASE_MODULE();
    flight.NEW_Y_POS = static_cast<int16_t>(flight.NEW_Y_POS - rows);
    DRAWING();
    flight.Y_POS = static_cast<int16_t>(flight.Y_POS - rows);
    view.Y_OFFSET = static_cast<uint16_t>(view.Y_OFFSET + rows);
}

void Game::redraw_module() {
    erase_module();
    draw_module();
}

}  // namespace game
