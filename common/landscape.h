// The landscape tables: one 51,040-byte block that is also the landscape file.
// Hardened: every field is read and written through accessors that stay inside the
// block, so a damaged table can give a wrong picture but never a wild read or write: a
// column outside 0..2,239 or a pool offset outside the pool reads as 0 and takes no
// writes, and a column's rows never reach past the pool.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/bytes.h"

namespace common {

// --- layout of the block (and of the file), little-endian
constexpr size_t LANDSCAPE_BYTES = 51040;
constexpr size_t DESCRIPTION_AT = 0;
constexpr size_t DESCRIPTION_BYTES = 78;  // the text record: count word and 76 characters
constexpr uint16_t DESCRIPTION_LENGTH = 76;
constexpr size_t MAX_OFF_AT = 78;
constexpr size_t LAST_Y_BYTE_AT = 80;
constexpr size_t GUN_TABLE_AT = 2320;
constexpr size_t FIRST_LANDSCAPE_TABLE_AT = 4560;
constexpr size_t MAIN_LANDSCAPE_TABLE_AT = 9040;

constexpr int COLUMNS = 2240;      // columns the tables have room for, 0 to 2,239
constexpr int POOL_BYTES = 42000;  // MAIN_LANDSCAPE_TABLE
constexpr int SCREEN_COLUMNS = 80;
constexpr int MIN_LAST_COLUMN = 81;     // the narrowest landscape the editor saves
constexpr int MAX_LAST_COLUMN = 2239;   // the last column the tables hold
constexpr int LAST_OPEN_COLUMN = 2238;  // the editor never opens a column past this

// --- column records: top word, row count word, one byte per row
constexpr int RECORD_HEADER = 4;
constexpr uint16_t MAX_ROWS = 255;
constexpr uint16_t NEW_LANDSCAPE_TOP = 16000;  // world Y where a new outline starts
constexpr uint16_t POOL_FULL_OFFSET = 41492;   // a cursor record here or later: pool full

// --- GUN_TABLE markers and the fixed records of a pair
constexpr uint8_t PLAIN_COLUMN = 0;
constexpr uint8_t GUN_COLUMN = 1;
constexpr uint8_t SILO_COLUMN = 2;
constexpr uint16_t GUN_ROWS = 19;
constexpr uint16_t GUN_STEP = 23;  // record size, the step from the left record to the right
constexpr uint8_t GUN_LAST_Y = 18;
constexpr uint16_t SILO_ROWS = 37;
constexpr uint16_t SILO_STEP = 41;
constexpr uint8_t SILO_LAST_Y = 0;

// The gun: a dome on a base, 16 x 19 pixels, left column then right column. Its first two
// rows tell the game the halves apart (0x0F 0x18 left, 0xF0 0x18 right).
inline constexpr std::array<uint8_t, 38> GUN = {
    0x0F, 0x18, 0x30, 0x60, 0xC0, 0x80, 0x80, 0x80, 0x80, 0xC0,
    0x60, 0x30, 0x78, 0xCF, 0x84, 0x84, 0x84, 0x84, 0xFF,  // left
    0xF0, 0x18, 0x0C, 0x06, 0x03, 0x01, 0x01, 0x01, 0x01, 0x03,
    0x06, 0x0C, 0x1E, 0xF3, 0x21, 0x21, 0x21, 0x21, 0xFF,  // right
};

// The silo: a rocket standing in a shaft, 16 x 37 pixels, left column then right column.
inline constexpr std::array<uint8_t, 74> MISSILE = [] {
    std::array<uint8_t, 74> shape{};
    constexpr std::array<uint8_t, 9> left_head = {0xFF, 0xFF, 0xC0, 0x81, 0x81,
                                                  0x82, 0x82, 0x84, 0x84};
    constexpr std::array<uint8_t, 9> right_head = {0xFF, 0xFF, 0x03, 0x81, 0x81,
                                                   0x41, 0x41, 0x21, 0x21};
    for (int i = 0; i < 9; ++i) {
        shape[i] = left_head[i];
        shape[37 + i] = right_head[i];
    }
    for (int i = 9; i < 34; ++i) {
        shape[i] = 0x88;
        shape[37 + i] = 0x11;
    }
    shape[34] = 0x8F;
    shape[35] = 0x86;
    shape[36] = 0xFF;
    shape[37 + 34] = 0xF1;
    shape[37 + 35] = 0x61;
    shape[37 + 36] = 0xFF;
    return shape;
}();

class Landscape {
  public:
    // All zero, as the tables are at program start.
    Landscape() = default;

