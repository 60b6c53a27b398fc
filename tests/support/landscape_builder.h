// Landscapes for the tests, built in the tables directly so that each test shows the numbers
// it depends on. Three ways, all on the one record writer `put_column`:
//   - a record by hand at a chosen pool offset (put_column);
//   - records laid one after another from a pool offset (column), or a whole flat world of
//     one-row columns with guns and silos where a test asks for them (flat);
//   - drawn column by column as the editor's cursor leaves them (draw, gun, silo, close):
//     plain columns that may climb or fall, and guns and silos placed as the editor places
//     them, which makes a sound landscape that a save and a load accept.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/landscape.h"

namespace test_support {

// Column `column`'s record at pool offset `offset`: its top row in the world and its rows.
inline void put_column(common::Landscape& land, int column, int offset, uint16_t top,
                       std::span<const uint8_t> rows) {
    land.set_first_landscape_table(column, static_cast<uint16_t>(offset));
    land.set_record_top(offset, top);
    land.set_record_row_count(offset, static_cast<uint16_t>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        land.set_main_landscape_table(offset + common::RECORD_HEADER + static_cast<int>(r),
                                      rows[r]);
    }
}
inline void put_column(common::Landscape& land, int column, int offset, uint16_t top,
                       std::initializer_list<uint8_t> rows) {
    put_column(land, column, offset, top, std::span<const uint8_t>(rows.begin(), rows.size()));
}

class LandscapeBuilder {
  public:
    // Tables of its own, begun as the editor begins a new landscape: column 0 open on
    // NEW_LANDSCAPE_TOP, ready for draw().
    LandscapeBuilder() : own_(std::make_unique<common::Landscape>()), land_(*own_) {
        land_.START_NEW_LANDSCAPE();
    }
    // The caller's tables, whose records column() lays from pool offset `first_record` on.
    explicit LandscapeBuilder(common::Landscape& land, int first_record = 0)
        : land_(land), next_(first_record) {}

    common::Landscape& tables() { return land_; }

    // Column c's record at the next free pool offset.
    LandscapeBuilder& column(int c, uint16_t top, std::span<const uint8_t> rows) {
        put_column(land_, c, next_, top, rows);
        next_ += common::RECORD_HEADER + static_cast<int>(rows.size());
        return *this;
    }
    LandscapeBuilder& column(int c, uint16_t top, std::initializer_list<uint8_t> rows) {
        return column(c, top, std::span<const uint8_t>(rows.begin(), rows.size()));
    }
    LandscapeBuilder& column(int c, uint16_t top, const std::vector<uint8_t>& rows) {
        return column(c, top, std::span<const uint8_t>(rows));
    }

    // A flat world: a blank description, every column one full row at the ground, last
    // column from max_off; a silo stands in the columns `silos` and a gun in the columns
    // `guns` (each with its pair, and a column of one pixel after it).
    LandscapeBuilder& flat(uint16_t max_off, uint16_t ground, const std::vector<int>& silos = {},
                           const std::vector<int>& guns = {}) {
        land_.set_max_off(max_off);
        const auto text = land_.DESCRIPTION();
        text[0] = uint8_t(common::DESCRIPTION_LENGTH);
        text[1] = uint8_t(common::DESCRIPTION_LENGTH >> 8);
        for (int i = 0; i < common::DESCRIPTION_LENGTH; ++i) land_.set_description_char(i, ' ');
        const auto in = [](const std::vector<int>& list, int c) {
            return std::find(list.begin(), list.end(), c) != list.end();
        };
        for (int c = 0; c <= land_.last_column(); ++c) {
            if (in(silos, c) || in(guns, c)) {
                const bool silo = in(silos, c);
                const std::span<const uint8_t> shape =
                    silo ? std::span<const uint8_t>(common::MISSILE)
                         : std::span<const uint8_t>(common::GUN);
                const int rows = silo ? common::SILO_ROWS : common::GUN_ROWS;
                const auto top = static_cast<uint16_t>(silo ? ground : ground - 18);
                for (int half = 0; half < 2; ++half) {
                    column(c + half, top, shape.subspan(size_t(half * rows), size_t(rows)));
                    land_.set_gun_table(c + half, silo ? common::SILO_COLUMN : common::GUN_COLUMN);
                    land_.set_last_y_byte(c + half,
                                          silo ? common::SILO_LAST_Y : common::GUN_LAST_Y);
                }
                column(c + 2, ground, {0x80});
                c += 2;
                continue;
            }
            column(c, ground, {0xFF});
        }
        return *this;
    }

