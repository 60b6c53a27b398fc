// The picture sheet: every picture of a built GAMEDATA, drawn the way the game draws it,
// on one page for looking at (lit pixels white on black, as on the screen).
#include <fstream>

#include "tools/mkgamedata/mkgamedata.h"

namespace mkgamedata {

namespace {

constexpr int SHEET_WIDTH = 1920;
constexpr int CELL = 48;  // module cells, in game pixels
constexpr int SCALE = 4;

// The editor's gun and silo, to show the game's rubble and silo pictures in place.
constexpr std::array<uint8_t, 38> GUN = {0x0F, 0x18, 0x30, 0x60, 0xC0, 0x80, 0x80, 0x80, 0x80, 0xC0,
                                         0x60, 0x30, 0x78, 0xCF, 0x84, 0x84, 0x84, 0x84, 0xFF, 0xF0,
                                         0x18, 0x0C, 0x06, 0x03, 0x01, 0x01, 0x01, 0x01, 0x03, 0x06,
                                         0x0C, 0x1E, 0xF3, 0x21, 0x21, 0x21, 0x21, 0xFF};

std::array<uint8_t, 74> silo() {
    std::array<uint8_t, 74> rows{};
    const uint8_t left_head[] = {0xFF, 0xFF, 0xC0, 0x81, 0x81, 0x82, 0x82, 0x84, 0x84};
    const uint8_t right_head[] = {0xFF, 0xFF, 0x03, 0x81, 0x81, 0x41, 0x41, 0x21, 0x21};
    for (int i = 0; i < 9; ++i) rows[i] = left_head[i], rows[37 + i] = right_head[i];
    for (int i = 9; i < 34; ++i) rows[i] = 0x88, rows[37 + i] = 0x11;
    rows[34] = 0x8F, rows[35] = 0x86, rows[36] = 0xFF;
    rows[71] = 0xF1, rows[72] = 0x61, rows[73] = 0xFF;
    return rows;
}

class Sheet {
  public:
    explicit Sheet(std::span<const uint8_t> data) : data_(data) {}

    uint8_t byte(size_t at) const { return at < data_.size() ? data_[at] : 0; }
    int word(size_t at) const { return byte(at) | (byte(at + 1) << 8); }
    int sword(size_t at) const { return static_cast<int16_t>(word(at)); }
    size_t item(Item i) const { return game::item_info(i).offset; }

    // One game pixel, drawn as a scale x scale square.
    void dot(int x, int y, int scale) {
        for (int j = 0; j < scale; ++j) {
            for (int i = 0; i < scale; ++i)
                set(x * scale + i + origin_x_, y * scale + j + origin_y_);
        }
    }
    void set(int x, int y) {
        if (x < 0 || x >= SHEET_WIDTH || y < 0) return;
        if (static_cast<size_t>(y) >= pixels_.size()) pixels_.resize(static_cast<size_t>(y) + 1);
        pixels_[static_cast<size_t>(y)][static_cast<size_t>(x)] = true;
    }
    void origin(int x, int y) { origin_x_ = x, origin_y_ = y; }
    // A dotted frame that marks off a cell without looking like a picture.
    void frame(int x, int y, int w, int h) {
        for (int i = 0; i < w; i += 4) set(x + i, y), set(x + i, y + h - 1);
        for (int j = 0; j < h; j += 4) set(x, y + j), set(x + w - 1, y + j);
    }
    // An 8-pixel wide picture: a row count and rows, or given rows.
    void rows8(const uint8_t* rows, int count, int x, int y, int scale) {
        for (int r = 0; r < count; ++r) {
            for (int b = 0; b < 8; ++b) {
                if (rows[r] & (0x80 >> b)) dot(x + b, y + r, scale);
            }
        }
    }
    void shape(size_t offset, int x, int y, int scale) {
        const size_t at = item(Item::BALLISTIC_TABLE) + offset;
        // Hardened: a damaged row count is held to 40 rows.
        const int count = std::min(word(at), 40);
        std::vector<uint8_t> rows;
        for (int r = 0; r < count; ++r) rows.push_back(byte(at + 2 + static_cast<size_t>(r)));
        rows8(rows.data(), count, x, y, scale);
    }

