// Every rule the game puts on the contents of GAMEDATA, checked on the built file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>

#include "game/gamedata.h"

namespace {

using game::GameData;
using game::Item;

constexpr double PI = std::numbers::pi;

// The file is loaded once, on the first call, and shared read-only by the tests. A failed load is
// reported with EXPECT_TRUE, which does not stop the test, so the checks then run on whatever the
// object holds.
const GameData& built() {
    static const GameData data = [] {
        GameData d;
        const std::filesystem::path file(ORB_GAMEDATA_FILE);
        EXPECT_TRUE(d.load(platform::DataDir(file.parent_path())));
        return d;
    }();
    return data;
}

// y grows downwards, so angles turn clockwise. atan2 gives -180 to 180 and negatives are lifted by
// 360: straight up, (0, -1), is -90 and becomes 270.
double degrees_of(double x, double y) {  // 0 right, 90 down, as on the screen
    double a = std::atan2(y, x) * 180.0 / PI;
    return a < 0 ? a + 360.0 : a;
}
// Takes the shorter way round, so 350 and 10 are 20 apart, not 340; angles past 360 are allowed.
double angle_between(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}
// The direction the top of the module points in orientation k: turned 18k degrees
// clockwise from straight up.
double nose_degrees(int k) {
    return std::fmod(270.0 + 18.0 * k, 360.0);
}

// Lit pixels as (x, y) pairs, so shapes stored in different layouts can be compared as sets. cx
// and cy are the mean position and need at least one pixel: an empty set divides 0 by 0, and the
// NaN fails the comparisons made with it.
struct Pixels {
    std::set<std::pair<int, int>> lit;
    double cx() const {
        double s = 0;
        for (const auto& p : lit) s += p.first;
        return s / static_cast<double>(lit.size());
    }
    double cy() const {
        double s = 0;
        for (const auto& p : lit) s += p.second;
        return s / static_cast<double>(lit.size());
    }
};

// Rows are three bytes, leftmost pixel in the top bit: x = 10 lies in byte 3 * y + 1 under mask
// 0x20. The size is tested again in the loop because EXPECT_EQ does not stop on a wrong one.
Pixels module_pixels(int k) {
    Pixels pixels;
    const auto bitmap = built().module_bitmap(k);
    EXPECT_EQ(bitmap.size(), 72u);
    for (int y = 0; y < 24 && bitmap.size() == 72; ++y) {
        for (int x = 0; x < 24; ++x) {
            if (bitmap[static_cast<size_t>(3 * y + x / 8)] & (0x80 >> (x % 8)))
                pixels.lit.insert({x, y});
        }
    }
    return pixels;
}

// A shape of BALLISTIC_TABLE drawn at (x, y); returns its row count.
int add_shape(Pixels& pixels, uint32_t shape, int x, int y) {
    // A shape is a word holding the row count, then one byte, eight pixels, a row. Drawing stops
    // at 64 rows so that a spoilt count cannot run far past the shape, while the full count is
    // returned for the caller to judge.
    const GameData& d = built();
    const uint32_t at = GameData::offset(Item::BALLISTIC_TABLE) + shape;
    const int rows = d.word(at);
    for (int r = 0; r < rows && r < 64; ++r) {
        for (int b = 0; b < 8; ++b) {
            if (d.byte(at + 2 + static_cast<uint32_t>(r)) & (0x80 >> b))
                pixels.lit.insert({x + b, y + r});
        }
    }
    return rows;
}

struct Debris {
    Pixels thruster, cargo;
};

// Builds the module's two sections for orientation k. The thruster is two strips of 2 + 16 bytes,
// 36 an orientation, and the cargo three strips of 2 + 24, 78 an orientation; 18 + 36 * 20 = 738
// is where the cargo begins. Each strip stands 8 pixels right of the one before it.
Debris debris(int k) {
    const GameData& d = built();
    Debris pieces;
    const uint32_t e = 4 * static_cast<uint32_t>(k);
    const int tx = d.sword(Item::THR_COL_CON, e), ty = d.sword(Item::THR_COL_CON, e + 2);
    const int cx = d.sword(Item::CAR_COL_CON, e), cy = d.sword(Item::CAR_COL_CON, e + 2);
    const uint32_t thruster = 18 + 36 * static_cast<uint32_t>(k);
    const uint32_t cargo = 738 + 78 * static_cast<uint32_t>(k);
    EXPECT_LE(add_shape(pieces.thruster, thruster, tx, ty), 16);
    EXPECT_LE(add_shape(pieces.thruster, thruster + 18, tx + 8, ty), 16);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_LE(add_shape(pieces.cargo, cargo + 26 * i, cx + 8 * static_cast<int>(i), cy), 24);
    }
    return pieces;
}

