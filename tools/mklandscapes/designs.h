// The six default landscapes, each a program of pen moves.
#pragma once

#include <span>
#include <string_view>

#include "editor/editor.h"

namespace mklandscapes {

struct Design {
    std::string_view name;         // a short name for messages and pictures
    std::string_view description;  // the line the directory shows, at most 76 characters
};

// The designs in slot order, slot 1 first.
std::span<const Design> designs();

// Draws slot s (0 to 5) into a fresh editor and completes it as the quit does; afterwards
// editor.landscape_bytes() is the landscape file. Throws Refused when the editor refuses
// a step of the design.
void draw_landscape(int slot, editor::Editor& editor);

}  // namespace mklandscapes
