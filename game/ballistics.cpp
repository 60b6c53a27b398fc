// The three passes over the projectile table in every frame: move every record, then test
// each against its range, the world's edges, the module and the terrain tables, erase it
// where it was and draw it where it is, then make the new positions the drawn ones.
#include <algorithm>

#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

constexpr uint16_t SHAPE_ROWS_AT = 2;  // a shape's row bytes follow its row-count word

}  // namespace

void Game::dump_ballistics(std::ostream& out) const {
    for (uint16_t o = 0; o + RECORD_BYTES <= BALLISTIC_BYTES; o += RECORD_BYTES) {
        const uint8_t flags = projectiles.BALLISTIC.flags(o);
        if (flags == 0) continue;
        out << "BALLISTIC[" << o << "]=" << int{flags} << ' '
            << projectiles.BALLISTIC.get(o, B_X_POS) << ' ' << projectiles.BALLISTIC.get(o, B_Y_POS)
            << ' ' << projectiles.BALLISTIC.get(o, B_NEW_X_POS) << ' '
            << projectiles.BALLISTIC.get(o, B_NEW_Y_POS) << ' '
            << projectiles.BALLISTIC.get(o, B_HSPEED) << ' '
            << projectiles.BALLISTIC.get(o, B_VSPEED) << ' '
            << projectiles.BALLISTIC.shape(o, B_OLD_SHAPE) << ' '
            << projectiles.BALLISTIC.shape(o, B_SHAPE) << '\n';
    }
}

void Game::RESET_PROJECTILES() {
    projectiles.TOTAL_BALLISTICS = MODULE_BALLISTICS;
    for (uint16_t o = 0; o < SPARK_RECORDS; o += RECORD_BYTES) {
        if (!projectiles.BALLISTIC.active(o)) continue;
        if (o < projectiles.BOMBS) FREE_UP_GUN(o);
        projectiles.BALLISTIC.set_flags(o, 0);
    }
    for (uint16_t o = SPARK_RECORDS; o < THRUSTER_RECORDS; o += RECORD_BYTES) {
        projectiles.BALLISTIC.set_flags(o, 0);
    }
}

void Game::UPDATE_BALLISTICS() {
    const uint16_t end = projectiles.ballistics_end();
    for (uint16_t o = 0; o + RECORD_BYTES <= end; o += RECORD_BYTES) {
        if (!projectiles.BALLISTIC.active(o)) continue;
        const auto vspeed =
            static_cast<int16_t>(projectiles.BALLISTIC.get(o, B_VSPEED) + flow.GRAVITY);
        projectiles.BALLISTIC.set(o, B_VSPEED, vspeed);
        const NewPosition moved = NEW_POSITION(projectiles.BALLISTIC.get(o, B_X_POS),
                                               projectiles.BALLISTIC.get(o, B_Y_POS),
                                               projectiles.BALLISTIC.get(o, B_HSPEED), vspeed);
        projectiles.BALLISTIC.set(o, B_NEW_X_POS, moved.x);
        projectiles.BALLISTIC.set(o, B_NEW_Y_POS, moved.y);
    }
}

void Game::UPDATING_BALLISTICS() {
    const uint16_t end = projectiles.ballistics_end();
    for (uint16_t o = 0; o + RECORD_BYTES <= end; o += RECORD_BYTES) {
        projectiles.BALLISTIC.set(o, B_X_POS, projectiles.BALLISTIC.get(o, B_NEW_X_POS));
        projectiles.BALLISTIC.set(o, B_Y_POS, projectiles.BALLISTIC.get(o, B_NEW_Y_POS));
    }
}

void Game::PROCESS_BALLISTICS() {
    const uint16_t end = projectiles.ballistics_end();
    for (uint16_t o = 0; o + RECORD_BYTES <= end; o += RECORD_BYTES) process_record(o);
}