// ---- Texts

TEST(Texts, EveryTextRecordFillsItsItem) {
    // A text record is a length word followed by exactly that many characters, hence the size less
    // 2. The ranges rest on the order of the enumerators in Item, so a new item placed inside one
    // is held to this format too.
    const GameData& d = built();
    for (size_t i = 0; i < game::ITEM_COUNT; ++i) {
        const Item item = static_cast<Item>(i);
        const bool record =
            (item <= Item::DIFFICULTY_TITLE_TEXT) ||
            (item >= Item::GRAVITY_TITLE_TEXT && item <= Item::LANDSCAPE_ERROR_TEXT) ||
            (item >= Item::EMPTY_TEXT && item <= Item::THRUST2) ||
            (item >= Item::RESULTS && item <= Item::ANALYSIS) || item == Item::CHOICE_TEXT;
        if (!record) continue;
        EXPECT_EQ(d.word(item, 0), GameData::size(item) - 2) << game::item_name(item);
        for (char c : d.characters(item)) {
            EXPECT_GE(static_cast<uint8_t>(c), 0x20) << game::item_name(item);
        }
    }
}

// find must return 0, so each text has to begin with the wording given; whatever follows, such as
// padding, is left open.
TEST(Texts, ControlsNameTheRealKeys) {
    const GameData& d = built();
    struct Pair {
        Item name, key;
        std::string_view control, key_text;
    };
    const Pair pairs[] = {
        {Item::CONTROLS2, Item::CONTROLS3, "Rotate", "Left Ctrl / Left Alt"},
        {Item::CONTROLS4, Item::CONTROLS5, "Thrust", "Right Alt"},
        {Item::CONTROLS6, Item::CONTROLS7, "Bomb", "Right Ctrl"},
        {Item::CONTROLS8, Item::CONTROLS9, "Cut thrust", "Space"},
        {Item::CONTROLS10, Item::CONTROLS11, "Pause", "p"},
        {Item::CONTROLS12, Item::CONTROLS13, "Sound", "s"},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(d.characters(p.name).find(p.control), 0u) << p.control;
        EXPECT_EQ(d.characters(p.key).find(p.key_text), 0u) << p.control;
    }
}

TEST(Texts, MenuChoicesAndTitlesReadInFull) {
    const GameData& d = built();
    const std::pair<Item, std::string_view> texts[] = {
        {Item::DIFFICULTY1, "Easy"}, {Item::DIFFICULTY2, "Average"}, {Item::DIFFICULTY3, "Hard"},
        {Item::GRAVITY1, "Low"},     {Item::GRAVITY2, "Medium"},     {Item::GRAVITY3, "High"},
        {Item::THRUST1, "Normal"},   {Item::THRUST2, "High"},        {Item::OUT_OF, "out of"},
    };
    for (const auto& [item, text] : texts) EXPECT_EQ(d.characters(item), text);
}

TEST(Texts, FrameIsOneFamilyOfDoubleLines) {
    const GameData& d = built();
    EXPECT_EQ(d.characters(Item::VERTICAL_LINE), "\xBA");
    EXPECT_EQ(d.characters(Item::HORIZONTAL_LINE), std::string(78, '\xCD'));
    EXPECT_EQ(d.characters(Item::UP_LEFT), "\xC9");
    EXPECT_EQ(d.characters(Item::UP_RIGHT), "\xBB");
    EXPECT_EQ(d.characters(Item::DOWN_LEFT), "\xC8");
    EXPECT_EQ(d.characters(Item::DOWN_RIGHT), "\xBC");
}

TEST(Texts, EmptySlotTextMatchesTheEditors) {
    const GameData& d = built();
    // 35 + 7 + 34 = 76 characters, and with the length word 78 bytes, the step from one slot's
    // record to the next.
    EXPECT_EQ(d.characters(Item::EMPTY_TEXT),
              std::string(35, ' ') + "<empty>" + std::string(34, ' '));
    // The directory buffer holds six well-formed records before the directory fills it.
    for (uint32_t slot = 0; slot < 6; ++slot) EXPECT_EQ(d.word(Item::LANDSCP_TEXT, 78 * slot), 76);
}

