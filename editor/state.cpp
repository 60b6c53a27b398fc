// --dump-state: the editor's scalar globals, then the gun and silo columns.
#include "editor/editor.h"

namespace editor {

// Writes the scalars as name=value lines in the order of the table below, then one line for each
// column whose GUN_TABLE entry is not zero, so a column missing from the dump holds zero.
void Editor::dump_state(std::ostream& out) const {
    // Widening to long lets one loop print fields of different types, and makes a byte come out as
    // a number.
    const std::pair<const char*, long> scalars[] = {
        {"MAX_OFF", tables_.MAX_OFF()},
        {"X_BYTE", cursor.X_BYTE},
        {"Y_BYTE", cursor.Y_BYTE},
        {"BIT", cursor.BIT},
        {"MAIN_OFFSET", cursor.MAIN_OFFSET},
        {"FULL_FLAG", cursor.FULL_FLAG},
        {"ALREADY_BEEPED", cursor.ALREADY_BEEPED},
        {"GUN_FLAG", cursor.GUN_FLAG},
        {"X_OFFSET", view.X_OFFSET},
        {"Y_OFFSET", view.Y_OFFSET},
        {"OVERVIEW_Y_OFFSET", view.OVERVIEW_Y_OFFSET},
        {"NO_CHECK", view.NO_CHECK},
        {"BLOCK_MESSAGE", view.BLOCK_MESSAGE},
        {"DESCRIPTION_INDEX", startup.DESCRIPTION_INDEX},
        {"FILE_SELECTOR", startup.directory.FILE_SELECTOR.current_index},
    };
    for (const auto& [name, value] : scalars) out << name << '=' << value << '\n';
    for (int column = 0; column < common::COLUMNS; ++column) {
        if (const uint8_t value = tables_.GUN_TABLE(column)) {
            // Without the int cast a uint8_t streams as a character: 1 would print as a control
            // code.
            out << "GUN_TABLE[" << column << "]=" << int(value) << '\n';
        }
    }
}

}  // namespace editor
