// The module sprite and its two exhaust plumes. The module is drawn with test-and-set:
// lighting a pixel that is already lit is how the module finds out it has hit something.
#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

// A 24-pixel row at any offset touches one byte more than it fills.
constexpr int SPRITE_SCREEN_BYTES = MODULE_ROW_BYTES + 1;
constexpr int PLUMES = 2;

// The masks of one 24-pixel row of the module's image at a rotation, placed where the
// sprite state says: three rotated bytes, each split between its screen byte and the
// next, plus the carry into the fourth.
std::array<uint8_t, SPRITE_SCREEN_BYTES> row_masks(const Game& game, int16_t rotation, int row) {
    const SpriteState& s = game.sprite;
    std::array<uint8_t, SPRITE_SCREEN_BYTES> masks{};
    uint8_t carry = 0;
    for (int i = 0; i < MODULE_ROW_BYTES; ++i) {
        const uint8_t image = game.module_byte(rotation, row * MODULE_ROW_BYTES + i);
        const uint8_t q = platform::rotate_right(image, s.BIT);
        masks[i] = static_cast<uint8_t>((q & s.MASK0) | carry);
        carry = static_cast<uint8_t>(q & s.MASK1);
    }
    masks[MODULE_ROW_BYTES] = carry;
    return masks;
}

}  // namespace

bool Game::nothing_moved() const {
    return flight.X_POS == flight.NEW_X_POS && flight.Y_POS == flight.NEW_Y_POS &&
           flight.ROTATION == flight.OLDROTATION && view.X_OFFSET == view.NEW_X_OFFSET &&
           view.Y_OFFSET == view.NEW_Y_OFFSET;
}

namespace {

void place(SpriteState& s, int16_t x, int16_t y) {
    s.BITE = static_cast<uint16_t>(y * platform::BYTES_PER_ROW + (x >> 3));
    s.BIT = static_cast<uint16_t>(x & 7);
    s.MASK0 = platform::BITMASK0[s.BIT];
    s.MASK1 = platform::BITMASK1[s.BIT];
}

}  // namespace

void Game::ERASE_MODULE() {
    if (!nothing_moved()) erase_module();
}

void Game::erase_module() {
    place(sprite, flight.X_POS, flight.Y_POS);
    for (int row = 0; row < MODULE_ROWS; ++row) {
        const auto masks = row_masks(*this, flight.OLDROTATION, row);
        const int at = sprite.BITE + row * platform::BYTES_PER_ROW;
        for (int i = 0; i < SPRITE_SCREEN_BYTES; ++i) vga.clear_under_mask(at + i, masks[i]);
    }
}

void Game::DRAWING() {
    if (!nothing_moved()) draw_module();
}

void Game::draw_module() {
    const int world_x = flight.NEW_X_POS + view.NEW_X_OFFSET;
    const int world_y = flight.NEW_Y_POS + view.NEW_Y_OFFSET;
    const int column = (world_x + 8) >> 3;
    if (static_cast<int16_t>(world_y + GROUND_TEST_ROWS) >
        static_cast<int16_t>(landscape.top(column))) {
        ELIMINATION_ROUTINE();
        return;
    }
    place(sprite, flight.NEW_X_POS, flight.NEW_Y_POS);
    for (int row = 0; row < MODULE_ROWS; ++row) {
        const auto masks = row_masks(*this, flight.ROTATION, row);
        const int at = sprite.BITE + row * platform::BYTES_PER_ROW;
        for (int i = 0; i < SPRITE_SCREEN_BYTES; ++i) {
            if (!vga.test_and_set(at + i, masks[i])) {
                ELIMINATION_ROUTINE();
                return;
            }
        }
    }
}

void Game::ELIMINATION_ROUTINE() {
    const auto mx = static_cast<int16_t>(flight.NEW_X_POS + view.NEW_X_OFFSET);
    const auto my = static_cast<int16_t>(flight.NEW_Y_POS + view.NEW_Y_OFFSET);
    frame.MODULE_COLLISION_FLAG |= 1;
    for (int column = (mx >> 3) - 1; column <= (mx >> 3) + 3; ++column) {
        if ((landscape.GUN_TABLE(column) & 1) == 0) continue;
        const int top = static_cast<int16_t>(landscape.top(column));
        if (my >= top - MODULE_PIXELS && my <= top + MODULE_PIXELS) {
            sprite.HIT_GUN_FLAG = static_cast<uint16_t>(2 * column);
        }
        // Kept: only the first marked column counts, even when it is out of reach and a
        // later one is not.
        break;
    }
    CHECK_FOR_BALLISTICS(mx, my);
}

