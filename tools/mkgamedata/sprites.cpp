// The module in its 20 orientations, its flames and crash debris, and the other shapes:
// bomb, shell, spark, missile, gun rubble and the two silo pictures.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <set>

#include "tools/mkgamedata/mkgamedata.h"

namespace mkgamedata {

namespace {

constexpr int ORIENTATIONS = 20;
constexpr int SIZE = 24;               // the module is 24 x 24 pixels
constexpr double CENTRE = SIZE / 2.0;  // it turns about the middle of its box
constexpr int SUBSAMPLES = 8;          // per pixel side when turning the picture
constexpr double COVERAGE = 0.4;       // share of a pixel that must be covered to light it
constexpr int FLAME_POINTS = 13;
constexpr int SEPARATE_LENGTH = 14;  // x 100 = about 2.7 pixels a frame apart
constexpr int THRUSTER_SHAPES = 18;  // BALLISTIC_TABLE offsets of the shape families
constexpr int THRUSTER_STRIDE = 36;
constexpr int CARGO_SHAPES = 738;
constexpr int CARGO_STRIDE = 78;
constexpr int THRUSTER_ROWS = 16;
constexpr int CARGO_ROWS = 24;

enum Part : uint8_t { EMPTY, CARGO, THRUSTER };

struct Image {
    std::array<std::array<Part, SIZE>, SIZE> pixels{};  // [y][x]
    Part at(int x, int y) const {
        if (x < 0 || y < 0 || x >= SIZE || y >= SIZE) return EMPTY;
        return pixels[static_cast<size_t>(y)][static_cast<size_t>(x)];
    }
    bool lit(int x, int y) const { return at(x, y) != EMPTY; }
};

struct Point {
    double x, y;
};

// Orientation k is turned 18k degrees clockwise on the screen, the sense of the thrust
// tables: the top of the module then points along (sin, -cos).
Point turn(Point p, int k) {
    const double angle = 18.0 * k * std::numbers::pi / 180.0;
    const double dx = p.x - CENTRE, dy = p.y - CENTRE;
    return {CENTRE + dx * std::cos(angle) - dy * std::sin(angle),
            CENTRE + dx * std::sin(angle) + dy * std::cos(angle)};
}

Part part_of(char c) {
    if (c == '#') return CARGO;
    if (c == 'o') return THRUSTER;
    return EMPTY;
}

// The upright picture blown up 8 times with Scale2x, three passes. Scale2x rounds off
// diagonal edges instead of making staircases, so thin lines stay joined when turned.
constexpr int FINE = 8;
using Fine = std::vector<std::vector<Part>>;

Fine scale2x(const Fine& in) {
    const int n = static_cast<int>(in.size());
    const auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= n || y >= n
                   ? EMPTY
                   : in[static_cast<size_t>(y)][static_cast<size_t>(x)];
    };
    Fine out(static_cast<size_t>(2 * n), std::vector<Part>(static_cast<size_t>(2 * n), EMPTY));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const Part p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y),
                       d = at(x, y + 1);
            const auto put = [&](int dx, int dy, Part v) {
                out[static_cast<size_t>(2 * y + dy)][static_cast<size_t>(2 * x + dx)] = v;
            };
            put(0, 0, c == a && c != d && a != b ? a : p);
            put(1, 0, a == b && a != c && b != d ? b : p);
            put(0, 1, d == c && d != b && c != a ? c : p);
            put(1, 1, b == d && b != a && d != c ? d : p);
        }
    }
    return out;
}

Fine fine_picture(const Picture& upright) {
    Fine fine(SIZE, std::vector<Part>(SIZE, EMPTY));
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x)
            fine[static_cast<size_t>(y)][static_cast<size_t>(x)] = part_of(upright.at(x, y));
    }
    for (int pass = 0; pass < 3; ++pass) fine = scale2x(fine);
    return fine;
}

// Turns the picture by sampling each target pixel on a grid and looking each sample up in
// the blown-up upright picture; a pixel is lit when enough of it is covered, and belongs
// to whichever part covers more of it. Orientation 0 comes out as drawn.
Image turned(const Fine& fine, const Picture& upright, int k) {
    Image image;
    if (k == 0) {
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                image.pixels[static_cast<size_t>(y)][static_cast<size_t>(x)] =
                    part_of(upright.at(x, y));
            }
        }
        return image;
    }
    const int n = SIZE * FINE;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            int cargo = 0, thruster = 0;
            for (int j = 0; j < SUBSAMPLES; ++j) {
                for (int i = 0; i < SUBSAMPLES; ++i) {
                    const Point sample{x + (i + 0.5) / SUBSAMPLES, y + (j + 0.5) / SUBSAMPLES};
                    const Point source = turn(sample, -k);
                    const int fx = static_cast<int>(std::floor(source.x * FINE));
                    const int fy = static_cast<int>(std::floor(source.y * FINE));
                    if (fx < 0 || fy < 0 || fx >= n || fy >= n) continue;
                    const Part part = fine[static_cast<size_t>(fy)][static_cast<size_t>(fx)];
                    cargo += part == CARGO;
                    thruster += part == THRUSTER;
                }
            }
            const double total = SUBSAMPLES * SUBSAMPLES;
            if (cargo + thruster >= COVERAGE * total) {
                image.pixels[static_cast<size_t>(y)][static_cast<size_t>(x)] =
                    cargo >= thruster ? CARGO : THRUSTER;
            }
        }
    }
    return image;
}