void Game::process_record(uint16_t o) {
    projectiles.BALLISTIC_FLAG = projectiles.BALLISTIC.flags(o);
    if ((projectiles.BALLISTIC_FLAG & B_ACTIVE) == 0) return;
    // Mended: positions and limits are compared as whole numbers: a release point near the
    // bottom of the 16-bit range must not wrap its own range round.
    const int x = projectiles.BALLISTIC.get(o, B_NEW_X_POS);
    const int y = projectiles.BALLISTIC.get(o, B_NEW_Y_POS);

    const auto out_of_reach = [&] {
        if (o < SPARK_RECORDS) {
            if (o < projectiles.BOMBS) {
                const auto age = static_cast<int16_t>(projectiles.LIMIT.get(o, LIMIT_AGE) - 1);
                projectiles.LIMIT.set(o, LIMIT_AGE, age);
                if (age <= 0) return true;
            } else {
                const int drop_y = projectiles.LIMIT.get(o, LIMIT_DROP_Y);
                const int drop_x = projectiles.LIMIT.get(o, LIMIT_DROP_X);
                if (y > drop_y + BOMB_REACH_Y || y < drop_y - BOMB_REACH_Y ||
                    x > drop_x + BOMB_REACH_X || x < drop_x - BOMB_REACH_X) {
                    return true;
                }
            }
        }
        if (x >= landscape.MAX_OFF() + WORLD_RIGHT || x < 0 || y <= 0) return true;
        if ((projectiles.BALLISTIC_FLAG & B_LIVE) != 0 && frame.MODULE_COLLISION_FLAG == 0) {
            const int mx = static_cast<int16_t>(flight.NEW_X_POS + view.NEW_X_OFFSET);
            const int my = static_cast<int16_t>(flight.NEW_Y_POS + view.NEW_Y_OFFSET);
            if (my < y && y < my + 17 && mx < x && x < mx + 17) {
                frame.MODULE_COLLISION_FLAG |= 1;
                return true;
            }
        }
        return false;
    };
    if (out_of_reach() || terrain_hit(o)) projectiles.BALLISTIC_FLAG |= B_DOOMED;

    if ((projectiles.BALLISTIC_FLAG & B_DRAWN) != 0) {
        draw_shape(projectiles.BALLISTIC.shape(o, B_OLD_SHAPE),
                   projectiles.BALLISTIC.get(o, B_X_POS) - view.X_OFFSET,
                   projectiles.BALLISTIC.get(o, B_Y_POS) - view.Y_OFFSET, false);
    }
    if ((projectiles.BALLISTIC_FLAG & B_DOOMED) != 0) {
        if (o < projectiles.BOMBS) FREE_UP_GUN(o);
        projectiles.BALLISTIC.set_flags(o, 0);
        projectiles.BALLISTIC.set(o, B_HSPEED, 0);
        return;
    }
    const int sx = static_cast<int16_t>(x - view.NEW_X_OFFSET);
    const int sy = static_cast<int16_t>(y - view.NEW_Y_OFFSET);
    if (sx >= 0 && sx < DRAW_RIGHT && sy >= 0 && sy < DRAW_BOTTOM) {
        projectiles.BALLISTIC.set_flags(o, projectiles.BALLISTIC.flags(o) | B_DRAWN);
        draw_shape(projectiles.BALLISTIC.shape(o, B_SHAPE), sx, sy, true);
    } else {
        projectiles.BALLISTIC.set_flags(o, projectiles.BALLISTIC.flags(o) & ~B_DRAWN);
    }
}

