// cragsmith, the landscape editor: one object that owns all of the editor's state, with
// its routines as members, one source file per subsystem. The state is held in parts, one
// per subsystem, each declared in that subsystem's header: `cursor.X_BYTE`, `view.X_OFFSET`.
//
// Names: a routine or variable in ALL-CAPS is one the editor's rules name (the state dump
// uses the same names); every routine, variable and part of our own is snake_case.
// Constants are written in capitals either way.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "common/landscape.h"
#include "editor/cursor.h"
#include "editor/display.h"
#include "editor/placement.h"
#include "editor/startup.h"
#include "editor/texts.h"
#include "platform/frontend/runner.h"
#include "platform/pc/machine.h"

namespace editor {

// What the key loop does after a key.
enum class Next : uint8_t { Edit, Quit };

class Editor : public platform::Program {
  public:
    explicit Editor(platform::Machine& machine) : machine_(machine) {}

    // The whole run: directory, description, instructions, key loop, quit and save.
    void run() override;
    void dump_state(std::ostream& out) const override;

    common::Landscape& tables() { return tables_; }
    const common::Landscape& tables() const { return tables_; }
    platform::Machine& machine() { return machine_; }

    // --- the state, one part per subsystem
    StartupState startup;
    CursorState cursor;
    ViewState view;

    // --- start-up (startup.cpp)
    // The tables of a new landscape, with the cursor on its first pixel and the view on it.
    void START_NEW_LANDSCAPE();
    // Puts the cursor at the start of the closing column of tables just loaded.
    void resume_loaded_landscape();
    // The description, cut or padded with spaces to its 76 characters.
    void set_description(std::string_view text);
    void ALTER_CHARACTER(int index);
    // One key of the description editor; returns false on Enter.
    bool edit_description_key(uint8_t key);

    // --- the key loop and the quit (keyloop.cpp)
    void GET_KEY();
    // Acts on one key as the key loop does after CHECK_IF_FULL.
    Next act_on_key(uint8_t key);
    // The quit: refused with the bell below column 80, else completes the column and saves.
    // A failed save is told on the screen and on standard error, and the editing goes on.
    Next EXIT();
    // Completes the landscape as the quit does and saves it to the slot. On failure the
    // tables and the cursor are as they were before, and error says why.
    bool save_landscape(std::string& error);
    // The window was closed (or a closing signal came): saves as the quit would where the
    // quit is allowed. Otherwise, or when the save fails, says so and asks for a second close,
    // which throws the work away and says what was lost. True when the run ends; false
    // when a key took the user back to the editor.
    bool window_closed();
    // One line: what a close without saving throws away.
    std::string unsaved_work() const;
    // Draws the rest of the cursor's row and opens the closing column, as the quit does, and
    // sets MAX_OFF from it; the tables are then ready to save. Does nothing and returns
    // false while the cursor is below column 80, where a landscape cannot end.
    bool complete_landscape();
    // The 51,040 bytes of the tables: the landscape file's image.
    std::span<const uint8_t, common::LANDSCAPE_BYTES> landscape_bytes() const {
        return tables_.bytes();
    }
    // The key as OBTAIN_KEY gives it: a typed code, or an extended key's scan code.
    uint8_t wait_key();

    // --- the instructions screen (instructions.cpp)
    void INSTRUCTIONS();

    // --- the cursor (cursor.cpp)
    void CHANGE_LANDSCAPE();
    void MOVE_RIGHT();
    void MOVE_UP();
    void MOVE_DOWN();
    void ERASER();
    void CHECK_IF_FULL();

    // --- guns and silos (placement.cpp)
    void ADD_GUN() { place(GUN_PLACEMENT); }
    void ADD_MISSILE() { place(MISSILE_PLACEMENT); }

    // --- the editing window (display.cpp)
    void CLEAR_SCREEN();
    void DRAW_EDIT_WINDOW();
    void SCROLL_RIGHT();
    void SCROLL_LEFT();
    void SCROLL_UP();
    void SCROLL_DOWN();
    void GRAPHIC_POINT(int x, int y);
    void HORIZONTAL_LINE(int y, int x1, int x2);
    void VERTICAL_LINE(int x, int y1, int y2);
    void DRAW_MESSAGE();

    // --- the overview (overview.cpp)
    Next OVERVIEW();
    void DRAW_OVERVIEW();

  private:
    void place(const Placement& shape);
    // Lines of text from the top of the text screen, in the error attribute.
    void show_lines(std::initializer_list<std::string> lines);
    void BEEP();
    void print(const PlacedText& text);
    // Loads the chosen slot or starts a new landscape; false when the slot's file cannot
    // be used, after saying so on the screen.
    bool open_slot();
    // Names, on the screen and on standard error, the new files that interrupted saves
    // left in the data directory.
    void tell_of_unfinished_saves();
    void edit_description();
    // The world Y of the cursor column's first row.
    uint16_t cursor_top() const { return tables_.record_top(cursor.MAIN_OFFSET); }
    uint16_t cursor_rows() const { return tables_.record_row_count(cursor.MAIN_OFFSET); }

    platform::Machine& machine_;
    common::Landscape tables_;
};

}  // namespace editor
