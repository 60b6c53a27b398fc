// --dump-state: the editor's scalar globals, then the gun and silo columns.
#include "editor/editor.h"

namespace editor {

void Editor::dump_state(std::ostream& out) const {
    const std::pair<const char*, long> scalars[] = {
        {"MAX_OFF", tables_.MAX_OFF()},
        {"X_BYTE", X_BYTE},
        {"Y_BYTE", Y_BYTE},
        {"BIT", BIT},
        {"MAIN_OFFSET", MAIN_OFFSET},
        {"FULL_FLAG", FULL_FLAG},
        {"ALREADY_BEEPED", ALREADY_BEEPED},
        {"GUN_FLAG", GUN_FLAG},
        {"X_OFFSET", X_OFFSET},
        {"Y_OFFSET", Y_OFFSET},
        {"OVERVIEW_Y_OFFSET", OVERVIEW_Y_OFFSET},
        {"NO_CHECK", NO_CHECK},
        {"BLOCK_MESSAGE", BLOCK_MESSAGE},
        {"DESCRIPTION_INDEX", DESCRIPTION_INDEX},
        {"FILE_SELECTOR", directory.FILE_SELECTOR.current_index},
    };
    for (const auto& [name, value] : scalars) out << name << '=' << value << '\n';
    for (int column = 0; column < common::COLUMNS; ++column) {
        if (const uint8_t value = tables_.GUN_TABLE(column)) {
            out << "GUN_TABLE[" << column << "]=" << int(value) << '\n';
        }
    }
}

}  // namespace editor
