// The rules a landscape file keeps when the editor wrote it.
// Hardened: a file that breaks one is refused by both programs; this says which rule,
// and where.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace common {

enum class LandscapeRule : uint8_t {
    None,                   // a sound landscape
    Short,                  // fewer than 51,040 bytes
    DescriptionLength,      // the description's count is not 76
    MaxOffNotMultipleOf8,   // MAX_OFF is not a whole number of columns
    TooNarrow,              // L below 81
    TooWide,                // L past 2,239
    FirstRecordNotAtZero,   // FIRST_LANDSCAPE_TABLE[0] is not 0
    RecordOutsidePool,      // a record, or its rows, reach past the pool
    RowCountOutOfRange,     // a row count of 0 or more than 255
    RecordsNotConsecutive,  // a record does not follow the one before it
    TopOutOfRange,          // a top above or below the world the editor draws in
    EntryRowOutsideRecord,  // the outline enters a column outside its rows
    EntryPixelNotSet,       // a plain column lacks the outline's pixel on its entry row
    BadGunTableValue,       // a GUN_TABLE entry other than 0, 1 or 2
    BrokenPair,             // a gun or silo without its second column, or at the last column
    AdjacentPairs,          // two gun or silo pairs side by side
    BadPairRecord,          // a pair's records differ from the fixed gun or silo records
    NotAFile,               // the slot's name is taken by a folder or something else
};

struct LandscapeCheck {
    LandscapeRule rule = LandscapeRule::None;
    int column = -1;  // the column where the rule breaks, -1 when it is not about one

    bool sound() const { return rule == LandscapeRule::None; }
    // One line for the user: "row count 0 or above 255 in column 12".
    std::string describe() const;
};

// Checks a landscape file's bytes (at least 51,040 of them; what follows is ignored, as
// the programs never read it) and returns the first rule broken, scanning the fields in
// file order and the columns from left to right.
LandscapeCheck check_landscape(std::span<const uint8_t> file);

}  // namespace common