    // Closes the column the cursor is in with the outline leaving it `fall` rows lower
    // (negative: higher), and opens the next one on that row. The column's rows run from
    // the higher to the lower of its entry and exit rows, and every one holds a pixel.
    LandscapeBuilder& draw(int fall = 0) {
        int count = land_.row_count(x_);
        int exit_index = entry_ + fall;
        if (exit_index < 0) {  // grows upwards: the rows move down, the top goes up
            const int grow = -exit_index;
            land_.set_row_count(x_, uint16_t(count + grow));
            land_.set_top(x_, uint16_t(land_.top(x_) - grow));
            const auto rows = land_.rows(x_);
            for (int r = count - 1; r >= 0; --r) rows[r + grow] = rows[r];
            for (int r = 0; r < grow; ++r) rows[r] = 0;
            count += grow;
            entry_ += grow;
            exit_index = 0;
        } else if (exit_index >= count) {
            land_.set_row_count(x_, uint16_t(exit_index + 1));
        }
        const auto rows = land_.rows(x_);
        for (int r = std::min(entry_, exit_index); r <= std::max(entry_, exit_index); ++r) {
            rows[r] |= 0x80;
        }
        rows[exit_index] = 0xFF;
        open_next(uint8_t(exit_index));
        return *this;
    }

    LandscapeBuilder& gun() { return pair(common::GUN_COLUMN); }
    LandscapeBuilder& silo() { return pair(common::SILO_COLUMN); }

    // Plain columns up to the closing column `last`, then MAX_OFF to match; hands over the
    // tables the builder began itself.
    std::unique_ptr<common::Landscape> close(int last = common::MIN_LAST_COLUMN) {
        while (x_ < last) draw();
        land_.set_max_off(uint16_t((x_ - common::SCREEN_COLUMNS) * 8));
        return std::move(own_);
    }

    int cursor_column() const { return x_; }

  private:
    void open_next(uint8_t last_y) {
        const int offset = land_.FIRST_LANDSCAPE_TABLE(x_);
        const uint16_t top = uint16_t(land_.top(x_) + last_y);
        const int next = offset + common::RECORD_HEADER + land_.row_count(x_);
        land_.set_last_y_byte(x_, last_y);
        ++x_;
        entry_ = 0;
        put_column(land_, x_, next, top, {0x80});
    }

    // The editor's placement: the cursor column and the next become the pair, and the
    // cursor goes on in the column after them, on the same entry row.
    LandscapeBuilder& pair(uint8_t marker) {
        const bool is_gun = marker == common::GUN_COLUMN;
        const uint16_t rows = is_gun ? common::GUN_ROWS : common::SILO_ROWS;
        const uint16_t step = is_gun ? common::GUN_STEP : common::SILO_STEP;
        const uint8_t last_y = is_gun ? common::GUN_LAST_Y : common::SILO_LAST_Y;
        const auto& shape = is_gun ? std::span<const uint8_t>(common::GUN)
                                   : std::span<const uint8_t>(common::MISSILE);
        const uint16_t entry = x_ == 0 ? land_.top(0) : land_.entry_row(x_);
        const int m = land_.FIRST_LANDSCAPE_TABLE(x_);
        // The old record of the cursor column is replaced; keep the free pool clean.
        for (int i = 0; i < 260; ++i) land_.set_main_landscape_table(m + i, 0);
        for (int half = 0; half < 2; ++half) {
            const int column = x_ + half;
            land_.set_gun_table(column, marker);
            land_.set_last_y_byte(column, last_y);
            put_column(land_, column, m + half * step, uint16_t(entry - last_y),
                       shape.subspan(size_t(half * rows), rows));
        }
        x_ += 2;
        entry_ = 0;
        put_column(land_, x_, m + 2 * step, entry, {0x80});
        return *this;
    }

    std::unique_ptr<common::Landscape> own_;
    common::Landscape& land_;
    int next_ = 0;   // column(): the next free pool offset
    int x_ = 0;      // draw(): the cursor column
    int entry_ = 0;  // draw(): the cursor column's entry row, counted from its top
};

}  // namespace test_support
