/*
 * Maps a slot number to a file name and moves a landscape between that file and the caller's
 * tables. Loading runs the bytes through check_landscape before copying them, and hands back a
 * LoadResult from which describe builds the user's line. Saving makes no such check and passes the
 * tables' bytes to the data directory.
 */
#include "common/landscape_file.h"

#include <algorithm>
#include <iostream>

namespace common {

std::string slot_file_name(int slot, bool upper_case) {
    std::string name = upper_case ? "LANDSCP1" : "landscp1";
    // Slot 2 gives the digit 3; the clamp turns slot 9 into 6 and slot -1 into 1.
    name.back() = char('1' + std::clamp(slot, 0, SLOTS - 1));
    return name;
}

std::string LoadResult::describe(int slot) const {
    const std::string name = slot_file_name(slot);
    switch (status) {
        case LoadStatus::Loaded:
            return name + ": loaded";
        case LoadStatus::Missing:
            return name + ": cannot be read";
        case LoadStatus::Damaged:
            break;
    }
    return name + ": damaged landscape: " + check.describe();
}

LoadResult load_landscape(const platform::DataDir& dir, int slot, Landscape& tables) {
    const auto bytes = dir.read(slot_file_name(slot), LANDSCAPE_BYTES);
    // The empty check reads as sound, so status alone tells a missing file from a loaded one.
    if (!bytes) return {LoadStatus::Missing, {}};
    const LandscapeCheck check = check_landscape(*bytes);
    if (!check.sound()) return {LoadStatus::Damaged, check};
    std::copy_n(bytes->begin(), LANDSCAPE_BYTES, tables.bytes().begin());
    return {LoadStatus::Loaded, {}};
}

bool save_landscape(const platform::DataDir& dir, int slot, const Landscape& tables,
                    std::string& error) {
    return dir.save(slot_file_name(slot), tables.bytes(), error);
}

void save_landscape_or_exit(platform::Machine& machine, int slot, const Landscape& tables) {
    std::string error;
    if (save_landscape(machine.data(), slot, tables, error)) return;
    std::cerr << "cannot save the landscape to " << slot_file_name(slot)
              << " (any earlier landscape there is kept): " << error << "\n";
    machine.exit_program(1);
}

}  // namespace common
