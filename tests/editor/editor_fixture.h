// A fresh editor on a headless machine, with its speaker changes logged so that clicks and
// bells can be counted.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "editor/editor.h"
#include "platform/pc/machine.h"

namespace editor_test {

constexpr uint16_t BELL = platform::BELL_DIVISOR;
constexpr uint16_t CLICK = 750;

class EditorTest : public ::testing::Test {
  protected:
    EditorTest() { reset(); }

    // A fresh editor on a new landscape, and a fresh sound log.
    void reset() {
        auto log = std::make_unique<std::ostringstream>();
        log_ = log.get();
        machine.set_sound_log(std::move(log));
        editor = std::make_unique<editor::Editor>(machine);
        editor->START_NEW_LANDSCAPE();
    }

    // How many times the speaker started the tone of this divisor.
    int tones(uint16_t divisor) const {
        std::istringstream in(log_->str());
        int count = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.ends_with(" on " + std::to_string(divisor))) ++count;
        }
        return count;
    }
    int bells() const { return tones(BELL); }
    int clicks() const { return tones(CLICK); }

    common::Landscape& tables() { return editor->tables(); }
    void repeat(void (editor::Editor::*move)(), int times) {
        for (int i = 0; i < times; ++i) (editor.get()->*move)();
    }
    // Moves right until the cursor has opened the column.
    void open_column(int column) {
        while (editor->cursor.X_BYTE < column) editor->MOVE_RIGHT();
    }
    // Byte r of the record at the pool offset.
    uint8_t record_row(int offset, int r) const {
        return editor->tables().MAIN_LANDSCAPE_TABLE(offset + common::RECORD_HEADER + r);
    }
    // The pool from the offset on is all zero.
    bool pool_zero_from(int offset) const {
        const auto pool = editor->tables().pool();
        for (size_t i = size_t(offset); i < pool.size(); ++i) {
            if (pool[i] != 0) return false;
        }
        return true;
    }
    int cursor_end() const {
        return editor->cursor.MAIN_OFFSET + common::RECORD_HEADER +
               editor->tables().record_row_count(editor->cursor.MAIN_OFFSET);
    }

    platform::Machine machine;
    std::unique_ptr<editor::Editor> editor;

  private:
    std::ostringstream* log_ = nullptr;
};

}  // namespace editor_test
