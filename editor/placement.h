// Guns and missile silos: what differs between the two when one is laid into the tables.
#pragma once

#include <cstdint>
#include <span>

#include "common/landscape.h"

namespace editor {

struct Placement {
    uint8_t kind;                    // the GUN_TABLE value of both columns
    uint16_t rows;                   // rows of each of the two records
    uint16_t step;                   // record size, from the left record to the right one
    uint8_t last_y;                  // LAST_Y_BYTE of both columns
    uint16_t rise;                   // rows of the shape above the entry row
    std::span<const uint8_t> shape;  // the left column's rows, then the right column's
};

inline constexpr Placement GUN_PLACEMENT{
    common::GUN_COLUMN, common::GUN_ROWS, common::GUN_STEP, common::GUN_LAST_Y, 18, common::GUN};
inline constexpr Placement MISSILE_PLACEMENT{
    common::SILO_COLUMN, common::SILO_ROWS, common::SILO_STEP, common::SILO_LAST_Y, 0,
    common::MISSILE};

// A shape takes columns x and x + 1 and leaves the cursor in x + 2, which may be at most
// the last column the cursor opens.
constexpr int LAST_PLACEMENT_COLUMN = common::LAST_OPEN_COLUMN - 2;  // 2,236

}  // namespace editor