TEST(Texts, DollarStringsHoldTheirEndWithinTheItem) {
    const GameData& d = built();
    for (Item item : {Item::LAST_TEXT, Item::MODULE_TEXT}) {
        const std::string_view text = d.dollar_string(item);
        EXPECT_LT(text.size(), GameData::size(item)) << game::item_name(item);
        EXPECT_FALSE(text.empty());
    }
    // Printed right after the number of modules.
    EXPECT_EQ(d.dollar_string(Item::MODULE_TEXT)[0], ' ');
}

// A remark is a line count followed by lines, each a length word and its characters. The walk adds
// 2 + length a line: a first line of 10 characters moves at from 2 to 14. Ending within the item
// shows that no line runs past it, and remark_lines must find the same count.
TEST(Texts, RemarksFitTheReportCard) {
    const GameData& d = built();
    for (Item item = Item::REMARK0; item <= Item::REMARK100;
         item = static_cast<Item>(static_cast<int>(item) + 1)) {
        const uint16_t count = d.word(item, 0);
        EXPECT_GE(count, 1) << game::item_name(item);
        EXPECT_LE(count, 9) << game::item_name(item);
        uint32_t at = 2;
        for (uint16_t line = 0; line < count; ++line) {
            const uint16_t length = d.word(item, at);
            EXPECT_GE(length, 1);
            EXPECT_LE(length, 80);
            at += 2u + length;
        }
        EXPECT_LE(at, GameData::size(item)) << game::item_name(item);
        EXPECT_EQ(d.remark_lines(item).size(), count);
    }
}

// ---- Flight tables

TEST(Thrust, TablesPointWhereTheModulePointsAndStayInRange) {
    const GameData& d = built();
    const Item tables[] = {Item::LOW_THRUST_TABLE, Item::NORMAL_THRUST_TABLE,
                           Item::HIGH_THRUST_TABLE};
    std::array<double, 3> strength{};
    for (size_t t = 0; t < 3; ++t) {
        const Item table = tables[t];
        // Up is negative on the screen, so the lift of orientation 0 is its negated vertical part.
        // It serves as the length the other 19 vectors must have, give or take the rounding to
        // whole numbers.
        const double upright = -d.sword(table, 2);
        strength[t] = upright;
        EXPECT_EQ(d.sword(table, 0), 0);
        EXPECT_GT(upright, 0) << "upright thrust must lift";
        for (uint32_t k = 0; k < 20; ++k) {
            const int h = d.sword(table, 4 * k), v = d.sword(table, 4 * k + 2);
            EXPECT_LE(std::abs(h), 767);
            EXPECT_LE(std::abs(v), 767);
            EXPECT_NEAR(std::hypot(h, v), upright, 1.0) << "orientation " << k;
            EXPECT_LT(angle_between(degrees_of(h, v), nose_degrees(static_cast<int>(k))), 2.0)
                << "orientation " << k;
        }
    }
    EXPECT_GT(strength[1], 30 * 1.4) << "normal thrust must beat the strongest gravity";
    EXPECT_GT(strength[2], strength[1] * 1.4) << "high thrust must be clearly stronger";
    EXPECT_LT(strength[0], strength[1] / 2) << "the cut thrust is gentle";
}

TEST(SlowTable, HoldsOneToSixtyFourSpreadEvenly) {
    const GameData& d = built();
    std::set<int> values;
    // Entries 1 to 64 are read; byte 0 stays outside the rule. 64 different values with lowest 1
    // and highest 64 mean that each number occurs exactly once.
    for (uint32_t i = 1; i <= 64; ++i) values.insert(d.byte(Item::SLOW_TABLE, i));
    ASSERT_EQ(values.size(), 64u);
    EXPECT_EQ(*values.begin(), 1);
    EXPECT_EQ(*values.rbegin(), 64);
    // Over any run of frames, a fraction f earns close to f/64 of a pixel a frame.
    double worst = 0;
    // Tries runs of 1 to 64 frames from each start, wrapping round the table. A frame earns a
    // pixel when its entry is at most f, so f = 32 over 10 frames should earn 5, and 2 to 8 are
    // accepted. A table in plain rising order would fail: 32 frames could earn 32 instead of 16.
    for (int f = 0; f <= 64; ++f) {
        for (int n = 1; n <= 64; ++n) {
            for (int start = 0; start < 64; ++start) {
                int extra = 0;
                for (int j = 0; j < n; ++j)
                    extra += d.byte(Item::SLOW_TABLE, 1 + (start + j) % 64) <= f;
                worst = std::max(worst, std::fabs(extra - n * f / 64.0));
            }
        }
    }
    EXPECT_LE(worst, 3.0);
}