    // The whole block: the file's image.
    std::span<uint8_t, LANDSCAPE_BYTES> bytes() { return bytes_; }
    std::span<const uint8_t, LANDSCAPE_BYTES> bytes() const { return bytes_; }
    void clear() { bytes_.fill(0); }

    // --- DESCRIPTION: a text record, count word then 76 characters
    std::span<uint8_t, DESCRIPTION_BYTES> DESCRIPTION() {
        return std::span<uint8_t, LANDSCAPE_BYTES>(bytes_)
            .subspan<DESCRIPTION_AT, DESCRIPTION_BYTES>();
    }
    std::span<const uint8_t, DESCRIPTION_BYTES> DESCRIPTION() const {
        return std::span<const uint8_t, LANDSCAPE_BYTES>(bytes_)
            .subspan<DESCRIPTION_AT, DESCRIPTION_BYTES>();
    }
    // Character i (0 to 75) of the description; outside that, 0 and no write.
    uint8_t description_char(int i) const {
        return in(i, DESCRIPTION_LENGTH) ? bytes_[DESCRIPTION_AT + 2 + i] : 0;
    }
    void set_description_char(int i, uint8_t ch) {
        if (in(i, DESCRIPTION_LENGTH)) bytes_[DESCRIPTION_AT + 2 + i] = ch;
    }

    // --- MAX_OFF: the largest horizontal view offset, in pixels
    uint16_t MAX_OFF() const { return word_at(MAX_OFF_AT); }
    void set_max_off(uint16_t value) { set_word_at(MAX_OFF_AT, value); }

    // --- per-column tables
    uint8_t LAST_Y_BYTE(int column) const {
        return in(column, COLUMNS) ? bytes_[LAST_Y_BYTE_AT + column] : 0;
    }
    void set_last_y_byte(int column, uint8_t value) {
        if (in(column, COLUMNS)) bytes_[LAST_Y_BYTE_AT + column] = value;
    }
    uint8_t GUN_TABLE(int column) const {
        return in(column, COLUMNS) ? bytes_[GUN_TABLE_AT + column] : 0;
    }
    void set_gun_table(int column, uint8_t value) {
        if (in(column, COLUMNS)) bytes_[GUN_TABLE_AT + column] = value;
    }
    // The pool offset of the column's record.
    uint16_t FIRST_LANDSCAPE_TABLE(int column) const {
        return in(column, COLUMNS) ? word_at(FIRST_LANDSCAPE_TABLE_AT + 2 * size_t(column)) : 0;
    }
    void set_first_landscape_table(int column, uint16_t offset) {
        if (in(column, COLUMNS)) set_word_at(FIRST_LANDSCAPE_TABLE_AT + 2 * size_t(column), offset);
    }

    // --- MAIN_LANDSCAPE_TABLE, the pool, by byte offset
    uint8_t MAIN_LANDSCAPE_TABLE(int offset) const {
        return in(offset, POOL_BYTES) ? bytes_[MAIN_LANDSCAPE_TABLE_AT + offset] : 0;
    }
    void set_main_landscape_table(int offset, uint8_t value) {
        if (in(offset, POOL_BYTES)) bytes_[MAIN_LANDSCAPE_TABLE_AT + offset] = value;
    }
    // A word of the pool; 0 and no write unless both of its bytes lie in the pool.
    uint16_t pool_word(int offset) const {
        return in(offset, POOL_BYTES - 1) ? word_at(MAIN_LANDSCAPE_TABLE_AT + offset) : 0;
    }
    void set_pool_word(int offset, uint16_t value) {
        if (in(offset, POOL_BYTES - 1)) set_word_at(MAIN_LANDSCAPE_TABLE_AT + offset, value);
    }
    // The whole pool, for the rare reader that walks or clears a range of it.
    std::span<uint8_t, POOL_BYTES> pool() {
        return std::span<uint8_t, LANDSCAPE_BYTES>(bytes_)
            .subspan<MAIN_LANDSCAPE_TABLE_AT, POOL_BYTES>();
    }
    std::span<const uint8_t, POOL_BYTES> pool() const {
        return std::span<const uint8_t, LANDSCAPE_BYTES>(bytes_)
            .subspan<MAIN_LANDSCAPE_TABLE_AT, POOL_BYTES>();
    }