    void modules() {
        for (int k = 0; k < 20; ++k) {
            const int cx = (k % 10) * CELL * SCALE, cy = (k / 10) * CELL * SCALE;
            frame(cx, cy, CELL * SCALE, CELL * SCALE);
            // A little screen of the cell's size: the flames read back what is drawn.
            std::array<std::array<bool, CELL>, CELL> screen{};
            const size_t bitmap =
                item(Item::MODULE) + static_cast<size_t>(word(item(Item::MODOFF) + 2 * k));
            for (int y = 0; y < 24; ++y) {
                for (int x = 0; x < 24; ++x) {
                    if (byte(bitmap + 3 * y + x / 8) & (0x80 >> (x % 8)))
                        screen[y + 12][x + 12] = true;
                }
            }
            // Walk the plumes from the sprite's top-left as the game does: byte steps on
            // 80-byte rows and pixel steps carried into the next byte.
            int position = 12 * 80 + 1;  // the sprite at (12, 12) of an 80-byte wide screen
            int bit = 4;
            const size_t flame =
                item(Item::FLAME) + static_cast<size_t>(word(item(Item::FLOFF) + 2 * k));
            std::array<std::vector<std::pair<int, int>>, 2> plumes;
            for (int p = 0; p < 26; ++p) {
                position += sword(flame + 4 * p);
                bit += byte(flame + 4 * p + 2);
                if (bit >= 8) ++position, bit -= 8;
                const int x = (position % 80) * 8 + bit, y = position / 80;
                plumes[p / 13].push_back({x, y});
            }
            for (auto& plume : plumes) {
                for (const auto& [x, y] : plume) {
                    if (x < 0 || y < 0 || x >= CELL || y >= CELL || screen[y][x]) break;
                    screen[y][x] = true;
                }
            }
            origin(cx, cy);
            for (int y = 0; y < CELL; ++y) {
                for (int x = 0; x < CELL; ++x) {
                    if (screen[y][x]) dot(x, y, SCALE);
                }
            }
        }
    }

    // The five crash pieces of each orientation where they start, pulled a little apart
    // along the separation direction, and each strip set one pixel off its neighbour.
    void debris(int top) {
        for (int k = 0; k < 20; ++k) {
            const int cx = (k % 10) * CELL * SCALE, cy = top + (k / 10) * CELL * SCALE;
            frame(cx, cy, CELL * SCALE, CELL * SCALE);
            origin(cx, cy);
            const int sx = static_cast<int8_t>(byte(item(Item::SEPARATE) + 4 * k));
            const int sy = static_cast<int8_t>(byte(item(Item::SEPARATE) + 4 * k + 2));
            const int tx = sword(item(Item::THR_COL_CON) + 4 * k),
                      ty = sword(item(Item::THR_COL_CON) + 4 * k + 2);
            const int gx = sword(item(Item::CAR_COL_CON) + 4 * k),
                      gy = sword(item(Item::CAR_COL_CON) + 4 * k + 2);
            for (int i = 0; i < 2; ++i) {
                shape(18 + 36 * k + 18 * i, 12 + tx + 8 * i + i - sx / 3, 12 + ty - sy / 3, SCALE);
            }
            for (int i = 0; i < 3; ++i) {
                shape(738 + 78 * k + 26 * i, 12 + gx + 8 * i + i - 1 + sx / 3, 12 + gy + sy / 3,
                      SCALE);
            }
        }
    }

