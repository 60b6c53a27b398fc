/*
 * Decides whether a file's bytes form a landscape that the programs can use, and words the verdict
 * for the user. check_landscape copies the bytes into a Landscape and runs its checks in passes:
 * size and header fields, the chain of records, the gun and silo markers, the pairs, then tops and
 * entry rows. Each pass leans on what the earlier ones proved, so their order matters. The first
 * failure ends the check, so a broken pair in column 900 is reported ahead of a bad top in column
 * 5.
 */
#include "common/validate.h"

#include <algorithm>
#include <memory>

#include "common/landscape.h"

namespace common {

namespace {

// The world the editor draws in: outline tops, and gun tops 18 rows higher.
constexpr uint16_t LOWEST_TOP = 479;
constexpr uint16_t HIGHEST_TOP = 32252;

// The default column of -1 serves the rules about the whole file, which describe words without a
// column.
LandscapeCheck broken(LandscapeRule rule, int column = -1) {
    return {rule, column};
}

// Records one after another from offset 0, each inside the pool with 1 to 255 rows.
LandscapeCheck check_records(const Landscape& tables, int last) {
    // Without this test the loop would report a wrong first offset as RecordsNotConsecutive.
    if (tables.FIRST_LANDSCAPE_TABLE(0) != 0) return broken(LandscapeRule::FirstRecordNotAtZero, 0);
    int expected = 0;
    for (int x = 0; x <= last; ++x) {
        const int offset = tables.FIRST_LANDSCAPE_TABLE(x);
        if (offset != expected) return broken(LandscapeRule::RecordsNotConsecutive, x);
        // The header must fit before the row count is asked for; the whole record is measured once
        // the count is known.
        if (offset + RECORD_HEADER > POOL_BYTES) return broken(LandscapeRule::RecordOutsidePool, x);
        const int count = tables.row_count(x);
        if (count < 1 || count > MAX_ROWS) return broken(LandscapeRule::RowCountOutOfRange, x);
        if (offset + RECORD_HEADER + count > POOL_BYTES) {
            return broken(LandscapeRule::RecordOutsidePool, x);
        }
        // Records leave no gaps: one at offset 0 with 10 rows puts the next at RECORD_HEADER + 10.
        expected = offset + RECORD_HEADER + count;
    }
    return {};
}

// A pair at x: both markers alike, the fixed records, a plain column after it.
LandscapeCheck check_pair(const Landscape& tables, int x, int last) {
    const uint8_t marker = tables.GUN_TABLE(x);
    // The column after the pair must exist and be plain, and the closing column is plain.
    if (x + 2 > last || tables.GUN_TABLE(x + 1) != marker) {
        return broken(LandscapeRule::BrokenPair, x);
    }
    if (tables.GUN_TABLE(x + 2) != PLAIN_COLUMN) return broken(LandscapeRule::AdjacentPairs, x + 2);
    // The marker pass has refused values above SILO_COLUMN and plain columns are not passed in, so
    // a marker that is not a gun is a silo.
    const bool gun = marker == GUN_COLUMN;
    const uint16_t rows = gun ? GUN_ROWS : SILO_ROWS;
    const uint8_t last_y = gun ? GUN_LAST_Y : SILO_LAST_Y;
    const std::span<const uint8_t> shape =
        gun ? std::span<const uint8_t>(GUN) : std::span<const uint8_t>(MISSILE);
    for (int half = 0; half < 2; ++half) {
        const int column = x + half;
        const auto column_rows = tables.rows(column);
        // The shape holds the left column's rows first, then the right column's, so half 1 starts
        // rows bytes in.
        const auto expected = shape.subspan(size_t(half) * rows, rows);
        // Both halves must share the top of column x, which keeps the pair level.
        if (tables.row_count(column) != rows || tables.LAST_Y_BYTE(column) != last_y ||
            tables.top(column) != tables.top(x) ||
            !std::equal(column_rows.begin(), column_rows.end(), expected.begin(), expected.end())) {
            return broken(LandscapeRule::BadPairRecord, column);
        }
    }
    // Column 0 has no entry row; elsewhere the pair stands on (gun) or hangs from (silo) it.
    if (x > 0 && tables.top(x) != uint16_t(tables.entry_row(x) - last_y)) {
        return broken(LandscapeRule::BadPairRecord, x);
    }
    return {};
}

}  // namespace

std::string LandscapeCheck::describe() const {
    // Rules about the whole file return at once; the others set what and share the last line,
    // which adds the column. A new rule needs its own case, or its message would lack the reason.
    const char* what = "";
    switch (rule) {
        case LandscapeRule::None:
            return "sound";
        case LandscapeRule::Short:
            return "shorter than 51,040 bytes";
        case LandscapeRule::NotAFile:
            return "not a file";
        case LandscapeRule::DescriptionLength:
            return "description length is not 76";
        case LandscapeRule::MaxOffNotMultipleOf8:
            return "MAX_OFF is not a multiple of 8";
        case LandscapeRule::TooNarrow:
            return "last column below 81";
        case LandscapeRule::TooWide:
            return "last column past 2,239";
        case LandscapeRule::FirstRecordNotAtZero:
            what = "first record not at offset 0";
            break;
        case LandscapeRule::RecordOutsidePool:
            what = "record outside the pool";
            break;
        case LandscapeRule::RowCountOutOfRange:
            what = "row count 0 or above 255";
            break;
        case LandscapeRule::RecordsNotConsecutive:
            what = "record out of order";
            break;
        case LandscapeRule::TopOutOfRange:
            what = "top outside the world";
            break;
        case LandscapeRule::EntryRowOutsideRecord:
            what = "entry row outside the rows";
            break;
        case LandscapeRule::EntryPixelNotSet:
            what = "outline broken";
            break;
        case LandscapeRule::BadGunTableValue:
            what = "GUN_TABLE value not 0, 1 or 2";
            break;
        case LandscapeRule::BrokenPair:
            what = "gun or silo without its second column";
            break;
        case LandscapeRule::AdjacentPairs:
            what = "gun or silo next to another";
            break;
        case LandscapeRule::BadPairRecord:
            what = "gun or silo record altered";
            break;
    }
    return std::string(what) + " in column " + std::to_string(column);
}

LandscapeCheck check_landscape(std::span<const uint8_t> file) {
    // This must come first, because the copy below takes LANDSCAPE_BYTES from the file whatever
    // its size.
    if (file.size() < LANDSCAPE_BYTES) return broken(LandscapeRule::Short);
    // The checks read through the accessors of a private copy, as the programs would.
    auto tables = std::make_unique<Landscape>();
    std::copy_n(file.begin(), LANDSCAPE_BYTES, tables->bytes().begin());

    // Both bytes of the count are tested, low byte first: a count of 332 also has 76 in its low
    // byte, but its high byte is 1.
    if (file[0] != DESCRIPTION_LENGTH || file[1] != 0) {
        return broken(LandscapeRule::DescriptionLength);
    }
    if (tables->MAX_OFF() % 8 != 0) return broken(LandscapeRule::MaxOffNotMultipleOf8);
    const int last = tables->last_column();
    // Both limits on last are settled before the passes below, which use it as their loop bound.
    if (last < MIN_LAST_COLUMN) return broken(LandscapeRule::TooNarrow);
    if (last > MAX_LAST_COLUMN) return broken(LandscapeRule::TooWide);

    // The pair and outline checks read rows through the records, so each record must first be
    // known to lie inside the pool.
    if (const auto records = check_records(*tables, last); !records.sound()) return records;

    // Markers get a pass of their own because check_pair looks ahead to columns x + 1 and x + 2.
    for (int x = 0; x <= last; ++x) {
        if (tables->GUN_TABLE(x) > SILO_COLUMN) return broken(LandscapeRule::BadGunTableValue, x);
    }
    for (int x = 0; x <= last;) {
        if (tables->GUN_TABLE(x) == PLAIN_COLUMN) {
            ++x;
            continue;
        }
        if (const auto pair = check_pair(*tables, x, last); !pair.sound()) return pair;
        // Skips the pair's second column, which would otherwise be taken for the start of a new
        // pair. After a pair at 10 and 11 the scan goes on at 12, which check_pair has found to
        // exist and be plain.
        x += 2;
    }

    for (int x = 0; x <= last; ++x) {
        const uint16_t top = tables->top(x);
        // A gun's top lies GUN_LAST_Y rows above its entry row, so both limits move up by as much.
        // For other columns 479 and 32,252 still pass, while 478 and 32,253 fail.
        const int raise = tables->GUN_TABLE(x) == GUN_COLUMN ? GUN_LAST_Y : 0;
        if (top < LOWEST_TOP - raise || top > HIGHEST_TOP - raise) {
            return broken(LandscapeRule::TopOutOfRange, x);
        }
        if (x == 0) continue;
        const int entry = tables->entry_row(x);
        // A top of 500 with 10 rows allows entry rows 500 to 509.
        if (entry < top || entry > top + tables->row_count(x) - 1) {
            return broken(LandscapeRule::EntryRowOutsideRecord, x);
        }
        // Pairs are left out, as their rows have already been matched against the fixed shapes.
        // The range test above keeps the row index inside the record: entry row 503 under top 500
        // reads row 3.
        if (tables->GUN_TABLE(x) == PLAIN_COLUMN && (tables->row(x, entry - top) & 0x80) == 0) {
            return broken(LandscapeRule::EntryPixelNotSet, x);
        }
    }
    return {};
}

}  // namespace common
