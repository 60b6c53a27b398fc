// Every text of the editor's text screens, with its place and colour.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace editor {

// A text printed at a fixed place in one attribute.
struct PlacedText {
    // For the directory and description texts this repeats the constant's own identifier, so
    // rename both together. An entry of INSTRUCTION_TEXTS has no constant, and this is its one
    // label.
    std::string_view name;
    // Counted from 0. Where a sentence changes colour it is split into entries, and the next
    // column is start plus length plus one blank: "Use the" at 10 is 7 long, so "arrow" starts at
    // 18. Rewording a piece moves those after it.
    uint8_t column;
    uint8_t row;
    uint8_t attr;
    // A view that owns nothing: the string literals used here live as long as the program, but
    // text built at run time would have to outlive its entry.
    std::string_view text;
};

// PC text attributes with a zero high nibble, so a black background. Bit 3 is brightness: BLUE is
// 8 + 1, while GREEN, 2, stays dark.
constexpr uint8_t MAGENTA = 0x0D, BLUE = 9, GREEN = 2, YELLOW = 0x0E;

// The title and the directory screen.
constexpr PlacedText TITLE_TEXT{"TITLE_TEXT", 24, 1, MAGENTA, "LANDSCAPE EDITOR for ORBIMENT"};
// The row below this one, 4, belongs to UNFINISHED_ROW in startup.h, so keep it free.
constexpr PlacedText NAME_TEXT{"NAME_TEXT", 29, 3, MAGENTA, "cragsmith: draw terrain"};
constexpr PlacedText DISK_TITLE{"DISK_TITLE", 31, 6, BLUE, "LANDSCAPE DIRECTORY"};
// Centred on 80 columns: 37 characters from column 21 leave 22 after them. Work the column out
// again if the wording changes.
constexpr PlacedText DISK_INSTRUCTIONS1{"DISK_INSTRUCTIONS1", 21, 8, BLUE,
                                        "Select a landscape to edit or create."};
constexpr PlacedText DISK_INSTRUCTIONS2{"DISK_INSTRUCTIONS2", 19, 9, BLUE,
                                        "Use the Up and Down arrow keys, and Enter."};
// One text covers rows 11 to 16: each line feed goes down a row and each carriage return goes back
// to column 0, which is why the text itself must start at column 0.
constexpr PlacedText DISK_NUMBERS{"DISK_NUMBERS", 0, 11, BLUE, "1.\n\r2.\n\r3.\n\r4.\n\r5.\n\r6."};
// Holds copies of the constants above. Raise the count when adding a text; a count too large would
// compile and leave empty entries at the end.
constexpr std::array<PlacedText, 6> DIRECTORY_TEXTS{
    TITLE_TEXT, NAME_TEXT, DISK_TITLE, DISK_INSTRUCTIONS1, DISK_INSTRUCTIONS2, DISK_NUMBERS};

// The description editor, under the directory.
constexpr PlacedText EDIT_TITLE{"EDIT_TITLE", 30, 19, BLUE, "EDIT LANDSCAPE TEXT"};
constexpr PlacedText EDIT_INSTRUCTIONS{"EDIT_INSTRUCTIONS", 12, 21, BLUE,
                                       "Use the Left and Right arrow keys, Backspace, and Enter."};
// With DESCRIPTION_CHARS at 76, the description fills columns 3 to 78, and DESCRIPTION_INDEX 75
// falls on column 78.
constexpr uint8_t DESCRIPTION_COLUMN = 3, DESCRIPTION_ROW = 23, DESCRIPTION_ATTR = GREEN;

// The instructions screen, in the order it is printed.
constexpr std::array<PlacedText, 45> INSTRUCTION_TEXTS{{
    {"INSTRUCTIONS_TITLE", 34, 0, MAGENTA, "INSTRUCTIONS"},
    {"INSTRUCTIONS_KEY", 12, 2, MAGENTA, "Press Esc to exit this screen, and also to return to it"},
    {"DRAW1", 0, 4, BLUE, "DRAWING:"},
    {"DRAW2", 10, 4, GREEN, "Drawing goes up and down, and left to right (not right to left)"},
    {"DRAW3", 10, 5, GREEN, "Use the"},
    {"DRAW4", 18, 5, YELLOW, "arrow"},
    {"DRAW5", 24, 5, GREEN, "keys, including"},
    {"DRAW6", 40, 5, YELLOW, "PageUp"},
    {"DRAW7", 47, 5, GREEN, "and"},
    {"DRAW8", 51, 5, YELLOW, "PageDown"},
    {"DRAW9", 60, 5, GREEN, "on the keypad"},
    {"DRAW10", 10, 6, GREEN, "Turn off Num Lock"},
    {"ERASE1", 0, 8, BLUE, "ERASING:"},
    {"ERASE2", 10, 8, GREEN, "Use"},
    {"ERASE3", 14, 8, YELLOW, "Backspace"},
    {"GUNS1", 0, 10, BLUE, "GUNS & MISSILES:"},
    {"GUNS2", 18, 10, GREEN, "Press"},
    {"GUNS3", 24, 10, YELLOW, "g"},
    {"GUNS4", 26, 10, GREEN, "for a gun,"},
    {"GUNS5", 37, 10, YELLOW, "m"},
    {"GUNS6", 39, 10, GREEN, "for a missile"},
    {"GUNS7", 18, 11, GREEN, "Guns and missiles cannot be placed right next to each other"},
    {"GUNS8", 18, 12, GREEN, "Place them right after the beep for greatest accuracy"},
    {"SCROLLING1", 0, 14, BLUE, "SCROLLING:"},
    {"SCROLLING2", 12, 14, GREEN, "Use"},
    {"SCROLLING3", 16, 14, YELLOW, "Shift-Keypad Arrows"},
    {"SCROLLING4", 36, 14, GREEN, "or"},
    {"SCROLLING5", 39, 14, YELLOW, "i, j, k, & l"},
    {"OVERVIEW1", 0, 16, BLUE, "OVERVIEW:"},
    {"OVERVIEW2", 11, 16, GREEN, "Press"},
    {"OVERVIEW3", 17, 16, YELLOW, "Tab"},
    {"OVERVIEW4", 21, 16, GREEN, "for an overview of the entire landscape"},
    {"OVERVIEW5", 11, 17, GREEN, "Within Overview, use the"},
    {"OVERVIEW6", 36, 17, YELLOW, "Up & Down arrows"},
    {"OVERVIEW7", 53, 17, GREEN, "to scroll"},
    {"OVERVIEW8", 11, 18, GREEN, "Press"},
    {"OVERVIEW9", 17, 18, YELLOW, "Tab"},
    {"OVERVIEW10", 21, 18, GREEN, "again to return to the main editing window"},
    {"WARNING1", 0, 20, BLUE, "WARNING BEEP:"},
    {"WARNING2", 15, 20, GREEN, "A lower-pitched beep warns you if your landscape is pushing the"},
    {"WARNING3", 15, 21, GREEN, "boundaries, has run out of data space, or is too steep.        "},
    {"QUITTING1", 0, 23, BLUE, "QUITTING:"},
    {"QUITTING2", 11, 23, GREEN, "Press"},
    {"QUITTING3", 17, 23, YELLOW, "q"},
    {"QUITTING4", 19, 23, GREEN, "to quit.  This automatically saves the landscape."},
}};

}  // namespace editor
