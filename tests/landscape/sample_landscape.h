// Sound landscapes for the tests and the fuzz targets, drawn column by column as the
// editor's cursor leaves them: plain columns that may climb or fall, guns and silos.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "common/landscape.h"

namespace sample {

class Builder {
  public:
    Builder() : tables_(std::make_unique<common::Landscape>()) { tables_->START_NEW_LANDSCAPE(); }

    // Closes the column the cursor is in with the outline leaving it `fall` rows lower
    // (negative: higher), and opens the next one on that row. The column's rows run from
    // the higher to the lower of its entry and exit rows, and every one holds a pixel.
    Builder& column(int fall = 0) {
        int count = tables_->row_count(x_);
        int exit_index = entry_ + fall;
        if (exit_index < 0) {  // grows upwards: the rows move down, the top goes up
            const int grow = -exit_index;
            tables_->set_row_count(x_, uint16_t(count + grow));
            tables_->set_top(x_, uint16_t(tables_->top(x_) - grow));
            const auto rows = tables_->rows(x_);
            for (int r = count - 1; r >= 0; --r) rows[r + grow] = rows[r];
            for (int r = 0; r < grow; ++r) rows[r] = 0;
            count += grow;
            entry_ += grow;
            exit_index = 0;
        } else if (exit_index >= count) {
            tables_->set_row_count(x_, uint16_t(exit_index + 1));
        }
        const auto rows = tables_->rows(x_);
        for (int r = std::min(entry_, exit_index); r <= std::max(entry_, exit_index); ++r) {
            rows[r] |= 0x80;
        }
        rows[exit_index] = 0xFF;
        open_next(uint8_t(exit_index));
        return *this;
    }

    Builder& gun() { return pair(common::GUN_COLUMN); }
    Builder& silo() { return pair(common::SILO_COLUMN); }

    // Plain columns up to the closing column `last`, then MAX_OFF to match.
    std::unique_ptr<common::Landscape> close(int last = common::MIN_LAST_COLUMN) {
        while (x_ < last) column();
        tables_->set_max_off(uint16_t((x_ - common::SCREEN_COLUMNS) * 8));
        return std::move(tables_);
    }

    int cursor_column() const { return x_; }

  private:
    void open_next(uint8_t last_y) {
        const int offset = tables_->FIRST_LANDSCAPE_TABLE(x_);
        const uint16_t top = uint16_t(tables_->top(x_) + last_y);
        const int next = offset + common::RECORD_HEADER + tables_->row_count(x_);
        tables_->set_last_y_byte(x_, last_y);
        ++x_;
        entry_ = 0;
        tables_->set_first_landscape_table(x_, uint16_t(next));
        tables_->set_record_top(next, top);
        tables_->set_record_row_count(next, 1);
        tables_->set_main_landscape_table(next + common::RECORD_HEADER, 0x80);
    }

    // The editor's placement: the cursor column and the next become the pair, and the
    // cursor goes on in the column after them, on the same entry row.
    Builder& pair(uint8_t marker) {
        const bool is_gun = marker == common::GUN_COLUMN;
        const uint16_t rows = is_gun ? common::GUN_ROWS : common::SILO_ROWS;
        const uint16_t step = is_gun ? common::GUN_STEP : common::SILO_STEP;
        const uint8_t last_y = is_gun ? common::GUN_LAST_Y : common::SILO_LAST_Y;
        const auto& shape = is_gun ? std::span<const uint8_t>(common::GUN)
                                   : std::span<const uint8_t>(common::MISSILE);
        const uint16_t entry = x_ == 0 ? tables_->top(0) : tables_->entry_row(x_);
        const int m = tables_->FIRST_LANDSCAPE_TABLE(x_);
        // The old record of the cursor column is replaced; keep the free pool clean.
        for (int i = 0; i < 260; ++i) tables_->set_main_landscape_table(m + i, 0);
        for (int half = 0; half < 2; ++half) {
            const int column = x_ + half;
            const int offset = m + half * step;
            tables_->set_gun_table(column, marker);
            tables_->set_last_y_byte(column, last_y);
            tables_->set_first_landscape_table(column, uint16_t(offset));
            tables_->set_record_top(offset, uint16_t(entry - last_y));
            tables_->set_record_row_count(offset, rows);
            const auto span = tables_->record_rows(offset);
            for (int r = 0; r < rows; ++r) span[r] = shape[half * rows + r];
        }
        x_ += 2;
        entry_ = 0;
        const int next = m + 2 * step;
        tables_->set_first_landscape_table(x_, uint16_t(next));
        tables_->set_record_top(next, entry);
        tables_->set_record_row_count(next, 1);
        tables_->set_main_landscape_table(next + common::RECORD_HEADER, 0x80);
        return *this;
    }

    std::unique_ptr<common::Landscape> tables_;
    int x_ = 0;
    int entry_ = 0;  // the cursor column's entry row, counted from its top
};

// A landscape with a bit of everything: hills, a gun, a silo, 120 columns.
inline std::unique_ptr<common::Landscape> varied() {
    Builder b;
    b.column().column(5).column(-12).column(30).column().gun().column().column(-4).silo();
    for (int i = 0; i < 20; ++i) b.column(i % 5 - 2);
    return b.close(120);
}

}  // namespace sample
