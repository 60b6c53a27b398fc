// The game program: one object owns all of the game's state, and its routines are member
// functions, one source file per subsystem. The state is held in parts, one per subsystem,
// each declared in that subsystem's header beside its routines: `flight.X_POS`,
// `landing.MISSILE_COUNTER`. A routine that writes another subsystem's part names it, so
// the write shows where it happens.
//
// Names: a routine or variable in ALL-CAPS is one the game's rules name (the state dump
// uses the same names); every routine, variable and part of our own is snake_case.
// Constants are written in capitals either way.
//
// The frame loop is steppable: run_frame() runs one pass of MAIN_LOOP and says what comes
// next. The game's jumps (crash, between-modules screen, RESTART, NEW_GAME, EXIT) are loops
// in run() that act on what the routines return; EXIT ends the run.
#pragma once

#include <cstdint>
#include <ostream>

#include "common/directory.h"
#include "common/landscape.h"
#include "common/menu.h"
#include "common/random.h"
#include "common/sound.h"
#include "common/timer.h"
#include "game/ballistics.h"
#include "game/bombs.h"
#include "game/crash.h"
#include "game/flight.h"
#include "game/flow.h"
#include "game/frame.h"
#include "game/gamedata.h"
#include "game/guns.h"
#include "game/landing.h"
#include "game/landscape_draw.h"
#include "game/missiles.h"
#include "game/module_collision.h"
#include "game/sparks.h"
#include "game/sprites.h"
#include "game/stars.h"
#include "game/view.h"
#include "platform/frontend/runner.h"
#include "platform/pc/machine.h"

namespace game {

// Where the report card leads.
enum class CardChoice : uint8_t { NewGame, Exit };

class Game : public platform::Program {
  public:
    explicit Game(platform::Machine& machine);

    // --- the program (flow.cpp)
    void run() override;
    void dump_state(std::ostream& out) const override;

    platform::Machine& machine;
    platform::Vga& vga;
    common::FrameTimer timer;
    GameData data;
    common::Landscape landscape;
    common::Directory directory{common::DirectoryForm::Game};
    common::Selector DIFFICULTY_SELECTOR;
    common::Selector GRAVITY_SELECTOR;
    common::Selector THRUST_SELECTOR;

    // --- the state, one part per subsystem. One list (fields.h) names every field once,
    // in the dump's order, with what RESTART sets it to for a new module; a test holds it
    // to every field of the parts below (a new part joins that test's list).
    common::RandomState random;
    common::TuneState tune;
    FlowState flow;
    FrameState frame;
    FlightState flight;
    ViewState view;
    ModuleCollisionState collision;
    LandscapeDrawState sweep;
    SpriteState sprite;
    StarState stars;
    BallisticState projectiles;
    LandingState landing;
    GunState guns;
    ReboundState rebound;
    CrashState crash;
    MissileState missiles;
    SparkState sparks;

    // --- start-up, menus and set-up (flow.cpp, menus.cpp)
    // The option menu: false when the player quits with "q".
    bool NEW_GAME();
    // Loads the chosen landscape: false (after telling the player) when it cannot.
    bool LOAD_DATA();
    void game_setup();
    void RESTART();
    // Ends the program with the code: 0 as the game always does, 1 for a failure.
    [[noreturn]] void EXIT(int code = 0);
    void init_selectors();
    common::Selector& section_selector(int section);
    // Plays one game from its first module to the report card.
    CardChoice play_game();

    // --- the frame loop and controls (frame.cpp)
    FrameResult MAIN_LOOP();
    FrameResult run_frame();
    void rotation_step();
    void CHECK_KEYBOARD();
    void DRAW_MESSAGE();
    void ERASE_MESSAGE();
    // The text screen between two modules: NextModule (after SET_STARTING_POSITION) or
    // ReportCard.
    FrameResult between_modules();
    uint16_t message(Item item) const { return GameData::offset(item); }

    // --- the report card (report.cpp)
    CardChoice REPORT_CARD();
    int PHRASE_NUMBER(uint16_t value, int row, int column);
    static uint16_t radiation(uint16_t missiles, uint16_t total_missiles);
    static int remark_index(uint16_t radiation);

    // --- flight (flight.cpp)
    void MOVE();
    NewPosition NEW_POSITION(int16_t x, int16_t y, int16_t h, int16_t v) const;
    void SET_STARTING_POSITION();
    void SET_X_POSITION();
    uint8_t dither_threshold() const;