    // --- a column record by its pool offset (the editor's MAIN_OFFSET)
    uint16_t record_top(int offset) const { return pool_word(offset); }
    void set_record_top(int offset, uint16_t top) { set_pool_word(offset, top); }
    uint16_t record_row_count(int offset) const { return pool_word(offset + 2); }
    void set_record_row_count(int offset, uint16_t count) { set_pool_word(offset + 2, count); }
    // The record's rows: row count bytes from offset + 4.
    // Hardened: a row count that runs past the end of the pool is cut there.
    std::span<uint8_t> record_rows(int offset) {
        const auto [first, count] = rows_extent(offset);
        return pool().subspan(first, count);
    }
    std::span<const uint8_t> record_rows(int offset) const {
        const auto [first, count] = rows_extent(offset);
        return pool().subspan(first, count);
    }

    // --- a column record by its column
    uint16_t top(int column) const { return record_top(FIRST_LANDSCAPE_TABLE(column)); }
    void set_top(int column, uint16_t value) {
        if (in(column, COLUMNS)) set_record_top(FIRST_LANDSCAPE_TABLE(column), value);
    }
    uint16_t row_count(int column) const { return record_row_count(FIRST_LANDSCAPE_TABLE(column)); }
    void set_row_count(int column, uint16_t count) {
        if (in(column, COLUMNS)) set_record_row_count(FIRST_LANDSCAPE_TABLE(column), count);
    }
    std::span<uint8_t> rows(int column) {
        if (!in(column, COLUMNS)) return {};
        return record_rows(FIRST_LANDSCAPE_TABLE(column));
    }
    std::span<const uint8_t> rows(int column) const {
        if (!in(column, COLUMNS)) return {};
        return record_rows(FIRST_LANDSCAPE_TABLE(column));
    }
    // Row r of the column; 0 and no write outside its rows.
    uint8_t row(int column, int r) const {
        const auto span = rows(column);
        return in(r, int(span.size())) ? span[r] : 0;
    }
    void set_row(int column, int r, uint8_t value) {
        const auto span = rows(column);
        if (in(r, int(span.size()))) span[r] = value;
    }

    // --- derived values
    // L = MAX_OFF / 8 + 80. A sound landscape keeps it at most 2,239.
    // Hardened: a damaged one may give more, and the accessors then read columns past
    // 2,239 as 0.
    int last_column() const { return MAX_OFF() / 8 + SCREEN_COLUMNS; }
    // 2 x L as the game's word offset into FIRST_LANDSCAPE_TABLE, in 16 bits.
    uint16_t MAX_WORD_OFFSET() const { return uint16_t(MAX_OFF() / 4 + 160); }
    // World Y at which the outline enters the column: top(x - 1) + LAST_Y_BYTE[x - 1]. For
    // column 0, which nothing enters, the top of its record.
    uint16_t entry_row(int column) const {
        if (column <= 0) return top(0);
        return uint16_t(top(column - 1) + LAST_Y_BYTE(column - 1));
    }

    // The tables of a new landscape: a blank description, MAX_OFF 0, and column 0 a single
    // pixel at world Y 16,000; everything else 0. The editor's cursor and view are its own.
    void START_NEW_LANDSCAPE();

  private:
    static constexpr bool in(int index, int size) {
        return static_cast<unsigned>(index) < static_cast<unsigned>(size);
    }
    uint16_t word_at(size_t at) const { return read_word(bytes_, at); }
    void set_word_at(size_t at, uint16_t value) { write_word(bytes_, at, value); }
    struct Extent {
        size_t first;
        size_t count;
    };
    Extent rows_extent(int offset) const {
        if (!in(offset, POOL_BYTES - RECORD_HEADER + 1)) return {0, 0};
        const size_t first = size_t(offset) + RECORD_HEADER;
        return {first, std::min<size_t>(record_row_count(offset), POOL_BYTES - first)};
    }

    std::array<uint8_t, LANDSCAPE_BYTES> bytes_{};
};

}  // namespace common
