/*
 * Fills one fixed byte block from the data file and hands out pieces of it by item, using the
 * offset and size table. The item readers return views into the block, not copies, so they last
 * only as long as the GameData object and show whatever a later load writes. Lengths stored in the
 * data are clipped before use. The startup messages are built without the block, so they work when
 * loading fails.
 */
#include "game/gamedata.h"

#include <algorithm>

namespace game {

std::string startup_error_text(std::string_view folder) {
    return "The game data file GAMEDATA is missing or cannot be read in the folder\r\n" +
           std::string(folder) +
           "\r\nStart the game with --data DIR to name the folder that holds it. Press any key.";
}

std::string startup_error_line(std::string_view folder) {
    return "the game data file GAMEDATA is missing or cannot be read in the folder " +
           std::string(folder) +
           "; start the game with --data DIR to name the folder that holds it";
}

std::string shown_folder(const std::filesystem::path& dir) {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(dir, ec);
    // If absolute fails, the path is shown as given. Normalizing turns /games/x/../data/ into
    // /games/data/, which still ends in a slash.
    std::string shown = (ec ? dir : whole).lexically_normal().string();
    // The size test keeps the root folder, a lone slash, from becoming empty.
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    return shown;
}

bool GameData::load(const platform::DataDir& dir) {
    const auto bytes_read = dir.read(GAMEDATA_NAME, GAMEDATA_SIZE);
    // A failed read returns before the copy, so the block keeps its former contents.
    if (!bytes_read) return false;
    // Kept: a short file fills only what it has; the rest keeps its zeros.
    std::copy_n(bytes_read->begin(), std::min<size_t>(bytes_read->size(), GAMEDATA_SIZE),
                block.begin());
    return true;
}

std::span<const uint8_t> GameData::bytes(Item item) const {
    return std::span<const uint8_t>(block).subspan(offset(item), size(item));
}

std::span<uint8_t> GameData::bytes(Item item) {
    return std::span<uint8_t>(block).subspan(offset(item), size(item));
}

uint8_t GameData::byte(Item item, uint32_t at) const {
    return at < size(item) ? block[offset(item) + at] : 0;
}

uint16_t GameData::word(Item item, uint32_t at) const {
    if (at >= size(item)) return 0;
    return common::read_word(bytes(item), at);
}

std::span<const uint8_t> GameData::text(Item item) const {
    const std::span<const uint8_t> all = bytes(item);
    if (all.size() < 2) return all.first(0);
    // The first two bytes hold the count, so a 7-byte item yields at most 5 characters.
    const size_t count = std::min<size_t>(word(item, 0), all.size() - 2);
    return all.first(2 + count);
}

std::string_view GameData::characters(Item item) const {
    const std::span<const uint8_t> record = text(item);
    if (record.size() < 2) return {};
    return {reinterpret_cast<const char*>(record.data()) + 2, record.size() - 2};
}

std::string_view GameData::dollar_string(Item item) const {
    const std::span<const uint8_t> all = bytes(item);
    const auto end = std::find(all.begin(), all.end(), uint8_t{'$'});
    return {reinterpret_cast<const char*>(all.data()), static_cast<size_t>(end - all.begin())};
}

std::vector<std::span<const uint8_t>> GameData::remark_lines(Item item) const {
    std::vector<std::span<const uint8_t>> lines;
    const std::span<const uint8_t> all = bytes(item);
    const uint16_t count = word(item, 0);
    size_t at = 2;
    // Requiring room for a length word also keeps the subtraction below from wrapping under zero.
    for (uint16_t n = 0; n < count && at + 2 <= all.size(); ++n) {
        const size_t length =
            std::min<size_t>(word(item, static_cast<uint32_t>(at)), all.size() - at - 2);
        lines.push_back(all.subspan(at, 2 + length));
        at += 2 + length;
    }
    return lines;
}

std::span<const uint8_t> GameData::module_bitmap(int orientation) const {
    if (orientation < 0 || orientation >= 20) return {};
    // MODOFF holds two-byte entries, so orientation 3 reads its bytes 6 and 7.
    const uint32_t start =
        offset(Item::MODULE) + word(Item::MODOFF, static_cast<uint32_t>(orientation) * 2);
    if (start >= GAMEDATA_SIZE) return {};
    // The view can be shorter than 72 bytes: a start of 11050 leaves 35.
    return std::span<const uint8_t>(block).subspan(start,
                                                   std::min<uint32_t>(72, GAMEDATA_SIZE - start));
}

}  // namespace game
