// The game data block: every text, table, sprite, bitmap message, star table and tune of
// the game, read once at start-up from GAMEDATA. It stays a byte array, because offsets
// into it are what the rest of the game passes around.
// Hardened: every read goes through an accessor that returns 0 past the end, so a damaged
// file can spoil a picture but never make the game read outside the block.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "game/gamedata_items.h"
#include "platform/pc/files.h"

namespace game {

// The start-up error, shown with ERROR_MESSAGE when GAMEDATA cannot be opened; the program
// carries it itself because the file's own texts are not there to use. It names the folder
// looked in and the option that names another: three lines from the top row.
std::string startup_error_text(std::string_view folder);
// The same, one line, for standard error.
std::string startup_error_line(std::string_view folder);
// The data folder as the player should read it: whole, from the root.
std::string shown_folder(const std::filesystem::path& dir);

constexpr std::string_view GAMEDATA_NAME = "GAMEDATA";

class GameData {
  public:
    // All zero until loaded, as the block was at program start.
    std::array<uint8_t, GAMEDATA_SIZE> block{};

    // Reads GAMEDATA from the data directory into the block. The file is opened for
    // reading only. At most GAMEDATA_SIZE bytes are read; a shorter file leaves the rest
    // of the block as it was. False when the file cannot be opened.
    bool load(const platform::DataDir& dir);

    static constexpr uint16_t offset(Item item) { return item_info(item).offset; }
    static constexpr uint16_t size(Item item) { return item_info(item).size; }

    // The item's bytes. The mutable form exists for LANDSCP_TEXT, the directory buffer.
    std::span<const uint8_t> bytes(Item item) const;
    std::span<uint8_t> bytes(Item item);

    // Reads by offset into the block; past its end they give 0. Words are little-endian.
    uint8_t byte(uint32_t off) const { return off < GAMEDATA_SIZE ? block[off] : 0; }
    int8_t sbyte(uint32_t off) const { return static_cast<int8_t>(byte(off)); }
    uint16_t word(uint32_t off) const { return common::read_word(block, off); }
    int16_t sword(uint32_t off) const { return static_cast<int16_t>(word(off)); }

    // Reads at a byte position within one item; past the item's end they give 0.
    uint8_t byte(Item item, uint32_t at) const;
    int8_t sbyte(Item item, uint32_t at) const { return static_cast<int8_t>(byte(item, at)); }
    uint16_t word(Item item, uint32_t at) const;
    int16_t sword(Item item, uint32_t at) const { return static_cast<int16_t>(word(item, at)); }

    // A text record item: the whole record, count word and characters, as the text
    // screen prints it.
    // Hardened: the count is clipped to the item so it cannot reach past it.
    std::span<const uint8_t> text(Item item) const;
    // Only the characters of a text record item.
    std::string_view characters(Item item) const;
    // A '$'-ended item (LAST_TEXT, MODULE_TEXT): the characters before the '$'.
    // Hardened: the whole item when it holds none, and never more.
    std::string_view dollar_string(Item item) const;
    // A remark block: its lines (each a whole text record), at most the block's count.
    // Hardened: no line reaches past the item.
    std::vector<std::span<const uint8_t>> remark_lines(Item item) const;

    // The module bitmap of one orientation (ROTATION / 2, 0..19): 72 bytes at
    // MODULE + MODOFF.
    // Hardened: a damaged MODOFF is clipped to the block.
    std::span<const uint8_t> module_bitmap(int orientation) const;
};

}  // namespace game
