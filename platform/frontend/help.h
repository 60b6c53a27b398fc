// The help box that F1 shows over the picture: the keys for where the player is, as this
// player has bound them, keyboard and game controller, in lines for a box of text cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/controls.h"
#include "platform/pc/machine.h"

namespace platform {

// Where the player is, by the program and what it shows.
enum class HelpPlace : uint8_t {
    Menus,           // the game's option menu and report card (its 80-column screens)
    Flight,          // the game's graphics page
    BetweenModules,  // the game's 40-column screen after a crash
    Editor,          // anywhere in the editor
};
HelpPlace help_place(bool game, VideoMode mode);

// The box's lines, all of one width, at most HELP_WIDTH characters.
constexpr size_t HELP_WIDTH = 72;
std::vector<std::string> help_lines(HelpPlace place, const Bindings& bindings);

// A key's place as a player reads it on the board: "ArrowLeft" is "Left", "KeyJ" is "J".
std::string key_label(std::string_view code);
// A controller button as the player reads it: "DPadLeft" is "D-pad left".
std::string pad_label(PadButton button);

// The note that the first run in a window shows for a few seconds.
constexpr std::string_view HELP_NOTE = " F1: keys ";

}  // namespace platform