TEST(Rebound, SinesAreScaledTo255) {
    const GameData& d = built();
    // 46 entries in steps of 2 degrees cover 0 to 90. Entry 15 stands for 30 degrees, 127.5, so
    // 127 and 128 both pass; the two ends must be exact.
    for (uint32_t i = 0; i < 46; ++i) {
        EXPECT_NEAR(d.byte(Item::SINE, i), 255.0 * std::sin(2.0 * i * PI / 180.0), 1.0) << i;
    }
    EXPECT_EQ(d.byte(Item::SINE, 0), 0);
    EXPECT_EQ(d.byte(Item::SINE, 45), 255);
}

// Returns the angle of the first entry whose key is not below the one sought, so it depends on
// ascending keys; -1 means that the key is beyond the last.
int find_angle(int key) {
    const GameData& d = built();
    for (uint32_t e = 0; e < 42; ++e) {
        if (d.sword(Item::TANGENT, 4 * e) >= key) return d.word(Item::TANGENT, 4 * e + 2);
    }
    return -1;
}

// Keys are slopes in sixteenths: 16 is a slope of 1 and 45 degrees, 2 gives atan(0.125), about 7.
// Keys must rise strictly while angles may repeat, and a last key of 32000 or more ends a search
// for anything up to that.
TEST(Rebound, TangentKeysAscendToTheEnd) {
    const GameData& d = built();
    EXPECT_EQ(d.sword(Item::TANGENT, 0), 0);
    EXPECT_EQ(d.word(Item::TANGENT, 2), 0);
    EXPECT_GE(d.sword(Item::TANGENT, 41 * 4), 32000);
    EXPECT_EQ(d.word(Item::TANGENT, 41 * 4 + 2), 90);
    for (uint32_t e = 0; e < 42; ++e) {
        const int key = d.sword(Item::TANGENT, 4 * e), angle = d.word(Item::TANGENT, 4 * e + 2);
        if (e > 0) {
            EXPECT_GT(key, d.sword(Item::TANGENT, 4 * e - 4));
            EXPECT_GE(angle, d.word(Item::TANGENT, 4 * e - 2));
        }
        if (angle < 90) {
            EXPECT_NEAR(std::atan(key / 16.0) * 180.0 / PI, angle, 1.0) << e;
        }
    }
    // A rise of one row over a column, a 45-degree line, and a steep fall.
    EXPECT_EQ(find_angle(2), 7);
    EXPECT_EQ(find_angle(16), 45);
    EXPECT_EQ(find_angle(32000), 90);
    EXPECT_GE(find_angle(300), 86);
}

// Twelve pairs of signed bytes, 30 degrees apart. Steps of at most 3 pixels cannot hit all those
// directions exactly, so anything under 15 degrees, half the spacing, is allowed: (2, 1) lies at
// 26.6 and would do for 30.
TEST(Rebound, DigOutStepsPointTheTwelveWays) {
    const GameData& d = built();
    for (uint32_t s = 0; s < 12; ++s) {
        const int dx = d.sbyte(Item::DIG_OUT, 2 * s), dy = d.sbyte(Item::DIG_OUT, 2 * s + 1);
        EXPECT_GE(std::max(std::abs(dx), std::abs(dy)), 1);
        EXPECT_LE(std::max(std::abs(dx), std::abs(dy)), 3);
        EXPECT_LT(angle_between(degrees_of(dx, dy), 30.0 * s), 15.0) << s;
    }
}

