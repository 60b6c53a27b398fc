// The pen that never lifts: one pixel right, up or down at a time, and Backspace to take
// back whole columns.
#include "common/sound.h"
#include "editor/editor.h"

namespace editor {

void Editor::BEEP() {
    common::BEEP(machine_);
}

// Sets the pen's pixel with OR, so pixels already drawn in that row stay: BIT 3 adds 0x10. The
// view then follows the cursor, held at 0 near the world's top and left edges.
void Editor::CHANGE_LANDSCAPE() {
    const int at = cursor.MAIN_OFFSET + common::RECORD_HEADER + cursor.Y_BYTE;
    tables_.set_main_landscape_table(
        at, uint8_t(tables_.MAIN_LANDSCAPE_TABLE(at) | (0x80 >> (cursor.BIT & 7))));
    const int y = cursor_top() + cursor.Y_BYTE - SCREEN_MIDDLE_ROW;
    view.Y_OFFSET = y > 0 ? uint16_t(y) : 0;
    view.X_OFFSET = cursor.X_BYTE - (common::SCREEN_COLUMNS - 1) > 0
                        ? int16_t(cursor.X_BYTE - (common::SCREEN_COLUMNS - 1))
                        : 0;
}

// BIT is advanced first, and each refusal steps it back to 7. complete_landscape relies on this:
// an unchanged X_BYTE and BIT tell it to stop.
void Editor::MOVE_RIGHT() {
    ++cursor.BIT;
    if (cursor.BIT < 8) {
        CHANGE_LANDSCAPE();
        return;
    }
    if (cursor.X_BYTE >= common::LAST_OPEN_COLUMN) {
        --cursor.BIT;
        BEEP();
        return;
    }
    CHECK_IF_FULL();
    if (cursor.FULL_FLAG == 1) {
        --cursor.BIT;
        return;
    }
    common::SOUND_EFFECTS(machine_, CLICK);
    // Read before MAIN_OFFSET changes, since cursor_top() looks through it.
    const uint16_t old_top = cursor_top();
    const uint16_t next = uint16_t(cursor.MAIN_OFFSET + common::RECORD_HEADER + cursor_rows());
    cursor.MAIN_OFFSET = next;
    tables_.set_first_landscape_table(cursor.X_BYTE + 1, next);
    tables_.set_last_y_byte(cursor.X_BYTE, uint8_t(cursor.Y_BYTE));
    // The new column starts on the world row where the pen left the old one: top 1000 and Y_BYTE 5
    // give 1005.
    tables_.set_record_top(next, uint16_t(old_top + cursor.Y_BYTE));
    tables_.set_record_row_count(next, 1);
    tables_.set_main_landscape_table(next + common::RECORD_HEADER, 0x80);
    ++cursor.X_BYTE;
    cursor.Y_BYTE = 0;
    cursor.BIT = 0;
    CHANGE_LANDSCAPE();
}

void Editor::MOVE_DOWN() {
    if (cursor_top() >= BOTTOM_LIMIT) return;
    ++cursor.Y_BYTE;
    const uint16_t rows = cursor_rows();
    if (cursor.Y_BYTE < rows) {
        CHANGE_LANDSCAPE();
        return;
    }
    // Growing in place is possible because the cursor's record is the last in the pool. At 254
    // rows the step is undone.
    if (rows + 1 > DOWN_ROW_LIMIT) {
        --cursor.Y_BYTE;
        BEEP();
        return;
    }
    // The new last row is the free space after the record, which is kept zero.
    tables_.set_record_row_count(cursor.MAIN_OFFSET, uint16_t(rows + 1));
    CHANGE_LANDSCAPE();
}

void Editor::MOVE_UP() {
    if (cursor_top() < TOP_LIMIT) return;
    --cursor.Y_BYTE;
    // Y_BYTE is signed, so -1 means the pen has left the record's first row and the column must
    // grow.
    if (cursor.Y_BYTE >= 0) {
        CHANGE_LANDSCAPE();
        return;
    }
    const uint16_t rows = cursor_rows();
    if (rows >= UP_ROW_LIMIT) {
        ++cursor.Y_BYTE;
        BEEP();
        return;
    }
    cursor.Y_BYTE = 0;
    tables_.set_record_top(cursor.MAIN_OFFSET, uint16_t(cursor_top() - 1));
    tables_.set_record_row_count(cursor.MAIN_OFFSET, uint16_t(rows + 1));
    // The column grows upwards: every row moves down one, and the entry row with them.
    const auto record = tables_.record_rows(cursor.MAIN_OFFSET);
    // Copies from the end so that no row is overwritten before it is read; with three rows, row 2
    // is filled, then row 1.
    for (size_t i = record.size(); i-- > 1;) record[i] = record[i - 1];
    if (!record.empty()) record[0] = 0;
    CHANGE_LANDSCAPE();
}

void Editor::ERASER() {
    if (cursor.X_BYTE <= 0) return;
    for (;;) {
        --cursor.X_BYTE;
        const int e = cursor.X_BYTE;
        // Erasing rearms the full-pool bell.
        cursor.ALREADY_BEEPED = 0;
        cursor.GUN_FLAG = 0;
        if (tables_.GUN_TABLE(e) != 0) {
            cursor.GUN_FLAG = 1;
            tables_.set_gun_table(e, 0);
        }
        // Wipes the erased column's record and the cursor column's, which follows it.
        const int from = tables_.FIRST_LANDSCAPE_TABLE(e);
        for (int i = 0; i < ERASE_BYTES; ++i) tables_.set_main_landscape_table(from + i, 0);
        const uint16_t top = e == 0 ? common::NEW_LANDSCAPE_TOP : tables_.entry_row(e);
        tables_.set_record_top(from, top);
        tables_.set_record_row_count(from, 1);
        cursor.MAIN_OFFSET = uint16_t(from);
        cursor.Y_BYTE = 0;
        // With a gun in columns 5 and 6 and the cursor in 7, the first pass erases 6, sees 5
        // marked and goes round again. place() refuses adjacent shapes, so the loop stops there.
        cursor.BIT = 0;
        // A gun or silo goes as a whole.
        if (!(e > 0 && cursor.GUN_FLAG == 1 && tables_.GUN_TABLE(e - 1) != 0)) break;
    }
    CHANGE_LANDSCAPE();
}

void Editor::CHECK_IF_FULL() {
    cursor.FULL_FLAG = 0;
    // Integer division makes the pool full from offset 41,492 (164 * 253). The flag is worked out
    // afresh on each call, so erasing can clear it.
    if (cursor.MAIN_OFFSET / FULL_DIVISOR >= FULL_QUOTIENT) {
        cursor.FULL_FLAG = 1;
        if (cursor.ALREADY_BEEPED != 1) {
            BEEP();
            cursor.ALREADY_BEEPED = 1;
        }
    }
}

}  // namespace editor