Bytes module_bitmap(const Image& image) {
    Bytes out;
    for (int y = 0; y < SIZE; ++y) {
        for (int b = 0; b < 3; ++b) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (image.lit(8 * b + bit, y)) byte |= static_cast<uint8_t>(0x80 >> bit);
            }
            out.push_back(byte);
        }
    }
    return out;
}

struct Box {
    int left = SIZE, top = SIZE, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

Box bounds(const Image& image, Part part) {
    Box box;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            if (image.at(x, y) != part) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// One debris shape: the part's pixels of an 8-pixel wide strip, from the box's top row.
Bytes piece(const Image& image, Part part, int left, const Box& box) {
    Bytes out;
    append_word(out, box.bottom - box.top + 1);
    for (int y = box.top; y <= box.bottom; ++y) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (image.at(left + bit, y) == part) byte |= static_cast<uint8_t>(0x80 >> bit);
        }
        out.push_back(byte);
    }
    return out;
}

void place(Bytes& table, size_t offset, const Bytes& shape, size_t room, const std::string& what) {
    if (shape.size() > room) throw BuildError(what + " does not fit its room");
    std::copy(shape.begin(), shape.end(), table.begin() + static_cast<std::ptrdiff_t>(offset));
}

Bytes shape_of(const Picture& picture) {
    Bytes out;
    append_word(out, picture.height);
    const Bytes rows = column_bytes(picture);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// The flame points of one orientation, as pixels of the module's box (they reach beyond
// it). Each point is the turned centre of its upright pixel. When that pixel is already
// taken, by the module or by an earlier point, the nearest free neighbour serves, since a
// plume stops at the first lit pixel it meets.
std::vector<std::pair<int, int>> flame_pixels(const std::vector<Point>& upright, const Image& image,
                                              int k) {
    std::set<std::pair<int, int>> taken;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            if (image.lit(x, y)) taken.insert({x, y});
        }
    }
    std::vector<std::pair<int, int>> pixels;
    for (const Point& p : upright) {
        const Point t = turn(p, k);
        std::vector<std::pair<int, int>> candidates;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                candidates.push_back({static_cast<int>(std::floor(t.x)) + dx,
                                      static_cast<int>(std::floor(t.y)) + dy});
            }
        }
        const auto distance = [&](const std::pair<int, int>& c) {
            return std::hypot(c.first + 0.5 - t.x, c.second + 0.5 - t.y);
        };
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
        const auto free = std::find_if(candidates.begin(), candidates.end(),
                                       [&](const auto& c) { return !taken.count(c); });
        if (free == candidates.end()) {
            throw BuildError("no room for a flame point in orientation " + std::to_string(k));
        }
        taken.insert(*free);
        pixels.push_back(*free);
    }
    return pixels;
}

// Each flame point is a step from the one before (the first from the module's top-left
// pixel): a byte step on the 80-byte screen rows and a pixel step of 0 to 7 to the right.
Bytes flame_steps(const std::vector<std::pair<int, int>>& pixels) {
    Bytes out;
    int x = 0, y = 0;
    for (const auto& [nx, ny] : pixels) {
        const int dx = nx - x, dy = ny - y;
        const int bytes = dx >= 0 ? dx / 8 : -((-dx + 7) / 8);
        append_word(out, 80 * dy + bytes);
        append_word(out, dx - 8 * bytes);
        x = nx;
        y = ny;
    }
    return out;
}

std::vector<Point> flame_points(const Picture& flames, char first) {
    std::vector<Point> points;
    for (char c = first; c < first + FLAME_POINTS; ++c) {
        std::vector<Point> found;
        for (int y = 0; y < flames.height; ++y) {
            for (int x = 0; x < flames.width; ++x) {
                if (flames.at(x, y) == c) found.push_back({x + 0.5, y + 0.5});
            }
        }
        if (found.size() != 1) {
            throw BuildError(std::string("flame point '") + c + "' must appear once");
        }
        points.push_back(found[0]);
    }
    return points;
}

}  // namespace

