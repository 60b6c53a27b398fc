// The bitmap messages, set in our own lettering, and the two star lists.
#include <cmath>
#include <sstream>

#include "tools/mkgamedata/mkgamedata.h"

namespace mkgamedata {

namespace {

constexpr int MESSAGE_WIDTH = 96;
constexpr int MESSAGE_ROWS = 9;
constexpr int GLYPH_ROWS = 7;
constexpr int STAR_END = 666;  // in the place of an x, ends a star list
constexpr int TILE_WIDTH = 640;
constexpr int TILE_HEIGHT = 480;

// A lit banner with its corners cut, and the text cut out of it, one dark column between
// letters, centred.
Bytes message(const std::string& text, const std::map<std::string, Picture>& font) {
    std::vector<const Picture*> glyphs;
    int width = -1;
    for (char c : text) {
        const std::string name = c == ' ' ? "space" : std::string(1, c);
        const auto found = font.find(name);
        if (found == font.end() || found->second.height != GLYPH_ROWS) {
            throw BuildError(std::string("no 7-row letter for '") + c + "'");
        }
        glyphs.push_back(&found->second);
        width += found->second.width + 1;
    }
    if (width > MESSAGE_WIDTH - 4) throw BuildError("message too wide: " + text);
    std::array<std::array<bool, MESSAGE_WIDTH>, MESSAGE_ROWS> lit{};
    for (auto& row : lit) row.fill(true);
    lit[0][0] = lit[0][MESSAGE_WIDTH - 1] = false;
    lit[MESSAGE_ROWS - 1][0] = lit[MESSAGE_ROWS - 1][MESSAGE_WIDTH - 1] = false;
    int x = (MESSAGE_WIDTH - width) / 2;
    for (const Picture* glyph : glyphs) {
        for (int gy = 0; gy < GLYPH_ROWS; ++gy) {
            for (int gx = 0; gx < glyph->width; ++gx) {
                if (glyph->lit(gx, gy)) {
                    lit[static_cast<size_t>(gy + 1)][static_cast<size_t>(x + gx)] = false;
                }
            }
        }
        x += glyph->width + 1;
    }
    Bytes out;
    for (const auto& row : lit) {
        for (int b = 0; b < MESSAGE_WIDTH / 8; ++b) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (row[static_cast<size_t>(8 * b + bit)])
                    byte |= static_cast<uint8_t>(0x80 >> bit);
            }
            out.push_back(byte);
        }
    }
    return out;
}

// A small fixed generator, so that every build makes the same sky.
class Stir {
  public:
    explicit Stir(uint32_t seed) : state_(seed) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

  private:
    uint32_t state_;
};

struct Star {
    int x, y;
};

// Stars scattered at random but never crowded, with a few close pairs, as a real sky
// has. Distances are measured on the tile as it repeats, so the seams do not show.
std::vector<Star> sky(int count, uint32_t seed, int spacing) {
    Stir stir(seed);
    std::vector<Star> stars;
    const auto near = [&](int x, int y, int limit) {
        for (const Star& s : stars) {
            int dx = std::abs(s.x - x), dy = std::abs(s.y - y);
            dx = std::min(dx, TILE_WIDTH - dx);
            dy = std::min(dy, TILE_HEIGHT - dy);
            if (dx * dx + dy * dy < limit * limit) return true;
        }
        return false;
    };
    for (int tries = 0; static_cast<int>(stars.size()) < count; ++tries) {
        if (tries > 100000) throw BuildError("cannot place the stars");
        if (!stars.empty() && stir.below(9) == 0) {
            // A double star beside one already placed.
            const Star& host =
                stars[static_cast<size_t>(stir.below(static_cast<int>(stars.size())))];
            const int x = (host.x + 2 + stir.below(3) + TILE_WIDTH) % TILE_WIDTH;
            const int y = (host.y - 2 + stir.below(5) + TILE_HEIGHT) % TILE_HEIGHT;
            if (!near(x, y, 2)) stars.push_back({x, y});
            continue;
        }
        const int x = stir.below(TILE_WIDTH), y = stir.below(TILE_HEIGHT);
        if (!near(x, y, spacing)) stars.push_back({x, y});
    }
    return stars;
}

Bytes star_list(const std::vector<Star>& stars, size_t item_size) {
    Bytes out;
    for (const Star& s : stars) {
        append_word(out, s.x);
        append_word(out, s.y);
    }
    append_word(out, STAR_END);
    out.resize(item_size, 0);
    return out;
}

}  // namespace

void build_messages(Block& block, const std::filesystem::path& assets) {
    const auto font = read_pictures(assets / "font.txt");
    std::istringstream in(read_file(assets / "messages.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('='), open = line.find('"'), close = line.rfind('"');
        if (equals == std::string::npos || open == std::string::npos || close <= open) {
            throw BuildError("messages.txt: expected NAME = \"TEXT\"");
        }
        std::string name = line.substr(0, equals);
        name.erase(name.find_last_not_of(' ') + 1);
        block.put_exact(item_by_name(name), message(line.substr(open + 1, close - open - 1), font));
    }
}

void build_stars(Block& block) {
    // Each list fills its item: 72 and 56 stars and the end mark.
    const size_t up = game::item_info(Item::UP_STARS).size;
    const size_t down = game::item_info(Item::DOWN_STARS).size;
    block.put_exact(Item::UP_STARS,
                    star_list(sky(static_cast<int>((up - 2) / 4), 0x5EED0001, 40), up));
    block.put_exact(Item::DOWN_STARS,
                    star_list(sky(static_cast<int>((down - 2) / 4), 0x5EED0002, 44), down));
}

}  // namespace mkgamedata