// The terrain test on the tables: the shape's rows, shifted to the record's pixel offset,
// against the stored rows of the two columns it spans. A top row below a column's last
// stored row is inside the ground. A live record from the bombs on that hits a gun column
// near the gun's top destroys the gun.
bool Game::terrain_hit(uint16_t o) {
    const int16_t x = projectiles.BALLISTIC.get(o, B_NEW_X_POS);
    projectiles.BALLISTIC_Y = projectiles.BALLISTIC.get(o, B_NEW_Y_POS);
    collision.ROTATE = static_cast<uint8_t>(x & 7);
    const int column = x >> 3;
    const uint16_t shape = projectiles.BALLISTIC.shape(o, B_SHAPE);
    projectiles.MAX_BALLISTIC = shape_rows(shape);
    projectiles.BALLISTIC_CONVERT = static_cast<uint16_t>(shape + SHAPE_ROWS_AT);
    collision.MASQUE[0] = platform::BITMASK0[collision.ROTATE];
    collision.MASQUE[2] = static_cast<uint8_t>(~platform::BITMASK0[collision.ROTATE]);

    bool hit = false;
    for (int j = 0; j < 2; ++j) {
        const int c = column + j;
        collision.LANDSCAPE_OFFSET = static_cast<uint16_t>(2 * c);
        collision.COLLISION_FLAG = 0;
        projectiles.FIRST_Y = static_cast<int16_t>(landscape.top(c));
        projectiles.LAST_Y = static_cast<int16_t>(projectiles.FIRST_Y + landscape.row_count(c) - 1);
        projectiles.CONVERT_OFFSET =
            static_cast<int16_t>(projectiles.BALLISTIC_Y - projectiles.FIRST_Y);
        if (projectiles.BALLISTIC_Y > projectiles.LAST_Y) {
            collision.COLLISION_FLAG = 1;
        } else {
            for (int k = 0; k < projectiles.MAX_BALLISTIC; ++k) {
                const int row = projectiles.BALLISTIC_Y + k;
                if (row < projectiles.FIRST_Y || row > projectiles.LAST_Y) continue;
                const uint8_t pixels = platform::rotate_right(
                    data.byte(Item::BALLISTIC_TABLE, projectiles.BALLISTIC_CONVERT + k),
                    collision.ROTATE);
                if ((pixels & collision.MASQUE[2 * j] &
                     landscape.row(c, row - projectiles.FIRST_Y)) != 0) {
                    collision.COLLISION_FLAG = 1;
                }
            }
        }
        if (collision.COLLISION_FLAG != 1) continue;
        hit = true;
        // Kept: the gun's height is judged against the left column under the record,
        // whichever of the two was struck.
        if ((projectiles.BALLISTIC_FLAG & B_LIVE) != 0 && o >= projectiles.BOMBS &&
            (landscape.GUN_TABLE(c) & 1) != 0 &&
            projectiles.BALLISTIC_Y <=
                static_cast<int16_t>(landscape.top(column)) + GUN_HIT_DEPTH) {
            EXPLODE_GUN(static_cast<uint16_t>(2 * c));
        }
    }
    return hit;
}

uint16_t Game::shape_rows(uint16_t shape) const {
    const uint16_t rows = data.word(Item::BALLISTIC_TABLE, shape);
    const int room = GameData::size(Item::BALLISTIC_TABLE) - shape - SHAPE_ROWS_AT;
    return static_cast<uint16_t>(std::clamp<int>(rows, 0, std::max(room, 0)));
}

// Sets (lit) or clears the shape's pixels at screen (x, y), each row split between two
// screen bytes. Rows off the page and bytes outside the row are not written.
void Game::draw_shape(uint16_t shape, int x, int y, bool lit) {
    const int rows = shape_rows(shape);
    const int first_byte = x >> 3;
    for (int k = 0; k < rows; ++k) {
        const int row = y + k;
        if (row < 0) continue;
        if (row >= platform::SCREEN_HEIGHT) break;
        const auto masks =
            platform::split_pattern(data.byte(Item::BALLISTIC_TABLE, shape + SHAPE_ROWS_AT + k), x);
        const std::array<std::pair<int, uint8_t>, 2> parts{
            {{first_byte, masks.left}, {first_byte + 1, masks.right}}};
        for (const auto& [byte, mask] : parts) {
            if (mask == 0 || byte < 0 || byte >= platform::BYTES_PER_ROW) continue;
            const int at = row * platform::BYTES_PER_ROW + byte;
            if (lit) {
                vga.set_under_mask(at, mask);
            } else {
                vga.clear_under_mask(at, mask);
            }
        }
    }
}

void Game::CHECK_FOR_BALLISTICS(int16_t mx, int16_t my) {
    const uint16_t end = projectiles.ballistics_end();
    for (uint16_t o = 0; o + RECORD_BYTES <= end; o += RECORD_BYTES) {
        const int x = projectiles.BALLISTIC.get(o, B_NEW_X_POS);
        const int y = projectiles.BALLISTIC.get(o, B_NEW_Y_POS);
        if (x < mx - 7 || x > mx + MODULE_PIXELS || y < my - 8 || y > my + MODULE_PIXELS) continue;
        // Kept: every record in reach goes, active or not, and nothing is erased here; a
        // shell record re-arms its gun even when the shell had already gone.
        projectiles.BALLISTIC.set_flags(o, 0);
        if (o < projectiles.BOMBS) FREE_UP_GUN(o);
    }
}

}  // namespace game
