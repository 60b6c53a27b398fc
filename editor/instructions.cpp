// The instructions screen, shown before the first drawing and again on Esc.
#include "common/menu.h"
#include "editor/editor.h"

namespace editor {

void Editor::print(const PlacedText& text) {
    machine_.print_string(text.row, text.column, text.attr, text.text);
}

void Editor::INSTRUCTIONS() {
    machine_.set_mode(platform::VideoMode::Text80);
    for (const PlacedText& text : INSTRUCTION_TEXTS) print(text);
    while (wait_key() != common::KEY_ESC) {
    }
    // The mode set clears the page.
    machine_.set_mode(platform::VideoMode::Graphics);
}

}  // namespace editor
