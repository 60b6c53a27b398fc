// mkgamedata: builds GAMEDATA from the readable sources in assets/, and draws every
// picture of a built file onto one sheet for looking at.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/gamedata_items.h"

namespace mkgamedata {

using game::Item;
using Bytes = std::vector<uint8_t>;

struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file being built: every item must be written exactly once.
class Block {
  public:
    std::array<uint8_t, game::GAMEDATA_SIZE> bytes{};

    // Writes data at the start of the item; fails when it does not fit. Bytes of the
    // item past the data stay 0.
    void put(Item item, std::span<const uint8_t> data);
    // As put, but the data must fill the item exactly.
    void put_exact(Item item, std::span<const uint8_t> data);
    bool written(Item item) const { return written_[static_cast<size_t>(item)]; }
    // Names of the items not written yet.
    std::vector<std::string> missing() const;

  private:
    std::array<bool, game::ITEM_COUNT> written_{};
};

void append_word(Bytes& out, int value);  // little-endian, low 16 bits

Item item_by_name(const std::string& name);

// A drawing made of rows of characters; '.' is always empty.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;
    char at(int x, int y) const;
    bool lit(int x, int y) const { return at(x, y) != '.'; }
};
// Reads "[name]" sections of pictures; a picture's rows all have one width.
std::map<std::string, Picture> read_pictures(const std::filesystem::path& file);
const Picture& picture(const std::map<std::string, Picture>& pictures, const std::string& name,
                       int width, int max_height);
// Rows of an 8- or 16-pixel wide picture as column bytes: all rows of the first 8
// columns, then (when 16 wide) all rows of the next 8.
Bytes column_bytes(const Picture& picture);

std::string read_file(const std::filesystem::path& file);

void build_texts(Block& block, const std::filesystem::path& file);
void build_tables(Block& block);
void build_sprites(Block& block, const std::filesystem::path& assets);
void build_messages(Block& block, const std::filesystem::path& assets);
void build_stars(Block& block);
void build_tunes(Block& block, const std::filesystem::path& file);

// Draws every picture item of a built file and writes a PBM.
void render_sheet(std::span<const uint8_t> gamedata, const std::filesystem::path& out);

}  // namespace mkgamedata
