// Start-up: the directory of the six slots, the slot chosen, and the description editor.
#pragma once

#include <array>
#include <cstdint>

#include "common/directory.h"
#include "platform/pc/scan_codes.h"

namespace editor {

constexpr int DESCRIPTION_CHARS = 76;
// Key codes as OBTAIN_KEY gives them (common/menu.h).
constexpr uint8_t KEY_RIGHT = platform::extended::RIGHT, KEY_LEFT = platform::extended::LEFT;
constexpr uint8_t KEY_BACKSPACE = platform::ascii::BACKSPACE;
constexpr int MESSAGE_ROW = 18;    // our line for a slot that cannot be opened
constexpr int UNFINISHED_ROW = 4;  // our line for the files of saves that did not finish
// Keyboard repeat while editing: 500 ms before the first repeat, then 26.7 a second.
constexpr uint8_t EDIT_REPEAT_DELAY = 1, EDIT_REPEAT_RATE = 1;

struct StartupState {
    // The slot file's name; its digit is the chosen slot's, kept for the save.
    std::array<char, 9> FILENAME{'l', 'a', 'n', 'd', 's', 'c', 'p', '1', 0};
    // FILE_FLAG, LANDSCP_TEXT and FILE_SELECTOR, in the editor's form.
    common::Directory directory{common::DirectoryForm::Editor};
    int DESCRIPTION_INDEX = 0;  // the description cursor, 0 to 75

    // The chosen slot, 0 to 5.
    int slot() const { return FILENAME[7] - '1'; }
};

}  // namespace editor