    // --- the view (view.cpp)
    ScreenPosition SCROLL_VIEW(int16_t x, int16_t y);

    // --- the collision test (module_collision.cpp)
    void MODULE_COLLISION_TEST();
    // Mended: columns past the landscape's last one hold no outline, rather than whatever
    // the tables hold beyond it.
    bool column_exists(int column) const;
    // A byte of the module's image at a rotation; the sprites and the stars read it too.
    uint8_t module_byte(int16_t rotation, int index) const;

    // --- landscape rendering (landscape_draw.cpp)
    void UPDATE_LANDSCAPE();
    void START_LANDSCAPE();
    void INITIALIZE_LANDSCAPE_GRAPHICS();
    void REDRAW_LANDSCAPE();
    void END_LANDSCAPE();

    // --- module and flame sprites (sprites.cpp)
    bool nothing_moved() const;
    // ERASE_MODULE and DRAWING skip their work when nothing moved; these do it always.
    void ERASE_MODULE();
    void erase_module();
    void DRAWING();
    void draw_module();
    void ELIMINATION_ROUTINE();
    void DRAW_FLAMES();
    void ERASE_FLAMES();
    void CLEAR_MODULE_AREA();

    // --- the star field (stars.cpp)
    void ERASE_STARS();
    void STAR_LOOP(Item list, uint8_t mode, int16_t horizontal_base, int16_t vertical_base);
    bool STAR_WITHIN_TABLE(int column, int row) const;

    // --- projectiles (ballistics.cpp)
    void RESET_PROJECTILES();
    void UPDATE_BALLISTICS();
    void PROCESS_BALLISTICS();
    void UPDATING_BALLISTICS();
    // Removes the projectiles that touch a crashing module at world (mx, my).
    void CHECK_FOR_BALLISTICS(int16_t mx, int16_t my);
    void dump_ballistics(std::ostream& out) const;
    // The parts of PROCESS_BALLISTICS, one record at a time.
    void process_record(uint16_t record);
    bool terrain_hit(uint16_t record);
    void draw_shape(uint16_t shape, int x, int y, bool lit);
    // Hardened: a shape's row count, kept within BALLISTIC_TABLE.
    uint16_t shape_rows(uint16_t shape) const;

    // --- the spark shower (sparks.cpp)
    void SPARK_SHOWER();
    // A shower from a point at rest, rising at `rise`: the module's own speeds, which
    // SPARK_SHOWER takes as its base, are set aside for it and restored.
    void resting_spark_shower(int16_t x, int16_t y, uint8_t count, int16_t spread, int16_t rise);

    // --- landing (landing.cpp)
    void LANDING();
    void destroy_missile();
    void shake_view(int16_t rows);
    // ERASE_MODULE and DRAWING even though nothing moved.
    void redraw_module();

    // --- guns (guns.cpp)
    // Polls the keyboard, then lets a gun fire.
    void FIRE_ON_MODULE();
    void NEW_PROJECTILE(uint16_t record);
    // Re-arms the gun that fired the shell in this record.
    void FREE_UP_GUN(uint16_t record);
    // Destroys the gun at or beside a column, given as twice its number.
    void EXPLODE_GUN(uint16_t column_word);

    // --- the rubble of a destroyed gun (rubble.cpp)
    void MAKE_RUBBLE(uint16_t column_word);

    // --- bombs (bombs.cpp)
    // The bomb key is held, the module is in the air and the bomb pause is over.
    void DROP_BOMB();
    void NEW_BOMB(uint16_t record);

    // --- the crash (crash.cpp)
    // One crash frame in place of the controls and MOVE.
    FrameResult COLLISION();
    // The view during a crash: it follows the first cargo piece.
    void follow_wreck();
    void first_crash_frame();
    void NO_COLLISION_SETUP();
    void COLLISION_SPARK_SHOWER();
    FrameResult MAIN_COLLISION();
    void spin_debris();
    void INACTIVE_CARGO();

    // --- the rebound off the ground (rebound.cpp)
    void COLLISION_SETUP();
    // Moves X_MODIFIER, Y_MODIFIER until the wreck is clear: false when no way is free.
    bool FIND_STARTING_POSITION(int16_t theta);

    // --- the missiles (missiles.cpp)
    void LAUNCH_MISSILES();
    void launch_one_missile(int column);
    void MAINTAIN_MISSILES();

  private:
    // The game's tunes in its data (frame.cpp).
    common::TuneBank tunes() const;
};

}  // namespace game