// Entry i may hold the root of any number in its band of 5000: for i = 1, 5000 to 9999, that is 70
// to 100. The last band is cut off at 65535, the largest word.
TEST(Crash, SquareRootsLieInTheirBands) {
    const GameData& d = built();
    for (uint32_t i = 0; i < 14; ++i) {
        const double low = i * 5000.0, high = i == 13 ? 65535.0 : low + 4999.0;
        const int root = d.word(Item::SQR_AX, 2 * i);
        EXPECT_GE(root, std::floor(std::sqrt(low))) << i;
        EXPECT_LE(root, std::ceil(std::sqrt(high))) << i;
    }
    // Every high word the clamped speeds can make, looked up as the crash does: each entry
    // must be a root of some sum in the band of high words that reaches it.
    std::array<uint32_t, 40> lowest{}, highest{};
    // UINT32_MAX marks an entry that no high word reaches. Those are 11, 21, 22, 32 and 33,
    // skipped in the root check below but still bound by the rule that entries never fall.
    lowest.fill(UINT32_MAX);
    for (uint32_t h = 1; h <= 31250; ++h) {
        uint32_t index;
        // The step widens from 5 to 50, 500 and 5000 as h grows, and these limits must stay the
        // same as in the game's lookup. h = 51 gives 11 + 1 = 12 and h = 31250 gives 33 + 6 = 39,
        // the last entry.
        if (h <= 50) {
            index = h / 5;
        } else if (h <= 499) {
            index = 11 + h / 50;
        } else if (h <= 4999) {
            index = 22 + h / 500;
        } else {
            index = 33 + h / 5000;
        }
        ASSERT_LT(index, 40u);
        lowest[index] = std::min(lowest[index], h);
        highest[index] = std::max(highest[index], h);
    }
    for (uint32_t j = 0; j < 40; ++j) {
        if (lowest[j] == UINT32_MAX) continue;
        const int root = d.word(Item::SQR_DX, 2 * j);
        // The low word is not known, so the band runs from lowest * 65536 to highest * 65536 +
        // 65535. Entry 0 serves high words 1 to 4 and may hold 256 to 573.
        EXPECT_GE(root, std::floor(std::sqrt(lowest[j] * 65536.0))) << j;
        EXPECT_LE(root, std::ceil(std::sqrt(highest[j] * 65536.0 + 65535.0))) << j;
    }
    for (uint32_t j = 1; j < 40; ++j) {
        EXPECT_GE(d.word(Item::SQR_DX, 2 * j), d.word(Item::SQR_DX, 2 * j - 2));
    }
}

// ---- The module

TEST(Module, OffsetsLocateTwentyPictures) {
    const GameData& d = built();
    std::set<int> offsets;
    for (uint32_t k = 0; k < 20; ++k) {
        const int modoff = d.word(Item::MODOFF, 2 * k), floff = d.word(Item::FLOFF, 2 * k);
        EXPECT_LE(modoff + 72, GameData::size(Item::MODULE));
        EXPECT_LE(floff + 104, GameData::size(Item::FLAME));
        offsets.insert(modoff);
        EXPECT_FALSE(module_pixels(static_cast<int>(k)).lit.empty());
    }
    EXPECT_EQ(offsets.size(), 20u);
}

// Upright on a flat ground line in the row below its picture: the module touches nothing,
// the touch-down test reads lit ground at every pixel alignment and the take-off pixel is
// lit; in the air neither test reads the module's own pixels.
TEST(Module, UprightStandsOnFlatGround) {
    const Pixels upright = module_pixels(0);
    for (const auto& [x, y] : upright.lit) EXPECT_LT(y, 23) << "the last row must be dark";
    EXPECT_TRUE(
        upright.lit.count({11, 22}) + upright.lit.count({3, 22}) + upright.lit.count({20, 22}) > 0)
        << "the module should reach down to the ground";
    for (int b = 0; b < 8; ++b) {
        // For b = 5 the mask is 0xFE >> 2 = 0x3F. Past b = 5 it no longer holds bit 0x20, so the
        // take-off pixel needs the separate check below.
        const uint8_t mask = b <= 3 ? 0xFE : static_cast<uint8_t>(0xFE >> (b - 3));
        // The byte after the one holding the module's left edge, on its last row.
        uint8_t air = 0;
        for (int bit = 0; bit < 8; ++bit) {
            const int column = 8 - b + bit;  // image column of that pixel
            if (upright.lit.count({column, 23})) air |= static_cast<uint8_t>(0x80 >> bit);
        }
        EXPECT_EQ(air & mask, 0) << "b = " << b;
        EXPECT_EQ(air & 0x20, 0) << "b = " << b;
    }
}

TEST(Module, ThrustLeavesTheThrusterBackwards) {
    for (int k = 0; k < 20; ++k) {
        const Debris pieces = debris(k);
        const double axis = degrees_of(pieces.cargo.cx() - pieces.thruster.cx(),
                                       pieces.cargo.cy() - pieces.thruster.cy());
        EXPECT_LT(angle_between(axis, nose_degrees(k)), 12.0) << "orientation " << k;
    }
}