namespace {

// One plume point: a screen byte step and a pixel step.
struct FlamePoint {
    int16_t byte_step;
    uint8_t pixel_step;
};

}  // namespace

// Walks the 2 x 13 flame points of an orientation from the sprite's top-left, calling
// visit(plume, number, offset, mask) for each.
template <class Visit>
static void walk_flames(const GameData& data, int16_t rotation, int offset, int pixel,
                        Visit&& visit) {
    const uint32_t flames =
        GameData::offset(Item::FLAME) + data.word(Item::FLOFF, static_cast<uint16_t>(rotation));
    int point = 0;
    for (int plume = PLUMES; plume >= 1; --plume) {
        for (int number = FLAME_POINTS; number >= 1; --number, ++point) {
            const uint32_t at = flames + static_cast<uint32_t>(point * FLAME_POINT_BYTES);
            const FlamePoint p{data.sword(at), data.byte(at + 2)};
            offset += p.byte_step;
            pixel += p.pixel_step;
            if (pixel >= 8) {
                ++offset;
                pixel -= 8;
            }
            // Hardened: a damaged step larger than 8 leaves the point without a pixel.
            const uint8_t mask = pixel < 8 ? static_cast<uint8_t>(0x80 >> pixel) : 0;
            visit(plume, number, offset, mask);
        }
    }
}

void Game::DRAW_FLAMES() {
    if (frame.MODULE_COLLISION_FLAG != 0) return;
    walk_flames(data, flight.ROTATION, sprite.BITE, sprite.BIT,
                [this](int plume, int number, int offset, uint8_t mask) {
                    if (number == FLAME_POINTS) {
                        sprite.BIGLOOP = static_cast<uint16_t>(plume);
                        sprite.FLCLEAR[plume] = 0;
                    }
                    if ((vga.read(offset) & mask) != 0 && sprite.FLCLEAR[plume] == 0) {
                        sprite.FLCLEAR[plume] = static_cast<uint8_t>(number);
                    }
                    if (sprite.FLCLEAR[plume] == 0 && flight.FLTOGNEW == 1)
                        vga.set_under_mask(offset, mask);
                });
}

void Game::ERASE_FLAMES() {
    if (frame.MODULE_COLLISION_FLAG != 0) return;
    place(sprite, flight.X_POS, flight.Y_POS);
    walk_flames(data, flight.OLDROTATION, sprite.BITE, sprite.BIT,
                [this](int plume, int number, int offset, uint8_t mask) {
                    if (number > sprite.FLCLEAR[plume] && flight.FLTOGOLD == 1) {
                        vga.clear_under_mask(offset, mask);
                    }
                });
}

void Game::CLEAR_MODULE_AREA() {
    const auto x = static_cast<int16_t>(flight.X_POS - CLEAR_AREA_MARGIN);
    const auto y = static_cast<int16_t>(flight.Y_POS - CLEAR_AREA_MARGIN);
    const int bit = x & 7;
    const uint8_t mask0 = platform::BITMASK0[bit];
    const uint8_t mask1 = platform::BITMASK1[bit];
    const int first = y * platform::BYTES_PER_ROW + (x >> 3);
    for (int row = 0; row < CLEAR_AREA_SIZE; ++row) {
        uint8_t carry = 0;
        const int at = first + row * platform::BYTES_PER_ROW;
        for (int i = 0; i < CLEAR_AREA_SIZE / 8; ++i) {
            const uint8_t q = platform::rotate_right(0xFF, bit);
            vga.clear_under_mask(at + i, static_cast<uint8_t>((q & mask0) | carry));
            carry = static_cast<uint8_t>(q & mask1);
        }
        vga.clear_under_mask(at + CLEAR_AREA_SIZE / 8, carry);
    }
}

}  // namespace game
