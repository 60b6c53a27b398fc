/*
 * Turns drawing moves into single cursor steps of the editor and checks after each step that the
 * cursor went where it should. Slopes, walls and level ground all come down to right(), up() and
 * down(), while guns and silos go through place(). The pen keeps no position of its own: the
 * editor's cursor and tables are the only state, and a step without the expected effect throws
 * Refused. A drawing begins with the constructor and ends with finish().
 */
#include "tools/mklandscapes/pen.h"

#include <cmath>
#include <cstdlib>

namespace mklandscapes {

Pen::Pen(editor::Editor& editor, std::string_view description) : editor_(editor) {
    editor_.START_NEW_LANDSCAPE();
    for (int i = 0; i < common::DESCRIPTION_LENGTH; ++i) {
        // Spaces fill the rest of the field, so a short description leaves nothing undefined
        // behind it.
        const char ch = i < int(description.size()) ? description[size_t(i)] : ' ';
        editor_.tables().set_description_char(i, uint8_t(ch));
    }
}

int Pen::y() const {
    return editor_.tables().record_top(editor_.cursor.MAIN_OFFSET) + editor_.cursor.Y_BYTE;
}

int Pen::rows() const {
    return editor_.tables().record_row_count(editor_.cursor.MAIN_OFFSET);
}

int Pen::pool_used() const {
    return editor_.cursor.MAIN_OFFSET + common::RECORD_HEADER + rows();
}

void Pen::refuse(std::string_view what) const {
    throw Refused("the editor refused " + std::string(what) + " at column " +
                  std::to_string(column()) + ", pixel " + std::to_string(bit()) + ", world Y " +
                  std::to_string(y()) + " (pool " + std::to_string(pool_used()) + " bytes)");
}

void Pen::right() {
    const int before = x();
    editor_.MOVE_RIGHT();
    if (x() != before + 1) refuse("a step right");
}

void Pen::up() {
    const int before = y();
    editor_.MOVE_UP();
    if (y() != before - 1) refuse("a step up");
}

void Pen::down() {
    const int before = y();
    editor_.MOVE_DOWN();
    if (y() != before + 1) refuse("a step down");
}

void Pen::vertical(int dy) {
    for (; dy > 0; --dy) down();
    for (; dy < 0; ++dy) up();
}

// Each height is worked out from the starting row, so rounding errors do not add up. A straight
// path with dx 4 and dy 2 stands 1, 1, 2 and 2 rows below the start at its four steps. With dx 0
// nothing is drawn, whatever dy is.
void Pen::path(int dx, int dy, Curve curve) {
    const int y0 = y();
    for (int i = 1; i <= dx; ++i) {
        const double t = double(i) / dx;
        const double share = curve == Curve::Smooth ? (1 - std::cos(M_PI * t)) / 2 : t;
        vertical(y0 + int(std::lround(dy * share)) - y());
        right();
    }
}

void Pen::start_column() {
    while (bit() != 0) right();
}

void Pen::flat_columns(int n) {
    start_column();
    flat(8 * n);
}

// A wall of -500 with 240 per column climbs 240, 240 and 20 rows, each followed by 8 level pixels,
// so it takes three columns. per_column must be above zero, or the remainder never shrinks.
void Pen::wall(int dy, int per_column) {
    start_column();
    const int sign = dy < 0 ? -1 : 1;
    int left = std::abs(dy);
    while (left > 0) {
        const int step = std::min(left, per_column);
        vertical(sign * step);
        left -= step;
        flat(8);
    }
}

void Pen::place(bool silo) {
    start_column();
    // When the column just before belongs to a gun or silo, one level column is drawn first to
    // keep the two apart.
    if (column() > 0 && editor_.tables().GUN_TABLE(column() - 1) != 0) flat(8);
    const int before = column();
    if (silo) {
        editor_.ADD_MISSILE();
    } else {
        editor_.ADD_GUN();
    }
    // Success shows only in the cursor, which must stand two columns further on.
    if (column() != before + 2) refuse(silo ? "a silo" : "a gun");
}

void Pen::gun() {
    place(false);
}

void Pen::silo() {
    place(true);
}

void Pen::silo_pad(int margin) {
    flat_columns(margin);
    silo();
    flat_columns(margin);
}

void Pen::gun_post() {
    flat_columns(1);
    gun();
    flat_columns(1);
}

void Pen::finish() {
    if (!editor_.complete_landscape()) refuse("the quit (narrower than 80 columns)");
}

}  // namespace mklandscapes
