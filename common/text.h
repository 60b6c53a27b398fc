// Text records: a 16-bit character count, then that many characters, no terminator.
// Every string on a text screen is one, printed at a row and column in one attribute.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "platform/pc/machine.h"

namespace common {

// Colour attributes of the menus.
constexpr uint8_t ITEM_ATTRIBUTE = 2;        // green on black: items, directory lines
constexpr uint8_t CURRENT_ATTRIBUTE = 0x20;  // black on green: the current item
constexpr uint8_t ERROR_ATTRIBUTE = 7;       // light grey on black: error messages

// The record's characters: count of them.
// Hardened: a count past the end of the record's bytes is cut there.
inline std::span<const uint8_t> text_chars(std::span<const uint8_t> record) {
    if (record.size() < 2) return {};
    return record.subspan(2, std::min<size_t>(text_count(record), record.size() - 2));
}

// A text record built at compile time from a string literal.
template <size_t N>
constexpr std::array<uint8_t, N + 1> text_record(const char (&text)[N]) {
    std::array<uint8_t, N + 1> record{};
    const auto header = text_header(N - 1);
    record[0] = header[0];
    record[1] = header[1];
    for (size_t i = 0; i + 1 < N; ++i) record[2 + i] = uint8_t(text[i]);
    return record;
}

// A text record built at run time.
std::vector<uint8_t> make_text_record(std::string_view text);

// Writes the record's characters at the row and column in the attribute, as the video
// BIOS write-string service does: bell, backspace, line feed and carriage return act
// instead of showing, and the cursor ends after the last character.
void PRINT_TEXT(platform::Machine& machine, int row, int column, uint8_t attribute,
                std::span<const uint8_t> record);

}  // namespace common
