// Start-up: the title and the directory, the slot chosen and opened, and the description
// editor. Then the instructions and the key loop.
#include <iostream>
#include <string>

#include "common/landscape_file.h"
#include "common/menu.h"
#include "common/text.h"
#include "editor/editor.h"
#include "platform/pc/text_screen.h"

namespace editor {

void Editor::run() {
    machine_.keyboard_repeat(EDIT_REPEAT_DELAY, EDIT_REPEAT_RATE);
    machine_.set_mode(platform::VideoMode::Text80);
    for (const PlacedText& text : DIRECTORY_TEXTS) print(text);
    common::LANDSCAPE_FILES(machine_, startup.directory, common::EDITOR_EMPTY_TEXT);
    tell_of_unfinished_saves();
    common::Selector& selector = startup.directory.FILE_SELECTOR;
    common::PRINT_SELECTION(machine_, selector, common::CURRENT_ATTRIBUTE);
    do {
        common::SELECTION_LOOP(machine_, selector, startup.directory.editor_form());
        startup.FILENAME[7] = char('1' + selector.current_index % common::SLOTS);
    } while (!open_slot());
    // A closed window (or a closing signal) from here on is caught: the work is saved as
    // the quit would, or kept until a second close says to throw it away.
    try {
        edit_description();
        INSTRUCTIONS();
        GET_KEY();
        return;
    } catch (const platform::WindowClosed&) {
    }
    while (!window_closed()) {
        try {
            INSTRUCTIONS();
            GET_KEY();
            return;
        } catch (const platform::WindowClosed&) {
        }
    }
}

void Editor::START_NEW_LANDSCAPE() {
    tables_.START_NEW_LANDSCAPE();
    cursor.X_BYTE = 0;
    cursor.Y_BYTE = 0;
    cursor.BIT = 0;
    cursor.MAIN_OFFSET = 0;
    view.X_OFFSET = 0;
    view.Y_OFFSET = NEW_LANDSCAPE_Y_OFFSET;
}

void Editor::resume_loaded_landscape() {
    cursor.X_BYTE = int16_t(tables_.last_column());
    cursor.MAIN_OFFSET = tables_.FIRST_LANDSCAPE_TABLE(cursor.X_BYTE);
    cursor.Y_BYTE = 0;
    cursor.BIT = 0;
    tables_.set_record_row_count(cursor.MAIN_OFFSET, 1);
    CHANGE_LANDSCAPE();
}

bool Editor::open_slot() {
    const int s = startup.slot();
    const std::string name = common::slot_file_name(s);
    machine_.print_string(MESSAGE_ROW, 0, common::ERROR_ATTRIBUTE,
                          std::string(platform::MAX_TEXT_COLUMNS, ' '));
    if (!startup.directory.occupied(s) && !machine_.data().exists(name)) {
        START_NEW_LANDSCAPE();
        return true;
    }
    // Hardened: a file that cannot be read or breaks the rules is never edited, and so
    // never saved over: the user chooses another slot.
    const common::LoadResult result = common::load_landscape(machine_.data(), s, tables_);
    if (result.loaded()) {
        resume_loaded_landscape();
        // Mended: a landscape the user may not write is shown and can be edited, but the
        // quit will not save it; say so before any work goes into it.
        if (!machine_.data().writable(name)) {
            machine_.print_string(
                MESSAGE_ROW, 0, common::ERROR_ATTRIBUTE,
                name + " is read-only: it can be viewed and edited, but not saved.");
        }
        return true;
    }
    std::string why = result.status == common::LoadStatus::Damaged
                          ? result.describe(s)
                          : name + ": the file cannot be read";
    why += "; choose another.";
    machine_.print_string(MESSAGE_ROW, 0, common::ERROR_ATTRIBUTE,
                          why.substr(0, platform::MAX_TEXT_COLUMNS - 1));
    machine_.bell();
    return false;
}

void Editor::tell_of_unfinished_saves() {
    std::string names;
    for (int s = 0; s < common::SLOTS; ++s) {
        const std::string name = common::slot_file_name(s) + ".new";
        if (const auto found = machine_.data().find_entry(name)) {
            if (!names.empty()) names += ", ";
            names += found->filename().string();
        }
    }
    if (names.empty()) return;
    // A save that did not finish leaves its new file behind. For a new landscape that is
    // the only copy of the work, so the user hears of it; it is never taken for the slot.
    const std::string line = names + ": left by a save that did not finish, not loaded.";
    std::cerr << "cragsmith: " << line << " It may hold unsaved work; rename it to keep it.\n";
    machine_.print_string(UNFINISHED_ROW, 0, common::ERROR_ATTRIBUTE,
                          line.substr(0, platform::MAX_TEXT_COLUMNS - 1));
}

void Editor::set_description(std::string_view text) {
    for (int i = 0; i < DESCRIPTION_CHARS; ++i) {
        tables_.set_description_char(i, size_t(i) < text.size() ? uint8_t(text[size_t(i)]) : ' ');
    }
}

void Editor::ALTER_CHARACTER(int index) {
    machine_.set_cursor(DESCRIPTION_ROW, index + DESCRIPTION_COLUMN);
    machine_.write_char_attr(tables_.description_char(index), DESCRIPTION_ATTR);
}

bool Editor::edit_description_key(uint8_t key) {
    auto move = [this](int step) {
        ALTER_CHARACTER(startup.DESCRIPTION_INDEX);
        startup.DESCRIPTION_INDEX =
            (startup.DESCRIPTION_INDEX + step + DESCRIPTION_CHARS) % DESCRIPTION_CHARS;
        ALTER_CHARACTER(startup.DESCRIPTION_INDEX);
    };
    switch (key) {
        case KEY_RIGHT:
            move(1);
            break;
        case KEY_LEFT:
            move(-1);
            break;
        case common::KEY_ENTER:
            return false;
        case KEY_BACKSPACE:
            if (startup.DESCRIPTION_INDEX == 0) break;
            tables_.set_description_char(startup.DESCRIPTION_INDEX - 1, ' ');
            move(-1);
            break;
        default:
            // Kept: typing stops at the last place, which only the arrows reach.
            if (startup.DESCRIPTION_INDEX == DESCRIPTION_CHARS - 1) break;
            tables_.set_description_char(startup.DESCRIPTION_INDEX, key);
            move(1);
            break;
    }
    return true;
}

void Editor::edit_description() {
    print(EDIT_TITLE);
    print(EDIT_INSTRUCTIONS);
    common::PRINT_TEXT(machine_, DESCRIPTION_ROW, DESCRIPTION_COLUMN, DESCRIPTION_ATTR,
                       tables_.DESCRIPTION());
    startup.DESCRIPTION_INDEX = 0;
    ALTER_CHARACTER(0);
    while (edit_description_key(wait_key())) {
    }
}

}  // namespace editor
