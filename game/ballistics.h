// The projectile and debris table: shells, bombs, sparks, the wreck and the missiles all
// live in BALLISTIC, 80 records of 17 bytes addressed by their byte offset, and move,
// hit and draw through the same three passes. LIMIT runs beside it with the same offsets
// and holds the shells' ages and guns and the bombs' release points.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

#include "common/bytes.h"

namespace game {

// --- the record: 17 bytes, little-endian words
constexpr uint16_t RECORD_BYTES = 17;
constexpr int BALLISTIC_RECORDS = 80;
constexpr uint16_t BALLISTIC_BYTES = RECORD_BYTES * BALLISTIC_RECORDS;  // 1,360
constexpr uint16_t LIMIT_BYTES = 680;  // enough for every record below SPARK_RECORDS

// Field offsets within a record.
enum BallisticField : uint8_t {
    B_FLAGS = 0,       // byte: the flag bits below
    B_X_POS = 1,       // world position drawn last frame
    B_Y_POS = 3,       //
    B_NEW_X_POS = 5,   // world position this frame
    B_NEW_Y_POS = 7,   //
    B_HSPEED = 9,      // 1/512 pixel per frame, as the module's speeds
    B_VSPEED = 11,     //
    B_OLD_SHAPE = 13,  // BALLISTIC_TABLE offset of the shape on the screen (for erasing)
    B_SHAPE = 15,      // BALLISTIC_TABLE offset of this frame's shape
};

// B_FLAGS bits. A record is free when B_ACTIVE is clear, whatever else it holds.
constexpr uint8_t B_ACTIVE = 1;
constexpr uint8_t B_DRAWN = 2;   // on the screen at B_X_POS, B_Y_POS with B_OLD_SHAPE
constexpr uint8_t B_LIVE = 4;    // hurts the module; from BOMBS on it also breaks guns
constexpr uint8_t B_DOOMED = 8;  // erase and free in this pass
constexpr uint8_t LIVE_RECORD = B_ACTIVE | B_LIVE;  // shells, bombs, wreck pieces
constexpr uint8_t HARMLESS_RECORD = B_ACTIVE;       // sparks, missiles

// --- the slot ranges, as byte offsets
constexpr uint16_t SHELL_RECORDS = 0;         // 15 shells, below BOMBS
constexpr uint16_t BOMB_RECORDS = 255;        // BOMBS: 5 bombs from here
constexpr uint16_t SPARK_RECORDS = 340;       // 40 sparks from here
constexpr uint16_t THRUSTER_RECORDS = 1020;   // the wreck: two thruster halves
constexpr uint16_t CARGO_RECORDS = 1054;      // and three cargo pieces; the view follows this one
constexpr uint16_t MISSILE_RECORDS = 1105;    // missiles, appended at TOTAL_BALLISTICS
constexpr uint16_t UNUSED_RECORD = 1343;      // never filled: its flag byte stays 0
constexpr uint16_t MODULE_BALLISTICS = 1020;  // TOTAL_BALLISTICS of a flying module
constexpr uint16_t CRASH_BALLISTICS = 1105;   // TOTAL_BALLISTICS once the wreck flies

// --- LIMIT words, at the record's own offset
constexpr uint8_t LIMIT_AGE = 0;     // shells: frames left to live (signed)
constexpr uint8_t LIMIT_GUN = 4;     // shells: the column of the gun that fired
constexpr uint8_t LIMIT_DROP_Y = 0;  // bombs: world row at release
constexpr uint8_t LIMIT_DROP_X = 2;  // bombs: world column at release

// --- shapes: offsets in BALLISTIC_TABLE of a row-count word and one byte per row
constexpr uint16_t BOMB_SHAPE = 0;
constexpr uint16_t SHELL_SHAPE = 9;
constexpr uint16_t SPARK_SHAPE = 2298;
constexpr uint16_t MISSILE_SHAPE = 2302;

// Drawn records stay where both bytes of every row are inside a screen row, and above the
// last rows a short shape needs.
constexpr int DRAW_RIGHT = 633;
constexpr int DRAW_BOTTOM = 473;
constexpr int WORLD_RIGHT = 633;  // world x from MAX_OFF + this on is outside

// BALLISTIC, read and written a record field at a time.
class BallisticTable : public common::ByteTable<BALLISTIC_BYTES> {
  public:
    uint8_t flags(uint16_t record) const { return byte(record + B_FLAGS); }
    void set_flags(uint16_t record, uint8_t value) { set_byte(record + B_FLAGS, value); }
    bool active(uint16_t record) const { return (flags(record) & B_ACTIVE) != 0; }
    int16_t get(uint16_t record, BallisticField field) const {
        return word(uint32_t(record) + field);
    }
    void set(uint16_t record, BallisticField field, int16_t value) {
        set_word(uint32_t(record) + field, value);
    }
    uint16_t shape(uint16_t record, BallisticField field) const {
        return static_cast<uint16_t>(get(record, field));
    }
};

// LIMIT, a word at the record's offset plus the field.
class LimitTable : public common::ByteTable<LIMIT_BYTES> {
  public:
    int16_t get(uint16_t record, uint8_t field) const { return word(uint32_t(record) + field); }
    void set(uint16_t record, uint8_t field, int16_t value) {
        set_word(uint32_t(record) + field, value);
    }
};

struct BallisticState {
    BallisticTable BALLISTIC;
    LimitTable LIMIT;
    uint16_t BOMBS = 0;             // where the bomb records begin: 255 once set up
    uint16_t TOTAL_BALLISTICS = 0;  // the passes visit the records below this offset

    // Working values of PROCESS_BALLISTICS.
    uint8_t BALLISTIC_FLAG = 0;
    uint16_t MAX_BALLISTIC = 0;
    uint16_t BALLISTIC_CONVERT = 0;
    int16_t BALLISTIC_Y = 0;
    int16_t FIRST_Y = 0;
    int16_t LAST_Y = 0;
    int16_t CONVERT_OFFSET = 0;

    // Hardened: the passes visit offsets below this: TOTAL_BALLISTICS, kept within the table.
    uint16_t ballistics_end() const {
        return TOTAL_BALLISTICS < BALLISTIC_BYTES ? TOTAL_BALLISTICS : BALLISTIC_BYTES;
    }
};

}  // namespace game
