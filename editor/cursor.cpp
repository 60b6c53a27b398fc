// The pen that never lifts: one pixel right, up or down at a time, and Backspace to take
// back whole columns.
#include "common/sound.h"
#include "editor/editor.h"

namespace editor {

void Editor::BEEP() {
    common::BEEP(machine_);
}

void Editor::CHANGE_LANDSCAPE() {
    const int at = MAIN_OFFSET + common::RECORD_HEADER + Y_BYTE;
    tables_.set_MAIN_LANDSCAPE_TABLE(
        at, uint8_t(tables_.MAIN_LANDSCAPE_TABLE(at) | (0x80 >> (BIT & 7))));
    const int y = cursor_top() + Y_BYTE - SCREEN_MIDDLE_ROW;
    Y_OFFSET = y > 0 ? uint16_t(y) : 0;
    X_OFFSET = X_BYTE - (common::SCREEN_COLUMNS - 1) > 0
                   ? int16_t(X_BYTE - (common::SCREEN_COLUMNS - 1))
                   : 0;
}

void Editor::MOVE_RIGHT() {
    ++BIT;
    if (BIT < 8) {
        CHANGE_LANDSCAPE();
        return;
    }
    if (X_BYTE >= common::LAST_OPEN_COLUMN) {
        --BIT;
        BEEP();
        return;
    }
    CHECK_IF_FULL();
    if (FULL_FLAG == 1) {
        --BIT;
        return;
    }
    common::SOUND_EFFECTS(machine_, CLICK);
    const uint16_t old_top = cursor_top();
    const uint16_t next = uint16_t(MAIN_OFFSET + common::RECORD_HEADER + cursor_rows());
    MAIN_OFFSET = next;
    tables_.set_FIRST_LANDSCAPE_TABLE(X_BYTE + 1, next);
    tables_.set_LAST_Y_BYTE(X_BYTE, uint8_t(Y_BYTE));
    tables_.set_record_top(next, uint16_t(old_top + Y_BYTE));
    tables_.set_record_row_count(next, 1);
    tables_.set_MAIN_LANDSCAPE_TABLE(next + common::RECORD_HEADER, 0x80);
    ++X_BYTE;
    Y_BYTE = 0;
    BIT = 0;
    CHANGE_LANDSCAPE();
}

void Editor::MOVE_DOWN() {
    if (cursor_top() >= BOTTOM_LIMIT) return;
    ++Y_BYTE;
    const uint16_t rows = cursor_rows();
    if (Y_BYTE < rows) {
        CHANGE_LANDSCAPE();
        return;
    }
    if (rows + 1 > DOWN_ROW_LIMIT) {
        --Y_BYTE;
        BEEP();
        return;
    }
    // The new last row is the free space after the record, which is kept zero.
    tables_.set_record_row_count(MAIN_OFFSET, uint16_t(rows + 1));
    CHANGE_LANDSCAPE();
}

void Editor::MOVE_UP() {
    if (cursor_top() < TOP_LIMIT) return;
    --Y_BYTE;
    if (Y_BYTE >= 0) {
        CHANGE_LANDSCAPE();
        return;
    }
    const uint16_t rows = cursor_rows();
    if (rows >= UP_ROW_LIMIT) {
        ++Y_BYTE;
        BEEP();
        return;
    }
    Y_BYTE = 0;
    tables_.set_record_top(MAIN_OFFSET, uint16_t(cursor_top() - 1));
    tables_.set_record_row_count(MAIN_OFFSET, uint16_t(rows + 1));
    // The column grows upwards: every row moves down one, and the entry row with them.
    const auto record = tables_.record_rows(MAIN_OFFSET);
    for (size_t i = record.size(); i-- > 1;) record[i] = record[i - 1];
    if (!record.empty()) record[0] = 0;
    CHANGE_LANDSCAPE();
}

void Editor::ERASER() {
    if (X_BYTE <= 0) return;
    for (;;) {
        --X_BYTE;
        const int e = X_BYTE;
        ALREADY_BEEPED = 0;
        GUN_FLAG = 0;
        if (tables_.GUN_TABLE(e) != 0) {
            GUN_FLAG = 1;
            tables_.set_GUN_TABLE(e, 0);
        }
        // Wipes the erased column's record and the cursor column's, which follows it.
        const int from = tables_.FIRST_LANDSCAPE_TABLE(e);
        for (int i = 0; i < ERASE_BYTES; ++i) tables_.set_MAIN_LANDSCAPE_TABLE(from + i, 0);
        const uint16_t top = e == 0 ? common::NEW_LANDSCAPE_TOP : tables_.entry_row(e);
        tables_.set_record_top(from, top);
        tables_.set_record_row_count(from, 1);
        MAIN_OFFSET = uint16_t(from);
        Y_BYTE = 0;
        BIT = 0;
        // A gun or silo goes as a whole.
        if (!(e > 0 && GUN_FLAG == 1 && tables_.GUN_TABLE(e - 1) != 0)) break;
    }
    CHANGE_LANDSCAPE();
}

void Editor::CHECK_IF_FULL() {
    FULL_FLAG = 0;
    if (MAIN_OFFSET / FULL_DIVISOR >= FULL_QUOTIENT) {
        FULL_FLAG = 1;
        if (ALREADY_BEEPED != 1) {
            BEEP();
            ALREADY_BEEPED = 1;
        }
    }
}

}  // namespace editor
