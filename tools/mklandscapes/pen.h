// The pen that draws the default landscapes: the editor's own cursor, driven by a program
// of moves instead of keys. Every step goes through MOVE_RIGHT, MOVE_UP, MOVE_DOWN,
// ADD_GUN and ADD_MISSILE, so what comes out is what a patient user could have drawn.
// A step that the editor refuses (a limit of steepness, height, width or data space)
// is a fault of the design, and stops the drawing with an exception.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/editor.h"

namespace mklandscapes {

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How a run of ground gets from one height to another.
enum class Curve : uint8_t {
    Straight,  // an even slope
    Smooth,    // eases in and out, steepest in the middle
};

class Pen {
  public:
    // Starts a new landscape in the editor, with the description given (cut at 76).
    Pen(editor::Editor& editor, std::string_view description);

    int column() const { return editor_.cursor.X_BYTE; }
    int bit() const { return editor_.cursor.BIT; }
    int x() const { return column() * 8 + bit(); }  // world X of the cursor
    int y() const;                                  // world Y of the cursor
    // Bytes of the pool in use, up to the end of the cursor's record.
    int pool_used() const;
    bool at_column_start() const { return bit() == 0 && editor_.cursor.Y_BYTE == 0 && rows() == 1; }

    void right();
    void up();
    void down();
    // dy rows down (negative: up), within the cursor's pixel column.
    void vertical(int dy);
    // dx pixels to the right, ending dy rows lower (negative: higher).
    void path(int dx, int dy, Curve curve);
    void line(int dx, int dy) { path(dx, dy, Curve::Straight); }
    void ease(int dx, int dy) { path(dx, dy, Curve::Smooth); }
    void flat(int dx) { path(dx, 0, Curve::Straight); }
    // Draws along the row until the cursor stands on the first pixel of a new column.
    void start_column();
    // n whole columns of level ground from the start of a column.
    void flat_columns(int n);
    // A near-vertical wall: dy rows (negative: up) in steps of at most `per_column` rows,
    // one column apart.
    void wall(int dy, int per_column = 240);

    // A gun or a silo in the next column that starts; never right after another one.
    void gun();
    void silo();
    // A silo on a level pad, `margin` columns of flat ground on each side.
    void silo_pad(int margin = 3);
    // A gun with a column of level ground on each side.
    void gun_post();

    // Completes the row and opens the closing column, as the editor's quit does.
    void finish();

  private:
    int rows() const;
    void place(bool silo);
    [[noreturn]] void refuse(std::string_view what) const;

    editor::Editor& editor_;
};

}  // namespace mklandscapes
