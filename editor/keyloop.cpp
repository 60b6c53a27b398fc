// The key loop: the window redrawn, one key, the full-pool rule, the key's action. And the
// quit, which completes the landscape and saves it.
#include <iostream>
#include <memory>
#include <string>

#include "common/landscape_file.h"
#include "common/menu.h"
#include "editor/editor.h"
#include "platform/pc/scan_codes.h"
#include "platform/pc/text_screen.h"

namespace editor {

namespace {

constexpr uint8_t KEY_PAGE_UP = platform::extended::PAGE_UP;
constexpr uint8_t KEY_PAGE_DOWN = platform::extended::PAGE_DOWN;
constexpr uint8_t KEY_GUN = 'g', KEY_MISSILE = 'm';

// The keys that draw or quit, which a full pool stops.
bool stopped_when_full(uint8_t key) {
    switch (key) {
        case common::KEY_Q:
        case KEY_RIGHT:
        case common::KEY_DOWN:
        case common::KEY_UP:
        case KEY_PAGE_UP:
        case KEY_PAGE_DOWN:
        case KEY_GUN:
        case KEY_MISSILE:
            return true;
        default:
            return false;
    }
}

}  // namespace

uint8_t Editor::wait_key() {
    return common::OBTAIN_KEY(machine_, nullptr);
}

void Editor::GET_KEY() {
    for (;;) {
        DRAW_EDIT_WINDOW();
        const uint8_t key = wait_key();
        CHECK_IF_FULL();
        if (act_on_key(key) == Next::Quit) return;
    }
}

Next Editor::act_on_key(uint8_t key) {
    if (cursor.FULL_FLAG == 1 && stopped_when_full(key)) return Next::Edit;
    switch (key) {
        case common::KEY_Q:
            return EXIT();
        case KEY_RIGHT:
            MOVE_RIGHT();
            break;
        case common::KEY_DOWN:
            MOVE_DOWN();
            break;
        case common::KEY_UP:
            MOVE_UP();
            break;
        case KEY_PAGE_UP:
            MOVE_UP();
            MOVE_RIGHT();
            break;
        case KEY_PAGE_DOWN:
            MOVE_DOWN();
            MOVE_RIGHT();
            break;
        case KEY_GUN:
            ADD_GUN();
            break;
        case KEY_MISSILE:
            ADD_MISSILE();
            break;
        case KEY_BACKSPACE:
            if (cursor.X_BYTE > 0) ERASER();
            break;
        case '6':
        case 'l':
            SCROLL_RIGHT();
            break;
        case '4':
        case 'j':
            SCROLL_LEFT();
            break;
        case '8':
        case 'i':
            SCROLL_UP();
            break;
        case '2':
        case 'k':
            SCROLL_DOWN();
            break;
        case common::KEY_ESC:
            INSTRUCTIONS();
            break;
        case common::KEY_TAB:
            return OVERVIEW();
        default:
            break;
    }
    return Next::Edit;
}

bool Editor::complete_landscape() {
    if (cursor.X_BYTE < common::SCREEN_COLUMNS) return false;
    // Each step draws the next pixel of the cursor's row; past the eighth it opens the
    // closing column. With the pool full no closing column can be opened: the row is drawn
    // to the column's last pixel and the cursor's column closes the landscape.
    // Mended: at the column limit the same holds, where the quit would otherwise never end.
    do {
        const int16_t column = cursor.X_BYTE;
        const uint8_t bit = cursor.BIT;
        MOVE_RIGHT();
        if (cursor.X_BYTE == column && cursor.BIT == bit) break;
    } while (cursor.BIT != 0);
    tables_.set_max_off(uint16_t((cursor.X_BYTE - common::SCREEN_COLUMNS) * 8));
    return true;
}

bool Editor::save_landscape(std::string& error) {
    // Mended: what the quit adds to complete the landscape is taken back when the save
    // fails, so trying again saves what one good quit saves, not one column more a try.
    const auto tables = std::make_unique<common::Landscape>(tables_);
    const CursorState saved_cursor = cursor;
    const ViewState saved_view = view;
    if (!complete_landscape()) {
        error = "a landscape is at least 80 columns wide";
        return false;
    }
    if (common::save_landscape(machine_.data(), startup.slot(), tables_, error)) return true;
    tables_ = *tables;
    cursor = saved_cursor;
    view = saved_view;
    return false;
}

Next Editor::EXIT() {
    if (cursor.X_BYTE < common::SCREEN_COLUMNS) {
        BEEP();  // a landscape is at least 80 columns wide
        return Next::Edit;
    }
    machine_.vga().set_bit_mask(0xFF);
    machine_.set_mode(platform::VideoMode::Text80);
    machine_.keyboard_repeat_reset();
    std::string error;
    if (save_landscape(error)) return Next::Quit;

    // Mended: a failed save leaves the old file, if any, untouched. Say so, and let the user
    // go on and try again.
    const std::string name(startup.FILENAME.data());
    std::cerr << "cragsmith: cannot save " << name << ": " << error << "\n";
    show_lines({"The landscape could not be saved in " + name + ":", error, "",
                "Press any key to go back to the editor; q there tries again.",
                "To leave without saving, close the window twice."});
    wait_key();
    machine_.keyboard_repeat(EDIT_REPEAT_DELAY, EDIT_REPEAT_RATE);
    INSTRUCTIONS();
    return Next::Edit;
}

bool Editor::window_closed() {
    const std::string name(startup.FILENAME.data());
    std::string why;
    if (cursor.X_BYTE >= common::SCREEN_COLUMNS) {
        // Where the quit is allowed, a close saves as the quit would.
        machine_.keyboard_repeat_reset();
        if (save_landscape(why)) {
            std::cerr << "cragsmith: closed: the landscape is saved in " << name << "\n";
            return true;
        }
        why = "The landscape could not be saved in " + name + ": " + why;
    } else {
        why = "The landscape is narrower than 80 columns and cannot be saved yet.";
    }
    std::cerr << "cragsmith: " << why << (why.ends_with('.') ? "" : ".")
              << " Close again to discard it.\n";
    machine_.vga().set_bit_mask(0xFF);
    machine_.set_mode(platform::VideoMode::Text80);
    show_lines({why, "", "Close the window again to leave without saving: the work is lost.",
                "Press any key to go back to the editor."});
    try {
        wait_key();
    } catch (const platform::WindowClosed&) {
        std::cerr << "cragsmith: closed without saving; discarded: " << unsaved_work() << "\n";
        return true;
    }
    machine_.keyboard_repeat(EDIT_REPEAT_DELAY, EDIT_REPEAT_RATE);
    return false;
}

std::string Editor::unsaved_work() const {
    const std::string name(startup.FILENAME.data());
    const std::string column = "column " + std::to_string(cursor.X_BYTE);
    if (startup.directory.FILE_FLAG[size_t(startup.slot() + 1)] == 0) {
        return "the new landscape for " + name + " (drawn to " + column + ")";
    }
    return "the changes to " + name + " since it was loaded (drawn to " + column + ")";
}

void Editor::show_lines(std::initializer_list<std::string> lines) {
    int row = 0;
    for (const std::string& line : lines) {
        // Long lines go on over the next rows.
        size_t at = 0;
        do {
            machine_.print_string(row++, 0, common::ERROR_ATTRIBUTE,
                                  line.substr(at, platform::MAX_TEXT_COLUMNS));
            at += platform::MAX_TEXT_COLUMNS;
        } while (at < line.size() && row < platform::TEXT_ROWS);
        if (row >= platform::TEXT_ROWS) break;
    }
}

}  // namespace editor