void build_sprites(Block& block, const std::filesystem::path& assets) {
    const auto module_pictures = read_pictures(assets / "module.txt");
    const Picture& upright = picture(module_pictures, "module", SIZE, SIZE);
    const Picture& flames = picture(module_pictures, "flames", SIZE, 64);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            if (part_of(upright.at(x, y)) == EMPTY && upright.at(x, y) != '.') {
                throw BuildError("[module] may hold only '#', 'o' and '.'");
            }
        }
    }
    // The flames picture shows the module for reference; it must be the same module.
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const char c = flames.at(x, y);
            const bool point = std::isalpha(static_cast<unsigned char>(c)) && c != 'o';
            if ((point ? '.' : c) != upright.at(x, y)) {
                throw BuildError("[flames] does not show the module of [module]");
            }
        }
    }
    const std::vector<Point> plume1 = flame_points(flames, 'a');
    const std::vector<Point> plume2 = flame_points(flames, 'A');
    std::vector<Point> plumes = plume1;
    plumes.insert(plumes.end(), plume2.begin(), plume2.end());

    const Fine fine = fine_picture(upright);
    Bytes module, modoff, flame, floff, thr_col_con, car_col_con, separate;
    Bytes ballistic(game::item_info(Item::BALLISTIC_TABLE).size, 0);
    for (int k = 0; k < ORIENTATIONS; ++k) {
        const Image image = turned(fine, upright, k);
        const std::string where = "orientation " + std::to_string(k);
        append_word(modoff, static_cast<int>(module.size()));
        const Bytes bitmap = module_bitmap(image);
        module.insert(module.end(), bitmap.begin(), bitmap.end());

        append_word(floff, static_cast<int>(flame.size()));
        const Bytes steps = flame_steps(flame_pixels(plumes, image, k));
        flame.insert(flame.end(), steps.begin(), steps.end());

        // Debris: the thruster in two 8-pixel strips, the cargo section in three, each
        // cut from this orientation's picture and placed where it sat in the module.
        const Box thruster = bounds(image, THRUSTER);
        const Box cargo = bounds(image, CARGO);
        if (thruster.empty() || cargo.empty()) throw BuildError(where + " lost a part");
        if (thruster.right - thruster.left >= 16 ||
            thruster.bottom - thruster.top >= THRUSTER_ROWS) {
            throw BuildError(where + ": the thruster is larger than 16 x 16");
        }
        append_word(thr_col_con, thruster.left);
        append_word(thr_col_con, thruster.top);
        append_word(car_col_con, cargo.left);
        append_word(car_col_con, cargo.top);
        const size_t thr = THRUSTER_SHAPES + THRUSTER_STRIDE * static_cast<size_t>(k);
        const size_t car = CARGO_SHAPES + CARGO_STRIDE * static_cast<size_t>(k);
        place(ballistic, thr, piece(image, THRUSTER, thruster.left, thruster), 18, where);
        place(ballistic, thr + 18, piece(image, THRUSTER, thruster.left + 8, thruster), 18, where);
        for (int i = 0; i < 3; ++i) {
            place(ballistic, car + 26 * static_cast<size_t>(i),
                  piece(image, CARGO, cargo.left + 8 * i, cargo), 2 + CARGO_ROWS, where);
        }

        // The sections fly apart along the module's axis: the cargo section forwards,
        // the thruster backwards.
        const Point nose = turn({CENTRE, CENTRE - 1.0}, k);
        append_word(separate, static_cast<int>(std::lround(SEPARATE_LENGTH * (nose.x - CENTRE))));
        append_word(separate, static_cast<int>(std::lround(SEPARATE_LENGTH * (nose.y - CENTRE))));
    }

    const auto shapes = read_pictures(assets / "shapes.txt");
    place(ballistic, 0, shape_of(picture(shapes, "bomb", 8, 7)), 9, "bomb");
    place(ballistic, 9, shape_of(picture(shapes, "shell", 8, 7)), 9, "shell");
    place(ballistic, 2298, shape_of(picture(shapes, "spark", 8, 2)), 4, "spark");
    place(ballistic, 2302, shape_of(picture(shapes, "missile", 8, 32)), 34, "missile");

    block.put_exact(Item::MODULE, module);
    block.put_exact(Item::MODOFF, modoff);
    block.put_exact(Item::FLAME, flame);
    block.put_exact(Item::FLOFF, floff);
    block.put_exact(Item::THR_COL_CON, thr_col_con);
    block.put_exact(Item::CAR_COL_CON, car_col_con);
    block.put_exact(Item::SEPARATE, separate);
    block.put_exact(Item::BALLISTIC_TABLE, ballistic);

    const auto ground = read_pictures(assets / "ground.txt");
    block.put_exact(Item::RUBBLE, column_bytes(picture(ground, "rubble", 16, 8)));
    block.put_exact(Item::EMPTY_SILO, column_bytes(picture(ground, "empty_silo", 16, 37)));
    block.put_exact(Item::MISSILE_RUBBLE, column_bytes(picture(ground, "missile_rubble", 16, 37)));
}

}  // namespace mkgamedata
