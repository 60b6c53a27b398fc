// Guns and silos: a fixed two-column shape in place of the cursor's column, with the
// cursor carried on to a fresh column behind it at ground level.
#include "editor/editor.h"

namespace editor {

void Editor::place(const Placement& shape) {
    const int x = cursor.X_BYTE;
    const int m = cursor.MAIN_OFFSET;
    // Mended: the shape and the column after it must fit below the column limit; past it
    // the placement is refused with the bell, as at the other limits.
    if (x > LAST_PLACEMENT_COLUMN) {
        BEEP();
        return;
    }
    // "Guns and missiles cannot be placed right next to each other".
    if (x > 0 && tables_.GUN_TABLE(x - 1) != 0) {
        BEEP();
        return;
    }
    // The entry row comes from the column before, which stays; column 0 has its own top.
    const uint16_t entry = tables_.entry_row(x);
    // Mended: the cursor column's old record goes entirely, so that the pool after the new
    // cursor column stays zero and a later Down grows the column over blank rows only.
    const int old_end = m + common::RECORD_HEADER + cursor_rows();
    for (int i = m; i < old_end; ++i) tables_.set_main_landscape_table(i, 0);

    const int right = m + shape.step;
    const int next = m + 2 * shape.step;
    for (const int column : {x, x + 1}) {
        tables_.set_gun_table(column, shape.kind);
        tables_.set_last_y_byte(column, shape.last_y);
    }
    tables_.set_first_landscape_table(x + 1, uint16_t(right));
    tables_.set_first_landscape_table(x + 2, uint16_t(next));
    tables_.set_record_top(next, entry);
    tables_.set_record_row_count(next, 1);
    for (const auto& [offset, half] : {std::pair{m, 0}, std::pair{right, 1}}) {
        tables_.set_record_top(offset, uint16_t(entry - shape.rise));
        tables_.set_record_row_count(offset, shape.rows);
        for (int r = 0; r < shape.rows; ++r) {
            tables_.set_main_landscape_table(offset + common::RECORD_HEADER + r,
                                             shape.shape[size_t(half * shape.rows + r)]);
        }
    }
    cursor.X_BYTE = int16_t(x + 2);
    cursor.Y_BYTE = 0;
    cursor.BIT = 0;
    cursor.MAIN_OFFSET = uint16_t(next);
    CHANGE_LANDSCAPE();
}

}  // namespace editor