// No pixel may belong to both sections and none may be missing, so the whole module can be swapped
// for its two pieces without a visible change.
TEST(Module, DebrisPiecesRebuildTheModule) {
    for (int k = 0; k < 20; ++k) {
        const Debris pieces = debris(k);
        Pixels together = pieces.thruster;
        for (const auto& p : pieces.cargo.lit) {
            EXPECT_FALSE(pieces.thruster.lit.count(p)) << "orientation " << k;
            together.lit.insert(p);
        }
        EXPECT_EQ(together.lit, module_pixels(k).lit) << "orientation " << k;
        EXPECT_FALSE(pieces.thruster.lit.empty());
        EXPECT_FALSE(pieces.cargo.lit.empty());
    }
}

TEST(Module, SectionsSeparateAlongTheAxis) {
    const GameData& d = built();
    for (uint32_t k = 0; k < 20; ++k) {
        const int16_t wx = d.sword(Item::SEPARATE, 4 * k), wy = d.sword(Item::SEPARATE, 4 * k + 2);
        // The low byte, read as signed, must equal the whole word: 0xFFFB and 0xFB are both -5,
        // but 200 would come out as -56.
        const int sx = static_cast<int8_t>(wx & 0xFF), sy = static_cast<int8_t>(wy & 0xFF);
        EXPECT_EQ(wx, sx);
        EXPECT_EQ(wy, sy);
        EXPECT_LT(angle_between(degrees_of(sx, sy), nose_degrees(static_cast<int>(k))), 6.0) << k;
        // The limits are 1 and 8 pixels a frame; a vector of length 10 gives 1000, just under 2.
        const double speed = 100.0 * std::hypot(sx, sy);  // 1/512 pixel a frame
        EXPECT_GT(speed, 512);
        EXPECT_LT(speed, 4096);
    }
}

struct Flame {
    std::vector<std::pair<int, int>> points;  // both plumes, in drawing order
};

// Walks the flame steps from a sprite whose top-left pixel sits at bit `bit` of a byte, the
// way the game does, and returns the points relative to the sprite.
Flame flame(int k, int bit) {
    const GameData& d = built();
    Flame f;
    // position counts bytes in rows of 80. Starting at row 20, byte 10 leaves room for steps up
    // and to the left without crossing into another row's bytes or going negative.
    int position = 20 * 80 + 10;  // somewhere mid-screen
    int pixel = bit;
    const int x0 = 10 * 8 + bit, y0 = 20;
    const uint32_t at = d.word(Item::FLOFF, 2 * static_cast<uint32_t>(k));
    for (uint32_t p = 0; p < 26; ++p) {
        // Steps are relative to the point before, and the second plume goes on from the end of the
        // first.
        position += d.sword(Item::FLAME, at + 4 * p);
        const int step = d.byte(Item::FLAME, at + 4 * p + 2);
        EXPECT_LE(step, 8);
        EXPECT_EQ(d.byte(Item::FLAME, at + 4 * p + 3), 0);
        pixel += step;
        // pixel is at most 7 and a step at most 8, so one carry is enough: 6 + 5 = 11 becomes
        // pixel 3 of the next byte.
        if (pixel >= 8) ++position, pixel -= 8;
        f.points.push_back({(position % 80) * 8 + pixel - x0, position / 80 - y0});
    }
    return f;
}

TEST(Flames, PlumesLeaveTheThrusterBackwardsWithoutTouchingTheModule) {
    for (int k = 0; k < 20; ++k) {
        const Flame f = flame(k, 0);
        for (int bit = 1; bit < 8; ++bit) EXPECT_EQ(flame(k, bit).points, f.points) << k;
        const Pixels module = module_pixels(k);
        const Debris pieces = debris(k);
        std::set<std::pair<int, int>> seen;
        for (size_t p = 0; p < f.points.size(); ++p) {
            const auto [x, y] = f.points[p];
            // A plume stops at a lit pixel, so a point drawn twice, or one on the module, would
            // cut it short.
            EXPECT_TRUE(seen.insert(f.points[p]).second) << "orientation " << k << " point " << p;
            EXPECT_FALSE(module.lit.count(f.points[p])) << "orientation " << k << " point " << p;
            // Within reach of the screen edges that flight keeps the module from.
            EXPECT_GE(x, -13);
            EXPECT_LE(x, 36);
            EXPECT_GE(y, -16);
            EXPECT_LE(y, 36);
            if (p % 13 != 0) {
                const auto [px, py] = f.points[p - 1];
                EXPECT_LE(std::max(std::abs(x - px), std::abs(y - py)), 2) << k << " " << p;
            }
        }
        for (int plume = 0; plume < 2; ++plume) {
            // Each plume starts at the thruster and runs away from the nose.
            const auto start = f.points[static_cast<size_t>(13 * plume)];
            double nearest = 99;
            for (const auto& [tx, ty] : pieces.thruster.lit) {
                nearest = std::min(nearest, std::hypot(start.first - tx, start.second - ty));
            }
            EXPECT_LE(nearest, 2.5) << "orientation " << k;
            const auto end = f.points[static_cast<size_t>(13 * plume + 12)];
            const double run =
                degrees_of(end.first - pieces.thruster.cx(), end.second - pieces.thruster.cy());
            EXPECT_LT(angle_between(run, nose_degrees(k) + 180.0), 30.0) << "orientation " << k;
        }
    }
}