    void ground_pictures(int top) {
        const int scale = 6;
        origin(0, top);
        int x = 2;
        for (size_t offset : {size_t{0}, size_t{9}, size_t{2298}, size_t{2302}}) {
            shape(offset, x, 2, scale);
            x += 12;
        }
        // Gun, then the gun after its dome is gone and its lower rows replaced by rubble.
        rows8(GUN.data(), 19, x, 2, scale), rows8(GUN.data() + 19, 19, x + 8, 2, scale);
        x += 20;
        std::vector<uint8_t> rubble;
        for (int i = 0; i < 16; ++i)
            rubble.push_back(byte(item(Item::RUBBLE) + static_cast<size_t>(i)));
        rows8(rubble.data(), 8, x, 2 + 11, scale),
            rows8(rubble.data() + 8, 8, x + 8, 2 + 11, scale);
        x += 20;
        const auto original = silo();
        const std::array<const uint8_t*, 3> silos = {original.data(),
                                                     data_.data() + item(Item::EMPTY_SILO),
                                                     data_.data() + item(Item::MISSILE_RUBBLE)};
        for (const uint8_t* rows : silos) {
            for (int i = 0; i < 24; ++i) dot(x - 4 + i, 2 + 19, scale);  // ground line
            rows8(rows, 37, x, 2 + 19, scale), rows8(rows + 37, 37, x + 8, 2 + 19, scale);
            x += 24;
        }
        // The upright module standing on a flat ground line, which lies in the row below
        // its picture.
        x += 4;
        for (int i = -8; i < 32; ++i) dot(x + i, 2 + 19, scale);
        const size_t bitmap = item(Item::MODULE) + static_cast<size_t>(word(item(Item::MODOFF)));
        for (int y = 0; y < 24; ++y) {
            for (int b = 0; b < 24; ++b) {
                if (byte(bitmap + 3 * y + b / 8) & (0x80 >> (b % 8)))
                    dot(x + b, 2 + 19 - 23 + y, scale);
            }
        }
    }

    void messages(int top) {
        const Item items[] = {Item::RT_ALT_MESSAGE, Item::C_MESSAGE, Item::THRUST_MESSAGE,
                              Item::NEW_MODULE_MESSAGE};
        for (int m = 0; m < 4; ++m) {
            origin((m % 2) * 110 * SCALE, top + (m / 2) * 12 * SCALE);
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 96; ++x) {
                    if (byte(item(items[m]) + 12 * y + x / 8) & (0x80 >> (x % 8)))
                        dot(x + 2, y + 1, SCALE);
                }
            }
        }
    }

    // The two star tiles side by side, and the two together as the high sky shows them.
    void stars(int top) {
        const Item lists[] = {Item::UP_STARS, Item::DOWN_STARS};
        for (int panel = 0; panel < 3; ++panel) {
            const int left = panel * 645;
            frame(left, top, 642, 482);
            origin(left + 1, top + 1);
            for (int l = 0; l < 2; ++l) {
                if (panel != 2 && panel != l) continue;
                for (size_t at = item(lists[l]);
                     at + 4 <= item(lists[l]) + game::item_info(lists[l]).size; at += 4) {
                    if (word(at) == 666) break;
                    dot(word(at), word(at + 2), 1);
                }
            }
        }
    }

    void write(const std::filesystem::path& out) const {
        std::ofstream file(out, std::ios::binary);
        if (!file) throw BuildError("cannot write " + out.string());
        file << "P4\n" << SHEET_WIDTH << " " << pixels_.size() << "\n";
        for (const auto& row : pixels_) {
            for (int b = 0; b < SHEET_WIDTH / 8; ++b) {
                uint8_t byte = 0;
                for (int i = 0; i < 8; ++i) {
                    if (!row[static_cast<size_t>(8 * b + i)])
                        byte |= static_cast<uint8_t>(0x80 >> i);
                }
                file.put(static_cast<char>(byte));
            }
        }
    }

  private:
    std::span<const uint8_t> data_;
    std::vector<std::array<bool, SHEET_WIDTH>> pixels_;
    int origin_x_ = 0, origin_y_ = 0;
};

}  // namespace

void render_sheet(std::span<const uint8_t> gamedata, const std::filesystem::path& out) {
    if (gamedata.size() < game::GAMEDATA_SIZE) throw BuildError("GAMEDATA is short");
    Sheet sheet(gamedata);
    const int band = 2 * CELL * SCALE + 16;
    sheet.modules();
    sheet.debris(band);
    sheet.ground_pictures(2 * band);
    sheet.messages(2 * band + 62 * 6);
    sheet.stars(2 * band + 62 * 6 + 26 * SCALE);
    sheet.write(out);
}

}  // namespace mkgamedata
