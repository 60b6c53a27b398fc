/*
 * Keeps the output block and the helpers that the build steps share. A step makes the bytes of an
 * item and hands them to put or put_exact, which copy them to the item's fixed place and mark it
 * in written_; missing reads those marks at the end. Drawings come in through read_pictures, have
 * their size checked by picture and are packed by column_bytes. Bad input is reported by throwing
 * BuildError.
 */
#include <algorithm>
#include <fstream>
#include <sstream>

#include "tools/mkgamedata/mkgamedata.h"

namespace mkgamedata {

void Block::put(Item item, std::span<const uint8_t> data) {
    const game::ItemInfo info = game::item_info(item);
    const std::string name(game::item_name(item));
    // Both checks come before the copy, so a refused write changes neither bytes nor written_.
    if (written_[static_cast<size_t>(item)]) throw BuildError(name + " is written twice");
    if (data.size() > info.size) {
        throw BuildError(name + " needs " + std::to_string(data.size()) + " bytes, has " +
                         std::to_string(info.size));
    }
    std::copy(data.begin(), data.end(), bytes.begin() + info.offset);
    written_[static_cast<size_t>(item)] = true;
}

void Block::put_exact(Item item, std::span<const uint8_t> data) {
    const game::ItemInfo info = game::item_info(item);
    if (data.size() != info.size) {
        throw BuildError(std::string(game::item_name(item)) + " must be " +
                         std::to_string(info.size) + " bytes, is " + std::to_string(data.size()));
    }
    // The size already matches here, so put adds the refusal of a second write, the copy and the
    // mark.
    put(item, data);
}

std::vector<std::string> Block::missing() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < game::ITEM_COUNT; ++i) {
        if (!written_[i]) names.emplace_back(game::ITEM_NAMES[i]);
    }
    return names;
}

// 666 is 0x029A and goes out as 9A 02. A negative value keeps its two's complement form: -80 goes
// out as B0 FF, which a signed 16-bit read turns back into -80.
void append_word(Bytes& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The match is exact, so spaces around the name must be trimmed before the call.
Item item_by_name(const std::string& name) {
    for (size_t i = 0; i < game::ITEM_COUNT; ++i) {
        if (game::ITEM_NAMES[i] == name) return static_cast<Item>(i);
    }
    throw BuildError("no item named " + name);
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw BuildError("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

char Picture::at(int x, int y) const {
    // Reading outside the drawing gives an empty pixel, which lets column_bytes run past the right
    // edge when the width is not a multiple of 8.
    if (x < 0 || y < 0 || x >= width || y >= height) return '.';
    return rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
}

std::map<std::string, Picture> read_pictures(const std::filesystem::path& file) {
    std::map<std::string, Picture> pictures;
    std::istringstream in(read_file(file));
    std::string line;
    Picture* current = nullptr;
    std::string current_name;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Without this, a file with CRLF line ends would count the carriage return as a lit pixel
        // and make each row one too wide.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto where = [&] { return file.filename().string() + ":" + std::to_string(number); };
        // Blank lines end a picture; lines starting with ';' are comments.
        if (line.find_first_not_of(' ') == std::string::npos) {
            current = nullptr;
            continue;
        }
        if (line[0] == ';') continue;
        if (line[0] == '[') {
            const auto close = line.find(']');
            if (close == std::string::npos) throw BuildError(where() + ": unclosed [");
            current_name = line.substr(1, close - 1);
            if (pictures.count(current_name)) throw BuildError(where() + ": repeated picture");
            // The pointer stays good while later sections are added, because std::map does not
            // move its elements on insertion.
            current = &pictures[current_name];
            continue;
        }
        if (!current) throw BuildError(where() + ": picture row outside a [section]");
        // Blank lines were dealt with above, so a row here has at least one character and width 0
        // can only mean the first row.
        if (current->width == 0) current->width = static_cast<int>(line.size());
        if (static_cast<int>(line.size()) != current->width) {
            throw BuildError(where() + ": row width differs in [" + current_name + "]");
        }
        current->rows.push_back(line);
        current->height = static_cast<int>(current->rows.size());
    }
    return pictures;
}

// The result refers into the map, so the map must outlive it. A section without rows has height 0
// and is refused here.
const Picture& picture(const std::map<std::string, Picture>& pictures, const std::string& name,
                       int width, int max_height) {
    const auto found = pictures.find(name);
    if (found == pictures.end()) throw BuildError("no picture [" + name + "]");
    const Picture& p = found->second;
    if (p.width != width || p.height < 1 || p.height > max_height) {
        throw BuildError("[" + name + "] must be " + std::to_string(width) + " wide and 1 to " +
                         std::to_string(max_height) + " rows high");
    }
    return p;
}

// A picture 16 wide and 37 high gives 74 bytes: 0 to 36 for the left half, 37 to 73 for the right.
// The leftmost pixel is the top bit, so "#......." packs to 0x80.
Bytes column_bytes(const Picture& picture) {
    Bytes out;
    for (int column = 0; column < picture.width; column += 8) {
        for (int y = 0; y < picture.height; ++y) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (picture.lit(column + bit, y)) byte |= static_cast<uint8_t>(0x80 >> bit);
            }
            out.push_back(byte);
        }
    }
    return out;
}

}  // namespace mkgamedata