// ---- Other shapes

TEST(Shapes, EachFitsItsRoom) {
    const GameData& d = built();
    struct Room {
        uint32_t offset;
        int max_rows;
    };
    // A shape of n rows takes 2 + n bytes: 7 rows from offset 0 end at 9, and 2 rows from 2298 end
    // at 2302, each where the next shape starts.
    for (const Room r : {Room{0, 7}, Room{9, 7}, Room{2298, 2}, Room{2302, 32}}) {
        const int rows = d.word(Item::BALLISTIC_TABLE, r.offset);
        EXPECT_GE(rows, 1);
        EXPECT_LE(rows, r.max_rows);
        Pixels p;
        add_shape(p, r.offset, 0, 0);
        EXPECT_FALSE(p.lit.empty());
    }
}

uint8_t rows_of(Item item, int half, int row) {
    return built().byte(item, static_cast<uint32_t>(half * 37 + row));
}

TEST(Shapes, MissileRisesClearOfTheEmptiedSilo) {
    Pixels missile;
    const int rows = add_shape(missile, 2302, 4, 3);  // 4 in from the silo's left, 3 rows down
    EXPECT_LE(3 + rows, 36) << "the missile must sit above the silo floor";
    // The missile is raised a row at a time until its lowest row is above the silo. Its eight
    // columns are x 4 to 11, so they span both halves, and rows outside the picture are skipped.
    for (int rise = 0; rise <= 3 + rows; ++rise) {
        for (const auto& [x, y] : missile.lit) {
            const int row = y - rise;
            if (row < 0 || row > 36) continue;
            EXPECT_FALSE(rows_of(Item::EMPTY_SILO, x / 8, row) & (0x80 >> (x % 8)))
                << "risen " << rise << " rows, pixel " << x << "," << y;
        }
    }
}

// The top bit of the left half and the lowest bit of the right are the outer walls, needed in each
// row; row 36 is the full floor.
TEST(Shapes, SiloPicturesKeepTheEditorsShaft) {
    for (Item item : {Item::EMPTY_SILO, Item::MISSILE_RUBBLE}) {
        for (int row = 0; row < 37; ++row) {
            EXPECT_TRUE(rows_of(item, 0, row) & 0x80) << game::item_name(item) << " row " << row;
            EXPECT_TRUE(rows_of(item, 1, row) & 0x01) << game::item_name(item) << " row " << row;
        }
        EXPECT_EQ(rows_of(item, 0, 36), 0xFF);
        EXPECT_EQ(rows_of(item, 1, 36), 0xFF);
    }
    // The ruin still carries the ground line the module stood on, so it can settle there.
    EXPECT_EQ(rows_of(Item::MISSILE_RUBBLE, 0, 0), 0xFF);
    EXPECT_EQ(rows_of(Item::MISSILE_RUBBLE, 1, 0), 0xFF);
}

TEST(Shapes, GunRubbleEndsOnTheGroundLine) {
    const GameData& d = built();
    EXPECT_EQ(d.byte(Item::RUBBLE, 7), 0xFF);
    EXPECT_EQ(d.byte(Item::RUBBLE, 15), 0xFF);
    // Never mistaken for a standing gun's halves.
    EXPECT_FALSE(d.byte(Item::RUBBLE, 0) == 0x0F && d.byte(Item::RUBBLE, 1) == 0x18);
    EXPECT_FALSE(d.byte(Item::RUBBLE, 8) == 0xF0 && d.byte(Item::RUBBLE, 9) == 0x18);
}

TEST(Messages, FourDistinctPictures) {
    const GameData& d = built();
    const Item items[] = {Item::RT_ALT_MESSAGE, Item::C_MESSAGE, Item::THRUST_MESSAGE,
                          Item::NEW_MODULE_MESSAGE};
    std::set<std::vector<uint8_t>> seen;
    for (Item item : items) {
        const auto bytes = d.bytes(item);
        int lit = 0;
        for (uint8_t b : bytes) lit += std::popcount(b);
        EXPECT_GT(lit, 96) << game::item_name(item);
        EXPECT_LT(lit, 96 * 9) << game::item_name(item);
        seen.insert({bytes.begin(), bytes.end()});
    }
    EXPECT_EQ(seen.size(), 4u);
}

