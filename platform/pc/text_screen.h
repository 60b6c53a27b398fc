// The 25-row text screen of the PC: cells of character and attribute and a cursor, with
// the video BIOS and DOS output services the programs use.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

constexpr int TEXT_ROWS = 25;
constexpr int MAX_TEXT_COLUMNS = 80;
constexpr uint8_t BEL = 7, BS = 8, LF = 10, CR = 13;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 7;
};

class TextScreen {
  public:
    // A mode set: 80 (mode 3) or 40 (mode 1) columns, all cells blank in light grey, the
    // cursor home.
    void reset(int columns);

    int columns() const { return columns_; }
    Cell cell(int row, int col) const;
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }
    void set_cursor(int row, int col);

    // Video BIOS write string with one attribute, cursor moved: BEL, BS, LF and CR act
    // instead of showing. Returns how many bells were rung.
    int print_string(int row, int col, uint8_t attr, std::span<const uint8_t> text);
    // Video BIOS write character and attribute: count copies from the cursor on, which
    // does not move; control codes show as glyphs.
    void write_char_attr(uint8_t ch, uint8_t attr, int count = 1);
    // Teletype output as DOS prints it: the cell keeps its attribute. Returns true for a
    // bell.
    bool teletype(uint8_t ch);

    // The screen as the dump shows it: each row as UTF-8, then a blank line, then each
    // row's attributes as hex.
    std::string dump() const;

  private:
    bool control(uint8_t ch);  // true when ch was a control code it acted on
    void advance();
    void line_feed();

    std::array<std::array<Cell, MAX_TEXT_COLUMNS>, TEXT_ROWS> cells_{};
    int columns_ = 80;
    int row_ = 0;
    int col_ = 0;
    int bells_ = 0;
};

}  // namespace platform
