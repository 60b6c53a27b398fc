// The six landscape slots in the data directory, and loading and saving the tables.
// Slot s (0 to 5) is the file "landscp1" with its digit "1" + s; names are matched
// without regard to case, so the game's "LANDSCP1" is the same file.
#pragma once

#include <cstdint>
#include <string>

#include "common/landscape.h"
#include "common/validate.h"
#include "platform/pc/files.h"
#include "platform/pc/machine.h"

namespace common {

constexpr int SLOTS = 6;

// "landscp1" to "landscp6" (slot 0 to 5); upper case as the game names it.
std::string slot_file_name(int slot, bool upper_case = false);

enum class LoadStatus : uint8_t {
    Loaded,   // the tables hold the file
    Missing,  // no file in the slot, or it cannot be read
    Damaged,  // the file breaks a rule (check says which); the tables are unchanged
};

struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    LandscapeCheck check;  // the rule broken, when Damaged

    bool loaded() const { return status == LoadStatus::Loaded; }
    // One line for the user, e.g. "landscp3: row count 0 or above 255 in column 12".
    std::string describe(int slot) const;
};

// Reads the slot's file (opened for reading only) and checks it.
// Hardened: only a sound file goes into the tables; anything else leaves them as they were.
LoadResult load_landscape(const platform::DataDir& dir, int slot, Landscape& tables);

// Mended: writes the 51,040 bytes of the tables to the slot: to a new file beside the old
// one, renamed over it only when the whole write succeeded. On failure the old file is
// kept, and error says why.
bool save_landscape(const platform::DataDir& dir, int slot, const Landscape& tables,
                    std::string& error);

// The editor's save at the quit: saves to the machine's data directory, or tells the
// user on standard error that the landscape was not saved and ends the program with
// status 1.
// Mended: a failed save never passes for a successful one.
void save_landscape_or_exit(platform::Machine& machine, int slot, const Landscape& tables);

}  // namespace common