// ---- Stars

TEST(Stars, ListsFillTheirItemsWithAScatteredSky) {
    const GameData& d = built();
    for (const auto& [item, count] :
         {std::pair{Item::UP_STARS, 72u}, std::pair{Item::DOWN_STARS, 56u}}) {
        std::set<std::pair<int, int>> stars;
        std::array<int, 4> quarters{};
        uint32_t n = 0;
        // 666 ends a list and cannot be a star, whose x is below 640; the limit of 200 stops the
        // walk if the mark is missing.
        for (; d.word(item, 4 * n) != 666 && n < 200; ++n) {
            const int x = d.word(item, 4 * n), y = d.word(item, 4 * n + 2);
            EXPECT_LT(x, 640);
            EXPECT_LT(y, 480);
            stars.insert({x, y});
            // x adds 1 and y adds 2, so (400, 300) falls in quarter 3. Each quarter needs an
            // eighth of the list: 9 of 72, 7 of 56.
            ++quarters[static_cast<size_t>((x >= 320) + 2 * (y >= 240))];
        }
        EXPECT_EQ(n, count) << game::item_name(item);
        EXPECT_EQ(stars.size(), count) << game::item_name(item);
        for (int q : quarters) EXPECT_GE(q, static_cast<int>(count) / 8) << game::item_name(item);
    }
}

// ---- Tunes

std::vector<uint16_t> tune(Item item) {
    std::vector<uint16_t> words;
    for (uint32_t at = 0; at < GameData::size(item); at += 2)
        words.push_back(built().word(item, at));
    return words;
}
// 1193182 Hz is the PC timer's input clock: a divisor of 2712 sounds close to 440 Hz.
double hz(uint16_t divisor) {
    return 1193182.0 / divisor;
}

TEST(Tunes, EveryTuneEndsOnItsLastWordWithAudibleTones) {
    for (Item item = Item::BOMB_SOUND; item <= Item::MISSILE_EXPLOSION_SOUND;
         item = static_cast<Item>(static_cast<int>(item) + 1)) {
        const auto words = tune(item);
        const uint16_t end = item == Item::SIREN_SOUND ? 0xFFFF : 0;
        EXPECT_EQ(words.back(), end) << game::item_name(item);
        // An end mark in the middle would fail too: 0 gives an infinite frequency and 0xFFFF about
        // 18 Hz.
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            EXPECT_GE(hz(words[i]), 30.0) << game::item_name(item) << " word " << i;
            EXPECT_LE(hz(words[i]), 5000.0) << game::item_name(item) << " word " << i;
        }
    }
}

TEST(Tunes, SirenWailsUpThenDown) {
    const auto words = tune(Item::SIREN_SOUND);
    const size_t tones = words.size() - 1;
    size_t peak = 0;
    for (size_t i = 0; i < tones; ++i) {
        if (hz(words[i]) > hz(words[peak])) peak = i;
    }
    EXPECT_GT(peak, tones / 4);
    EXPECT_LT(peak, tones * 3 / 4);
    for (size_t i = 1; i <= peak; ++i) EXPECT_GE(hz(words[i]), hz(words[i - 1]));
    for (size_t i = peak + 1; i < tones; ++i) EXPECT_LE(hz(words[i]), hz(words[i - 1]));
    EXPECT_GT(hz(words[peak]) / hz(words[0]), 2.0);
}

TEST(Tunes, ChampionTuneIsAMelodyOfTrueNotes) {
    const auto words = tune(Item::CHAMPION_SOUND);
    std::set<int> notes;
    int changes = 0;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        // Distance from 440 Hz in semitones, 12 to the octave: 880 Hz gives 12. A true note is
        // within 0.05 of a whole number.
        const double semitones = 12.0 * std::log2(hz(words[i]) / 440.0);
        EXPECT_NEAR(semitones, std::round(semitones), 0.05) << "word " << i;
        notes.insert(static_cast<int>(std::lround(semitones)));
        // Repeated words hold a note, so 15 changes mean at least 16 notes in a row.
        if (i > 0 && words[i] != words[i - 1]) ++changes;
    }
    EXPECT_GE(notes.size(), 6u);
    EXPECT_GE(changes, 15);
}

}  // namespace
