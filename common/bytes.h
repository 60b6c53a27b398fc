// Byte access for the tables that are byte arrays on disk and in memory (the landscape,
// the game data, BALLISTIC and LIMIT, the tunes, text records): little-endian words, and
// reads and writes that cannot leave the bytes they are given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace common {

// A byte of the table; 0 outside it.
constexpr uint8_t read_byte(std::span<const uint8_t> bytes, size_t at) {
    return at < bytes.size() ? bytes[at] : 0;
}

// The little-endian word at `at`, each of its bytes read as read_byte does: a word that
// runs past the end keeps its low byte.
constexpr uint16_t read_word(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(read_byte(bytes, at) | (read_byte(bytes, at + 1) << 8));
}

// The little-endian word at `at`, or `outside` unless both of its bytes are in the table.
constexpr uint16_t word_or(std::span<const uint8_t> bytes, size_t at, uint16_t outside) {
    return at < bytes.size() && at + 1 < bytes.size() ? read_word(bytes, at) : outside;
}

// Writes a little-endian word; a word that would not lie wholly in the table is dropped.
constexpr void write_word(std::span<uint8_t> bytes, size_t at, uint16_t value) {
    if (at >= bytes.size() || at + 1 >= bytes.size()) return;
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// A byte table of a fixed size with little-endian words.
// Hardened: reads outside it give 0 and writes outside it are dropped, so no offset,
// however damaged, leaves the table.
template <size_t SIZE>
class ByteTable {
  public:
    uint8_t byte(uint32_t at) const { return read_byte(bytes_, at); }
    void set_byte(uint32_t at, uint8_t value) {
        if (at < SIZE) bytes_[at] = value;
    }
    int16_t word(uint32_t at) const { return static_cast<int16_t>(read_word(bytes_, at)); }
    void set_word(uint32_t at, int16_t value) {
        write_word(bytes_, at, static_cast<uint16_t>(value));
    }
    const std::array<uint8_t, SIZE>& bytes() const { return bytes_; }

  private:
    std::array<uint8_t, SIZE> bytes_{};
};

// --- text records: a 16-bit character count, then that many characters

// The record's count word; 0 for a record too short to hold one.
constexpr uint16_t text_count(std::span<const uint8_t> record) {
    return word_or(record, 0, 0);
}

// The header of a record of `count` characters.
constexpr std::array<uint8_t, 2> text_header(size_t count) {
    return {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
}

}  // namespace common
