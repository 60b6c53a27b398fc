// The bounce of a wreck off the ground: the slope of the struck column, the direction of
// motion, the way out of the ground and the mirrored velocity. Every angle comes from the
// game data's small tables, in whole degrees from +x (right) towards +y (down): 0 right,
// 90 down, 180 left, 270 up.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

#include "common/landscape.h"
#include "game/flight.h"
#include "game/gamedata.h"

namespace game {

constexpr int16_t FULL_TURN = 360;
constexpr int TANGENT_ENTRIES = 42;  // key word, angle word
constexpr int SINE_ENTRIES = 46;     // sine of 2i degrees, 255 for 1
constexpr uint16_t SINE_ONE = 255;
constexpr int DIG_DIRECTIONS = 12;  // one every 30 degrees
constexpr int DIG_SECTOR = 30;
constexpr int DIG_STEPS = 30;         // steps tried in one direction
constexpr int16_t DIG_REVERSE = 195;  // half a turn, plus half a sector to round to one
constexpr uint16_t REBOUND_PERCENT = 66;
// Kept: a rebound component of 32768 or more becomes this, although 32767 stays as it is.
constexpr int16_t REBOUND_OVERFLOW = SPEED_LIMIT;
constexpr uint8_t LEFT_PIXEL = 0x80;
constexpr uint8_t RIGHT_PIXEL = 0x01;
constexpr uint8_t SIGN_PLUS = 1;
constexpr uint8_t SIGN_MINUS = 0xFF;

struct ReboundState {
    uint16_t SLOPE_ANGLE = 0;
    uint8_t H_FLAG = 0;
    uint8_t V_FLAG = 0;
    uint8_t DIG_COUNTER = 0;
    uint16_t DIG_ANGLE_MODIFIER = 0;
    uint16_t SPARK_HYPOTENUSE = 0;  // the speed of the impact
    uint16_t HYPOTENUSE = 0;        // the speed of the rebound
};

// The first row from start towards end (end itself not tested) whose byte has a bit of
// the mask, or end when none has; 0 when start is end.
// Hardened: rows past the column read as 0.
int16_t BIT_SEARCH(uint8_t mask, std::span<const uint8_t> rows, int16_t start, int16_t end);

// The angle of the first TANGENT entry whose key is at least the given one.
// Hardened: a table whose keys never get there gives its last entry's angle.
int16_t FIND_ANGLE(const GameData& data, int16_t key);

// One turn added to a negative angle, or taken from one past 359.
constexpr int16_t CHECK_ANGLE(int16_t angle) {
    if (angle < 0) return static_cast<int16_t>(angle + FULL_TURN);
    if (angle >= FULL_TURN) return static_cast<int16_t>(angle - FULL_TURN);
    return angle;
}

// The height d by which the outline of the column falls from its left edge to its right
// edge (rising when negative); 0 for a silo and for a column of one row or none.
int16_t slope_height(const common::Landscape& landscape, int column);

// SLOPE_ANGLE of the column.
uint16_t slope_angle(const GameData& data, const common::Landscape& landscape, int column);

// The direction in which a body with these speeds moves.
int16_t motion_angle(const GameData& data, int16_t hspeed, int16_t vspeed);

// The motion theta mirrored in the ground line at the slope angle.
constexpr int16_t rebound_angle(int16_t slope, int16_t theta) {
    return CHECK_ANGLE(
        static_cast<int16_t>(slope + CHECK_ANGLE(static_cast<int16_t>(slope - theta))));
}

// The DIG_OUT sector of the m-th dig-out direction (m = 0 is the reverse of theta).
constexpr int dig_sector(int16_t theta, uint16_t dig_angle_modifier) {
    const int turn = (theta + DIG_REVERSE + dig_angle_modifier) % FULL_TURN;
    return (turn < 0 ? turn + FULL_TURN : turn) / DIG_SECTOR;
}

// The square root of HSPEED^2 + VSPEED^2 from the SQR_AX and SQR_DX tables.
uint16_t GET_SQR(const GameData& data, int16_t hspeed, int16_t vspeed);

struct Rebound {
    int16_t hspeed;
    int16_t vspeed;
    uint8_t h_flag;
    uint8_t v_flag;
};

// The velocity of speed `hypotenuse` in the direction rho.
Rebound rebound_velocity(const GameData& data, int16_t rho, uint16_t hypotenuse);

// A debris speed: a base plus its random share.
// Mended: held at the speed limit rather than let wrap, so that the fastest crashes never
// throw a piece backwards.
int16_t debris_speed(int16_t base, int16_t share);

}  // namespace game
