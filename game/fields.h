// The game's state field by field, once: the one list that the state dump and RESTART
// both follow. Every field of every part of the state (game.h) stands here; a test holds
// the list to that.
#pragma once

#include <string_view>

#include "game/dump.h"
#include "game/game.h"

namespace game {

// What RESTART does with a field when a new module takes over.
struct Stays {};
template <class T>
struct RestartsAt {
    T value;
};
template <class T>
RestartsAt(T) -> RestartsAt<T>;  // for compilers without deduction for aggregates

// The game's state field by field, once: the dump shows the fields in this order under
// these names (tables excepted: it shows scalars only), and RESTART sets the ones marked
// RESTARTS for each new module. A field of our own that the dump leaves out has an empty
// name. Fields outside the state's parts (the directory, the menus' selectors, the
// landscape's width) stand here where the dump shows them.
template <class Self, class Visit>
void for_each_field(Self& game, Visit&& visit) {
    constexpr Stays stays;
#define STAYS(part, name) visit(#name, game.part.name, stays)
#define RESTARTS(part, name, value) visit(#name, game.part.name, RestartsAt{value})
    STAYS(random, RANDOM_SUM);
    STAYS(random, RANDOMNESS);
    STAYS(random, RANDOMNESS_COUNTER);
    STAYS(random, RANDOM1);
    STAYS(random, RANDOM);
    STAYS(tune, SOUND_DATA);
    visit("SOUND_FLAG", ShownSigned{game.tune.SOUND_FLAG}, stays);
    visit("CURRENT_LANDSCAPE", game.directory.CURRENT_LANDSCAPE, stays);
    visit("FILE_SELECTOR", game.directory.FILE_SELECTOR.current_index, stays);
    visit("DIFFICULTY_SELECTOR", game.DIFFICULTY_SELECTOR.current_index, stays);
    visit("GRAVITY_SELECTOR", game.GRAVITY_SELECTOR.current_index, stays);
    visit("THRUST_SELECTOR", game.THRUST_SELECTOR.current_index, stays);
    visit("MAX_OFF", game.landscape.MAX_OFF(), stays);
    STAYS(flow, SECTION);
    STAYS(flow, MAX_WORD_OFFSET);
    STAYS(flow, GRAVITY);
    STAYS(flow, DEFAULT_THRUST);
    STAYS(flow, THRUST_OFFSET);
    STAYS(flow, MODULES);
    STAYS(flow, GUNS);
    STAYS(flow, MISSILES);
    STAYS(flow, TOTAL_GUNS);
    STAYS(flow, TOTAL_MISSILES);
    STAYS(flow, SPEED_CONSTANT);
    STAYS(frame, SLOW_COUNTER);
    RESTARTS(frame, NO_BOMB, START_NO_BOMB);
    RESTARTS(frame, DIRECTION, 0);
    RESTARTS(frame, CYCLE, 0);
    RESTARTS(frame, FAST_CYCLE, 0);
    STAYS(frame, CUT_THRUST);
    STAYS(frame, QUIT_FLAG);
    RESTARTS(frame, BLOCK_MESSAGE, 0);
    STAYS(frame, NMM_COUNTER);
    RESTARTS(frame, MODULE_COLLISION_FLAG, 0);
    STAYS(flight, X_POS);
    STAYS(flight, Y_POS);
    STAYS(flight, NEW_X_POS);
    STAYS(flight, NEW_Y_POS);
    RESTARTS(flight, HSPEED, 0);
    RESTARTS(flight, VSPEED, 0);
    RESTARTS(flight, ROTATION, 0);
    RESTARTS(flight, OLDROTATION, 0);
    RESTARTS(flight, FLTOGNEW, 0);
    RESTARTS(flight, FLTOGOLD, 0);
    STAYS(flight, SLOW_IGNORE_BITS);
    STAYS(flight, FAST_IGNORE_BITS);
    STAYS(flight, SLOW_MASK);
    STAYS(flight, CRASH_X);
    STAYS(flight, CRASH_Y);
    STAYS(flight, X_MODIFIER);
    STAYS(flight, Y_MODIFIER);
    STAYS(view, X_OFFSET);
    STAYS(view, Y_OFFSET);
    STAYS(view, NEW_X_OFFSET);
    STAYS(view, NEW_Y_OFFSET);
    STAYS(view, SCROLL_FLAG);
    STAYS(collision, COLLISION_FLAG);
    STAYS(collision, MODULE_Y);
    STAYS(collision, ROTATE);
    STAYS(collision, MASQUE);
    STAYS(collision, MODULE_OFFSET);
    STAYS(collision, LANDSCAPE_OFFSET);
    STAYS(collision, COLLISION_MASK);
    STAYS(collision, COUNTER);
    STAYS(sweep, IGNORE_SCROLL);
    STAYS(sweep, ERASE_COUNTER);
    STAYS(sweep, DRAW_COUNTER);
    STAYS(sweep, BYTE_COUNTER);
    STAYS(sweep, LEFTMASK);
    STAYS(sweep, RIGHTMASK);
    STAYS(sweep, LOWER_LIMIT);
    STAYS(sweep, UPPER_LIMIT);
    STAYS(sprite, BITE);
    STAYS(sprite, BIT);
    STAYS(sprite, MASK0);
    STAYS(sprite, MASK1);
    STAYS(sprite, FLCLEAR);
    STAYS(sprite, BIGLOOP);
    RESTARTS(sprite, HIT_GUN_FLAG, 0);
    STAYS(stars, HIGHEST_POINT);
    STAYS(stars, STAR_BORDER);
    STAYS(stars, UP_STAR_BORDER);
    STAYS(stars, DRAW_STAR_BORDER);
    STAYS(stars, ERASE_STAR_BORDER);
    STAYS(stars, ALL_STAR_BORDER);
    STAYS(stars, CLEAN_STARS);
    STAYS(stars, OVERLAP_FLAG);
    STAYS(projectiles, BALLISTIC);
    STAYS(projectiles, LIMIT);
    STAYS(projectiles, BOMBS);
    RESTARTS(projectiles, TOTAL_BALLISTICS, MODULE_BALLISTICS);
    STAYS(projectiles, BALLISTIC_FLAG);
    STAYS(projectiles, MAX_BALLISTIC);
    STAYS(projectiles, BALLISTIC_CONVERT);
    STAYS(projectiles, BALLISTIC_Y);
    STAYS(projectiles, FIRST_Y);
    STAYS(projectiles, LAST_Y);
    STAYS(projectiles, CONVERT_OFFSET);
    STAYS(landing, LANDED);
    STAYS(landing, MISSILE_MAX);
    STAYS(landing, TARGET_MISSILE);
    STAYS(guns, MAX_PROJECTILE_SPEED);
    STAYS(guns, STARTING_AGE);
    STAYS(guns, MISS_AMOUNT);
    STAYS(guns, MISS_FREQUENCY);
    RESTARTS(guns, NEW_MODULE_CYCLES, 0);
    STAYS(guns, GENERIC_FLAG);
    STAYS(guns, X_DISPLACEMENT);
    STAYS(guns, Y_DISPLACEMENT);
    STAYS(guns, SHIFTED_HSPEED);
    STAYS(guns, SHIFTED_VSPEED);
    STAYS(guns, SPEED_SQUARED);
    STAYS(guns, FOUND_GUN);
    STAYS(guns, RANDOM_GUN);
    STAYS(rebound, SLOPE_ANGLE);
    STAYS(rebound, H_FLAG);
    STAYS(rebound, V_FLAG);
    STAYS(rebound, DIG_COUNTER);
    STAYS(rebound, DIG_ANGLE_MODIFIER);
    STAYS(rebound, SPARK_HYPOTENUSE);
    STAYS(rebound, HYPOTENUSE);
    RESTARTS(crash, FAST_DEBRIS, 0);
    STAYS(crash, QUIT_DELAY);
    STAYS(crash, THRUST_SPIN);
    STAYS(crash, CARGO_SPIN);
    STAYS(crash, SEPARATION_SPEED);
    STAYS(crash, MOD_VSPEED);
    RESTARTS(crash, LCOUNTER, 0);
    STAYS(crash, FLAG);
    STAYS(missiles, MISSILE_STATUS);
    STAYS(landing, MISSILES_WASTED);
    RESTARTS(landing, MISSILE_COUNTER, 0);
    STAYS(sparks, SPARK_X_POS);
    STAYS(sparks, SPARK_Y_POS);
    STAYS(sparks, SPEED);
    STAYS(sparks, TOTAL_SPARKS);
    STAYS(sparks, MOD_HSPEED);
    visit("", game.landing.landing_on_rubble, RestartsAt{false});
#undef RESTARTS
#undef STAYS
}

}  // namespace game
