// The editing cursor: where the pen is, and the warnings of the data space.
#pragma once

#include <cstdint>

namespace editor {

constexpr uint16_t TOP_LIMIT = 480;       // a column whose top is above this stops Up
constexpr uint16_t BOTTOM_LIMIT = 32000;  // a column whose top is this or more stops Down
constexpr uint16_t DOWN_ROW_LIMIT = 254;  // rows a column may reach by growing down
constexpr uint16_t UP_ROW_LIMIT = 255;    // rows a column may reach by growing up
constexpr uint16_t FULL_DIVISOR = 164;    // MAIN_OFFSET / 164 of 253 or more: the pool is full
constexpr uint16_t FULL_QUOTIENT = 253;
constexpr uint16_t ERASE_BYTES = 520;   // wipes the erased record and the cursor's, each <= 259
constexpr uint16_t CLICK = 750;         // the click of a new column, about 1,591 Hz
constexpr int SCREEN_MIDDLE_ROW = 240;  // the cursor's screen row while the view can follow

struct CursorState {
    int16_t X_BYTE = 0;          // the cursor's column, 0 to 2,238
    int16_t Y_BYTE = 0;          // the cursor's row in its column's record
    uint8_t BIT = 0;             // the cursor's pixel in the column, 0 leftmost
    uint16_t MAIN_OFFSET = 0;    // the cursor column's record in the pool
    uint8_t FULL_FLAG = 0;       // the data space is used up
    uint8_t ALREADY_BEEPED = 0;  // the full warning has sounded since the last erase
    uint8_t GUN_FLAG = 0;        // the column just erased was part of a gun or silo
};

}  // namespace editor
