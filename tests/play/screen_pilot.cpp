#include "screen_pilot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "common/landscape.h"
#include "game/gamedata_items.h"
#include "platform/pc/bios_keys.h"

namespace play {

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int ROW_BYTES = 80;
constexpr int MODULE = 24;
constexpr int ORIENTATIONS = 20;
constexpr int PAIR_WIDTH = 16;  // a silo or a gun takes two columns
// The message block at the top of the screen, which the game redraws over anything.
constexpr int MESSAGE_ROWS = 9, MESSAGE_LEFT = 272, MESSAGE_RIGHT = 367;
// The map's columns: world x from -ORIGIN to MAP_COLUMNS - ORIGIN.
constexpr int ORIGIN = 20000;
constexpr int MAP_COLUMNS = 2 * ORIGIN;
constexpr int UNKNOWN = INT_MAX;

// How the module answers, as a player learns it: a thrust of 48/512 pixel a frame per
// frame along its axis, and the gravity of the menu's choice.
constexpr double THRUST = 48.0 / 512;
constexpr double GRAVITIES[] = {7.0 / 512, 15.0 / 512, 30.0 / 512};
constexpr double PI = 3.14159265358979;

// Flying: rows kept between the module and the highest ground on the way, and speeds in
// pixels a frame.
constexpr int CLEARANCE = 70;
constexpr int CLIPPED_MARGIN = 160;  // ground cut off by the screen's top may rise this much more
constexpr int LOOKAHEAD = 300;
constexpr double CRUISE_SPEED = 1.5;
constexpr double CLIMB_SPEED = 0.68;
constexpr double TOUCH_SPEED = 0.35;
constexpr int SILO_WAIT = 150;       // frames on a silo before giving up on it
constexpr int SILO_ATTEMPTS = 3;     // landings tried on one silo, or bombings of one gun
constexpr int GUN_GUARD = 240;       // a gun this near a silo or a pit is bombed first
constexpr int BOMB_WAIT = 400;       // frames of bombing before giving up on a gun
constexpr int DESCENT_WAIT = 900;    // frames of going down onto a silo or into a pit
constexpr int GAME_OVER_WAIT = 900;  // frames of a crash with no next module: the game is over

int sign(double v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

}  // namespace

ScreenPilot::ScreenPilot(std::span<const uint8_t> gamedata, int difficulty, int gravity,
                         int frame_limit)
    : gravity_(GRAVITIES[std::clamp(gravity, 0, 2)]),
      difficulty_choice_(std::clamp(difficulty, 0, 2)),
      gravity_choice_(std::clamp(gravity, 0, 2)),
      frame_limit_(frame_limit),
      map_top_(MAP_COLUMNS, UNKNOWN),
      map_clipped_(MAP_COLUMNS, 0),
      seen_top_(MAP_COLUMNS, UNKNOWN),
      seen_frames_(MAP_COLUMNS, 0) {
    // Room for every pair a landscape can hold (one in three columns), so that the
    // target and the gun the pilot holds on to stay where they are.
    silos_.reserve(MAP_COLUMNS / 8 / 3);
    guns_.reserve(MAP_COLUMNS / 8 / 3);
    const auto item = [&](game::Item which) {
        const game::ItemInfo info = game::item_info(which);
        return gamedata.subspan(info.offset, info.size);
    };
    const auto offsets = item(game::Item::MODOFF);
    const auto sprites = item(game::Item::MODULE);
    for (int k = 0; k < ORIENTATIONS; ++k) {
        const size_t at = size_t(offsets[2 * k] | offsets[2 * k + 1] << 8);
        std::copy_n(sprites.begin() + long(std::min<size_t>(at, sprites.size() - 72)), 72,
                    module_[size_t(k)].begin());
    }
    const game::Item names[] = {game::Item::RT_ALT_MESSAGE, game::Item::C_MESSAGE,
                                game::Item::THRUST_MESSAGE, game::Item::NEW_MODULE_MESSAGE};
    for (size_t m = 0; m < 4; ++m) {
        const auto bytes = item(names[m]);
        std::copy_n(bytes.begin(), 108, messages_[m].begin());
    }
}

void ScreenPilot::set_trace(const std::string& dir) {
    trace_dir_ = dir;
    trace_ = std::make_unique<std::ofstream>(trace_dir_ + "/trace.txt");
}

void ScreenPilot::note(const std::string& what) {
    log_ += "frame " + std::to_string(frames_) + ": " + what + "\n";
    if (trace_dir_.empty() || page_.empty()) return;
    std::ofstream pbm(trace_dir_ + "/frame" + std::to_string(frames_) + ".pbm", std::ios::binary);
    pbm << "P4\n640 480\n";
    pbm.write(reinterpret_cast<const char*>(page_.data()), std::streamsize(page_.size()));
}

void ScreenPilot::trace(uint8_t held) {
    if (!trace_) return;
    if (frames_ % 500 == 0) {
        // The map, a column in eight.
        *trace_ << "map";
        for (int x = -100; x < 20000; x += 8) {
            const int column = x + ORIGIN;
            const int top = map_top_[size_t(column)];
            if (top == UNKNOWN) continue;
            *trace_ << " " << x << ":" << top << (map_clipped_[size_t(column)] ? "c" : "");
        }
        *trace_ << "\n";
    }
    *trace_ << frames_ << " phase " << int(phase_) << " screen " << module_x_ << "," << module_y_
            << " cruise " << cruise_ << (registered_ ? "" : " unregistered") << " score " << score_
            << " k " << rotation_ << (module_seen_ ? "" : " unseen") << " world " << h_.at << ","
            << v_.at << " speed " << h_.speed * 512 << "," << v_.speed * 512 << " view " << view_x_
            << "," << view_y_ << " held " << int(held)
            << (target_ ? " target " + std::to_string(target_->x) + "," + std::to_string(target_->y)
                        : std::string())
            << " pit " << pit_ << " dodge " << dodge_ << " specks " << specks_.size()
            << (truth_ ? " truth " + truth_() : std::string()) << "\n";
}

void ScreenPilot::set_phase(Phase phase, const std::string& why) {
    phase_ = phase;
    phase_frames_ = 0;
    if (!why.empty()) note(why);
}

// --- seeing

bool ScreenPilot::lit(int x, int y) const {
    if (x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT) return false;
    return (page_[size_t(y * ROW_BYTES + x / 8)] & (0x80 >> (x & 7))) != 0;
}

// The top lit pixel of each screen column that belongs to the outline (-1: none): single
// pixels (stars, shells, sparks) and the message block do not count.
void ScreenPilot::take_skyline() {
    skyline_.fill(-1);
    // The module and its plumes, where it was last seen, hide nothing of the outline but
    // are not part of it.
    const int left = module_seen_ ? module_x_ - 10 : WIDTH, right = module_x_ + MODULE + 10;
    const int top = module_y_ - 10, bottom = module_y_ + MODULE + 36;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int b = 0; b < ROW_BYTES; ++b) {
            const uint8_t byte = page_[size_t(y * ROW_BYTES + b)];
            if (byte == 0) continue;
            for (int bit = 0; bit < 8; ++bit) {
                if (!(byte & (0x80 >> bit))) continue;
                const int x = b * 8 + bit;
                if (skyline_[size_t(x)] >= 0) continue;
                if (x >= left && x <= right && y >= top && y <= bottom) continue;
                if (y < MESSAGE_ROWS && x >= MESSAGE_LEFT && x <= MESSAGE_RIGHT) continue;
                bool neighbour = false;
                for (int dy = -1; dy <= 1 && !neighbour; ++dy) {
                    for (int dx = -1; dx <= 1 && !neighbour; ++dx) {
                        neighbour = (dx != 0 || dy != 0) && lit(x + dx, y + dy);
                    }
                }
                if (neighbour) skyline_[size_t(x)] = y;
            }
        }
    }
}

// How far the view moved since the last frame: the shift that lays most of last frame's
// outline over this frame's. Tried from the predicted shift outwards, so that where the
// outline cannot tell (a level plain) the prediction stands.
bool ScreenPilot::register_view(int predicted_dx, int predicted_dy, int blind_dx, int blind_dy) {
    registered_ = false;
    if (!have_last_) {
        view_x_ += blind_dx;
        view_y_ += blind_dy;
        shift_x_ = blind_dx;
        shift_y_ = blind_dy;
        return false;
    }
    constexpr int REACH = 12, ROWS = 80;
    int best_score = 0, best_dx = predicted_dx, best_dy = predicted_dy;
    for (int step = 0; step <= 2 * REACH; ++step) {
        const int dx = predicted_dx + (step % 2 ? (step + 1) / 2 : -(step / 2));
        std::array<int, 2 * ROWS + 1> counts{};
        for (int x = 0; x < WIDTH; ++x) {
            const int xp = x + dx;
            if (xp < 0 || xp >= WIDTH) continue;
            const int now = skyline_[size_t(x)], then = last_skyline_[size_t(xp)];
            if (now < 0 || then < 0) continue;
            const int d = then - now;
            if (d >= -ROWS && d <= ROWS) ++counts[size_t(d + ROWS)];
        }
        for (int d = -ROWS; d <= ROWS; ++d) {
            const int score = counts[size_t(d + ROWS)];
            const bool nearer = std::abs(d - predicted_dy) < std::abs(best_dy - predicted_dy);
            if (score > best_score || (score == best_score && score > 0 && step == 0 && nearer)) {
                best_score = score;
                best_dx = dx;
                best_dy = d;
            }
        }
    }
    registered_ = best_score >= 12;
    score_ = best_score;
    shift_x_ = registered_ ? best_dx : blind_dx;
    shift_y_ = registered_ ? best_dy : blind_dy;
    view_x_ += shift_x_;
    view_y_ += shift_y_;
    return registered_;
}

bool ScreenPilot::module_at(int x, int y, int k) const {
    if (x < 0 || y < 0 || x + MODULE > WIDTH || y + MODULE > HEIGHT) return false;
    const auto& sprite = module_[size_t(k)];
    for (int r = 0; r < MODULE; ++r) {
        const uint32_t want = uint32_t(sprite[size_t(3 * r)]) << 24 |
                              uint32_t(sprite[size_t(3 * r + 1)]) << 16 |
                              uint32_t(sprite[size_t(3 * r + 2)]) << 8;
        if (want == 0) continue;
        const size_t at = size_t((y + r) * ROW_BYTES + x / 8);
        uint64_t row = 0;
        for (int i = 0; i < 5; ++i) {
            row = row << 8 | (x / 8 + i < ROW_BYTES ? page_[at + size_t(i)] : 0);
        }
        const uint32_t seen = uint32_t(row >> (8 - (x & 7)));
        if ((seen & want) != want) return false;
    }
    return true;
}

// The module near where it should be: the nearest place and orientation whose every pixel
// is lit.
bool ScreenPilot::find_module(int around_x, int around_y, int reach, bool any_rotation) {
    int best = INT_MAX;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int distance = dx * dx + dy * dy;
            if (distance >= best) continue;
            for (int turn = 0; turn < (any_rotation ? ORIENTATIONS : 3); ++turn) {
                const int k = any_rotation ? turn : (rotation_ + (turn == 2 ? -1 : turn) + 20) % 20;
                if (module_at(around_x + dx, around_y + dy, k)) {
                    best = distance;
                    module_x_ = around_x + dx;
                    module_y_ = around_y + dy;
                    rotation_ = k;
                    break;
                }
            }
        }
    }
    return best != INT_MAX;
}

// Lays the outline on the screen over the map, the view within the reach of where it is
// expected, and takes the view where the most columns agree, less a column for each 50
// pixels away from the expected place (with little of the outline in sight, the guess
// stands). Returns how many columns agreed.
int ScreenPilot::match_map(int expect_x, int expect_y, int reach_x, int reach_y) {
    double best = 0;
    int best_score = 0, best_x = expect_x, best_y = expect_y;
    std::vector<int> counts(size_t(2 * reach_y + 1));
    for (int step = 0; step <= 2 * reach_x; ++step) {
        const int vx = expect_x + (step % 2 ? (step + 1) / 2 : -(step / 2));
        std::fill(counts.begin(), counts.end(), 0);
        for (int x = 0; x < WIDTH; ++x) {
            if (skyline_[size_t(x)] < 0) continue;
            const int column = vx + x + ORIGIN;
            if (column < 0 || column >= MAP_COLUMNS) continue;
            if (map_top_[size_t(column)] == UNKNOWN || map_clipped_[size_t(column)]) continue;
            const int d = map_top_[size_t(column)] - skyline_[size_t(x)] - expect_y;
            if (d >= -reach_y && d <= reach_y) ++counts[size_t(d + reach_y)];
        }
        for (int d = -reach_y; d <= reach_y; ++d) {
            const int score = counts[size_t(d + reach_y)];
            const double worth = score - (std::abs(vx - expect_x) + std::abs(d)) / 50.0;
            if (score >= 3 && worth > best) {
                best = worth;
                best_score = score;
                best_x = vx;
                best_y = expect_y + d;
            }
        }
    }
    view_x_ = best_x;
    view_y_ = best_y;
    return best_score;
}

// A new module, after the screen between modules: found anywhere on the screen, and the
// view found by laying the outline on the screen over the map, near where the last module
// crashed.
bool ScreenPilot::relocate() {
    module_seen_ = false;
    shift_x_ = shift_y_ = 0;
    rotation_ = 0;
    bool found = false;
    for (int y = 0; y + MODULE <= HEIGHT && !found; ++y) {
        for (int x = 0; x + MODULE <= WIDTH && !found; ++x) found = module_at(x, y, 0);
        if (found) {
            for (int x = 0; x + MODULE <= WIDTH; ++x) {
                if (module_at(x, y, 0)) {
                    module_x_ = x;
                    module_y_ = y;
                    break;
                }
            }
        }
    }
    if (!found) return false;
    module_seen_ = true;
    take_skyline();
    // Where it should be: 200 rows above the place of the crash, or beside it.
    const int expect_x = crash_x_ - module_x_;
    const int expect_y = crash_y_ - 200 - module_y_;
    bool any_map = false;
    for (const int top : map_top_) any_map = any_map || top != UNKNOWN;
    if (any_map) {
        const int score = match_map(expect_x, expect_y, 800, 500);
        note("new module at screen " + std::to_string(module_x_) + ", " +
             std::to_string(module_y_) + "; map match " + std::to_string(score) +
             " columns, view moved by " + std::to_string(view_x_ - expect_x) + ", " +
             std::to_string(view_y_ - expect_y) + " from the wreck's guess");
    } else {
        view_x_ = 0;
        view_y_ = 0;
    }
    h_ = {double(view_x_ + module_x_), 0};
    v_ = {double(view_y_ + module_y_), 0};
    return true;
}

// The outline that has stood still in the world for a while goes into the map: slow shells
// and falling debris move on before then.
void ScreenPilot::update_map() {
    if (!registered_) return;
    constexpr int STILL_FRAMES = 16;
    for (int x = 0; x < WIDTH; ++x) {
        const int y = skyline_[size_t(x)];
        if (y < 0) continue;
        const int column = view_x_ + x + ORIGIN;
        if (column < 0 || column >= MAP_COLUMNS) continue;
        const int world = view_y_ + y;
        if (seen_top_[size_t(column)] != world) {
            seen_top_[size_t(column)] = world;
            seen_frames_[size_t(column)] = 0;
        }
        if (++seen_frames_[size_t(column)] < STILL_FRAMES) continue;
        const bool under_message = x >= MESSAGE_LEFT && x <= MESSAGE_RIGHT;
        const bool clipped = y <= (under_message ? MESSAGE_ROWS + 1 : 1);
        int& top = map_top_[size_t(column)];
        uint8_t& cut = map_clipped_[size_t(column)];
        if (top == UNKNOWN || world < top || (cut && !clipped)) {
            top = world;
            cut = clipped ? 1 : 0;
        }
    }
}

// Whether the picture of a silo or a gun (16 pixels wide, left column then right column,
// as the landscape file holds them) is at (x, y) on the screen, pixel for pixel.
bool ScreenPilot::picture_at(std::span<const uint8_t> picture, int x, int y) const {
    const int rows = int(picture.size() / 2);
    if (x < 0 || y < 0 || x + PAIR_WIDTH > WIDTH || y + rows > HEIGHT) return false;
    for (int r = 0; r < rows; ++r) {
        const uint32_t want = uint32_t(picture[size_t(r)]) << 8 | picture[size_t(rows + r)];
        const size_t at = size_t((y + r) * ROW_BYTES + x / 8);
        uint32_t row = 0;
        for (int i = 0; i < 3; ++i)
            row = row << 8 | (x / 8 + i < ROW_BYTES ? page_[at + size_t(i)] : 0);
        if (((row >> (8 - (x & 7))) & 0xFFFF) != want) return false;
    }
    return true;
}

void ScreenPilot::seen_mark(std::vector<Mark>& marks, const char* what, int x, int y) {
    const int wx = view_x_ + x, wy = view_y_ + y;
    for (Mark& m : marks) {
        if (std::abs(m.x - wx) <= 6 && std::abs(m.y - wy) <= 6) {
            m.x = wx;
            m.y = wy;
            m.misses = 0;
            return;
        }
    }
    if (marks.size() == marks.capacity()) return;  // never moved: the pilot points into it
    marks.push_back({wx, wy});
    note(std::string(what) + " seen at " + std::to_string(wx) + ", " + std::to_string(wy));
}

// Silos and guns on the screen: a silo's two full top rows or a gun's dome, then the whole
// picture. One in full view that is not where it stood has been destroyed.
void ScreenPilot::look_for_marks() {
    const std::span<const uint8_t> silo(common::MISSILE), gun(common::GUN);
    for (int y = 0; y + 2 <= HEIGHT; ++y) {
        int run = 0, lit_run = 0;
        for (int b = 0; b < ROW_BYTES; ++b) {
            const uint8_t top = page_[size_t(y * ROW_BYTES + b)];
            const uint8_t both = top & page_[size_t((y + 1) * ROW_BYTES + b)];
            if (top == 0) {
                if (lit_run == 8 && picture_at(gun, b * 8 - 12, y))
                    seen_mark(guns_, "gun", b * 8 - 12, y);
                run = lit_run = 0;
                continue;
            }
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                run = both & (0x80 >> bit) ? run + 1 : 0;
                if (run >= PAIR_WIDTH && picture_at(silo, x - PAIR_WIDTH + 1, y)) {
                    seen_mark(silos_, "silo", x - PAIR_WIDTH + 1, y);
                }
                const bool on = top & (0x80 >> bit);
                // A gun's dome is 8 lit pixels in the middle of its top row.
                if (!on && lit_run == 8 && picture_at(gun, x - 12, y)) {
                    seen_mark(guns_, "gun", x - 12, y);
                }
                lit_run = on ? lit_run + 1 : 0;
            }
        }
    }
    for (auto* marks : {&silos_, &guns_}) {
        const std::span<const uint8_t> picture = marks == &silos_ ? silo : gun;
        const int rows = int(picture.size() / 2);
        for (Mark& m : *marks) {
            if (!m.alive) continue;
            const int sx = m.x - view_x_, sy = m.y - view_y_;
            if (sx < 0 || sy < MESSAGE_ROWS || sx + PAIR_WIDTH > WIDTH || sy + rows > HEIGHT) {
                continue;
            }
            bool there = false;
            for (int dy = -1; dy <= 1 && !there; ++dy) {
                for (int dx = -1; dx <= 1 && !there; ++dx)
                    there = picture_at(picture, sx + dx, sy + dy);
            }
            m.misses = there ? 0 : m.misses + 1;
            if (m.misses >= 4) {
                m.alive = false;
                note(std::string(marks == &silos_ ? "silo" : "gun") + " at " + std::to_string(m.x) +
                     " is gone");
            }
        }
    }
}

// Shells in the sky: small specks apart from the outline, followed from frame to frame; one
// that will pass close by the module, falling as shells fall, is dodged: up when it will
// pass below the module's middle, else down, while there is room.
void ScreenPilot::watch_shells() {
    constexpr int MOST_PIXELS = 12, REACH = 10, LOOK_FRAMES = 45, NEAR = 20;
    std::vector<uint8_t> taken(size_t(WIDTH) * HEIGHT, 0);
    std::vector<Speck> specks;
    const int left = module_x_ - 1, right = module_x_ + MODULE;
    const int top = module_y_ - 1, bottom = module_y_ + MODULE;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int b = 0; b < ROW_BYTES; ++b) {
            const uint8_t byte = page_[size_t(y * ROW_BYTES + b)];
            if (byte == 0) continue;
            for (int bit = 0; bit < 8; ++bit) {
                const int x0 = b * 8 + bit;
                if (!(byte & (0x80 >> bit)) || taken[size_t(y * WIDTH + x0)]) continue;
                if (x0 >= left && x0 <= right && y >= top && y <= bottom) continue;
                if (y < MESSAGE_ROWS && x0 >= MESSAGE_LEFT && x0 <= MESSAGE_RIGHT) continue;
                // The speck's pixels, eight ways connected, up to a few.
                std::vector<std::pair<int, int>> pixels = {{x0, y}};
                taken[size_t(y * WIDTH + x0)] = 1;
                for (size_t i = 0; i < pixels.size() && pixels.size() <= MOST_PIXELS; ++i) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int px = pixels[i].first + dx, py = pixels[i].second + dy;
                            if (!lit(px, py) || taken[size_t(py * WIDTH + px)]) continue;
                            taken[size_t(py * WIDTH + px)] = 1;
                            pixels.emplace_back(px, py);
                        }
                    }
                }
                if (pixels.size() > MOST_PIXELS) continue;
                double sx = 0, sy = 0;
                for (const auto& [px, py] : pixels) {
                    sx += px;
                    sy += py;
                }
                specks.push_back({view_x_ + sx / double(pixels.size()),
                                  view_y_ + sy / double(pixels.size()), 0, 0, false});
            }
        }
    }
    // Each speck's motion from the nearest speck of the last frame.
    for (Speck& s : specks) {
        double best = REACH * REACH;
        for (const Speck& p : specks_) {
            const double d = (s.x - p.x) * (s.x - p.x) + (s.y - p.y) * (s.y - p.y);
            if (d < best) {
                best = d;
                s.dx = s.x - p.x;
                s.dy = s.y - p.y;
                s.moving = true;
            }
        }
    }
    specks_ = std::move(specks);
    // A speck already close (the plumes, a spark of the module's own) is no shell coming.
    int side = 0;
    if (module_seen_) {
        const double mx = h_.at + MODULE / 2.0, my = v_.at + MODULE / 2.0;
        for (const Speck& s : specks_) {
            if (!s.moving || (s.dx == 0 && s.dy == 0)) continue;
            if (std::abs(s.x - mx) < 2 * NEAR && std::abs(s.y - my) < 2 * NEAR) continue;
            double x = s.x, y = s.y, dy = s.dy;
            double ax = mx, ay = my;
            for (int t = 1; t <= LOOK_FRAMES && side == 0; ++t) {
                x += s.dx;
                dy += gravity_;
                y += dy;
                ax += h_.speed;
                ay += v_.speed;
                if (std::abs(x - ax) < NEAR && std::abs(y - ay) < NEAR) side = y >= ay - 4 ? -1 : 1;
            }
        }
    }
    // Once begun, a dodge keeps its way a while: turning back would meet the shell.
    if (side != 0) {
        if (dodge_ == 0) dodge_ = side;
        dodge_hold_ = 12;
    } else if (dodge_hold_ > 0) {
        --dodge_hold_;
    } else {
        dodge_ = 0;
    }
}

ScreenPilot::Message ScreenPilot::message() const {
    bool any = false;
    for (int r = 0; r < MESSAGE_ROWS; ++r) {
        for (int b = 0; b < 12; ++b) any = any || page_[size_t(r * ROW_BYTES + 34 + b)] != 0;
    }
    if (!any) return Message::None;
    for (size_t m = 0; m < messages_.size(); ++m) {
        bool same = true;
        for (int r = 0; r < MESSAGE_ROWS && same; ++r) {
            for (int b = 0; b < 12 && same; ++b) {
                same = page_[size_t(r * ROW_BYTES + 34 + b)] == messages_[m][size_t(r * 12 + b)];
            }
        }
        if (same) return Message(m + 1);
    }
    return Message::Other;
}

// --- the frontend's two waits

void ScreenPilot::key_poll(platform::Machine& machine, uint64_t /*tick*/) {
    const platform::VideoMode mode = machine.mode();
    if (mode == platform::VideoMode::Graphics) return;
    if (int(mode) != last_text_mode_) {
        last_text_mode_ = int(mode);
        if (mode == platform::VideoMode::Text80 && phase_ == Phase::Menu) {
            // The difficulty and the gravity from the middle choice each, then Enter.
            std::vector<uint8_t> keys;
            for (const int choice : {difficulty_choice_, gravity_choice_}) {
                keys.push_back('\t');
                if (choice != 1) {
                    keys.push_back(0);
                    keys.push_back(choice < 1 ? 0x48 : 0x50);
                }
            }
            keys.push_back('\r');
            machine.type_keys(keys);
            set_phase(Phase::Climb, "");
        } else if (mode == platform::VideoMode::Text40) {
            // The screen between modules: the bomb key starts the next one.
            machine.set_held(platform::RCTRL);
            relocate_ = true;
        }
    }
    if (mode == platform::VideoMode::Text80 && phase_ == Phase::Quit &&
        quit_typed_in_ != int(mode)) {
        const uint8_t q = 'q';
        machine.type_keys(std::span<const uint8_t>(&q, 1));
        quit_typed_in_ = int(mode);
    }
}

void ScreenPilot::frame_end(platform::Machine& machine, uint64_t /*tick*/) {
    if (machine.mode() != platform::VideoMode::Graphics) return;
    last_text_mode_ = -1;
    page_ = machine.vga().page();
    ++frames_;
    ++phase_frames_;
    if (relocate_) {
        relocate_ = false;
        have_last_ = false;
        if (relocate()) {
            set_phase(Phase::Climb, "");
            unseen_frames_ = 0;
        }
    } else {
        // Where the module should be now, and where the view follows it.
        double ah = 0, av = phase_ == Phase::Landed ? 0 : gravity_;
        if (thrusting_) {
            ah += THRUST * std::sin(rotation_ * 18 * PI / 180);
            av -= THRUST * std::cos(rotation_ * 18 * PI / 180);
        }
        Track h{h_.at + h_.speed + ah, h_.speed + ah};
        Track v{v_.at + v_.speed + av, v_.speed + av};
        // The view moves on as it moved last frame, give or take what the module's
        // thrust changed; with no ground in sight, it keeps the module in the middle of
        // the screen as it always does.
        int blind_dx = 0, blind_dy = 0;
        if (phase_ != Phase::Crashed) {
            const int screen_x = int(std::lround(h.at)) - view_x_;
            const int screen_y = int(std::lround(v.at)) - view_y_;
            if (screen_x > 345) blind_dx = screen_x - 345;
            if (screen_x < 295) blind_dx = screen_x - 295;
            if (screen_y > 150) blind_dy = screen_y - 150;
            if (screen_y < 100) blind_dy = screen_y - 100;
        }
        take_skyline();
        const bool matched = register_view(shift_x_, shift_y_, blind_dx, blind_dy);
        if (matched && blind_frames_ >= 10) {
            // Back in sight of the ground after flying blind: where the map says the view
            // is, for the reckoning has drifted.
            const int was_x = view_x_, was_y = view_y_;
            const int score = match_map(view_x_, view_y_, 300, 400);
            if (score < 20) {
                view_x_ = was_x;
                view_y_ = was_y;
            }
            h.at += view_x_ - was_x;
            v.at += view_y_ - was_y;
            if (view_x_ != was_x || view_y_ != was_y) {
                note("found the ground again, " + std::to_string(view_x_ - was_x) + ", " +
                     std::to_string(view_y_ - was_y) + " from the reckoning");
            }
        }
        blind_frames_ = matched ? 0 : blind_frames_ + 1;
        if (phase_ != Phase::Crashed && phase_ != Phase::Quit) {
            const int screen_x = int(std::lround(h.at)) - view_x_;
            const int screen_y = int(std::lround(v.at)) - view_y_;
            module_seen_ = find_module(screen_x, screen_y, 6, false) ||
                           find_module(screen_x, screen_y, 20, true);
            if (module_seen_) {
                unseen_frames_ = 0;
                double zx = view_x_ + module_x_, zy = view_y_ + module_y_;
                // With no ground in sight, an axis on which the view follows the module
                // tells nothing of its motion: it goes on as it was going, and the view
                // is where that puts it.
                const bool blind_h = !registered_ && (module_x_ >= 344 || module_x_ <= 296);
                const bool blind_v = !registered_ && (module_y_ >= 149 || module_y_ <= 101);
                if (blind_h) {
                    view_x_ = int(std::lround(h.at)) - module_x_;
                    zx = h.at;
                }
                if (blind_v) {
                    view_y_ = int(std::lround(v.at)) - module_y_;
                    zy = v.at;
                }
                crash_x_ = int(zx);
                crash_y_ = int(zy);
                if (phase_ == Phase::Landed) {
                    h_ = {zx, 0};
                    v_ = {zy, 0};
                } else {
                    constexpr double ALPHA = 0.5, BETA = 0.12;
                    h_ = {h.at + ALPHA * (zx - h.at), h.speed + BETA * (zx - h.at)};
                    v_ = {v.at + ALPHA * (zy - v.at), v.speed + BETA * (zy - v.at)};
                }
            } else {
                ++unseen_frames_;
                h_ = h;
                v_ = v;
            }
        }
        update_map();
        watch_shells();
        if (frames_ % 4 == 0 || phase_ == Phase::Landed || phase_ == Phase::Descend ||
            phase_ == Phase::Probe || phase_ == Phase::Bomb) {
            look_for_marks();
        }
    }
    last_skyline_ = skyline_;
    have_last_ = true;
    fly(machine);
    trace(machine.held_mask());
}

// --- flying

int ScreenPilot::cruise_row(int from_x, int to_x) const {
    int highest = UNKNOWN;
    for (int x = std::min(from_x, to_x); x <= std::max(from_x, to_x); ++x) {
        const int column = x + ORIGIN;
        if (column < 0 || column >= MAP_COLUMNS || map_top_[size_t(column)] == UNKNOWN) continue;
        const int top =
            map_top_[size_t(column)] - (map_clipped_[size_t(column)] ? CLIPPED_MARGIN : 0);
        highest = std::min(highest, top);
    }
    if (highest == UNKNOWN) return int(v_.at);
    return highest - MODULE - CLEARANCE;
}

ScreenPilot::Mark* ScreenPilot::next_target() {
    Mark* best = nullptr;
    const int x = int(h_.at);
    for (Mark& s : silos_) {
        if (!s.alive || s.attempts >= SILO_ATTEMPTS) continue;
        if (direction_ > 0 && s.x < x - 300) continue;
        if (direction_ < 0 && s.x > x + 300) continue;
        if (!best || std::abs(s.x - x) < std::abs(best->x - x)) best = &s;
    }
    return best;
}

// The nearest pit ahead not yet looked into: a run of columns whose ground has never been
// on the screen, between columns whose ground has (so it lies below what the screen
// showed), wide enough for the module. Its middle column, or -1.
int ScreenPilot::next_pit() const {
    const int x = int(h_.at) + MODULE / 2;
    int best = -1;
    for (int from = x - 200; from <= x + 600; ++from) {
        const int at = direction_ > 0 ? from : 2 * x - from;
        const int column = at + ORIGIN;
        if (column <= 0 || column >= MAP_COLUMNS) continue;
        if (map_top_[size_t(column)] != UNKNOWN || map_top_[size_t(column - 1)] == UNKNOWN)
            continue;
        int end = column;
        while (end < MAP_COLUMNS && map_top_[size_t(end)] == UNKNOWN) ++end;
        if (end >= MAP_COLUMNS || end - column < 2 * MODULE) continue;
        const int middle = (column + end) / 2 - ORIGIN;
        bool probed = false;
        for (const int p : probed_) probed = probed || std::abs(p - middle) < 40;
        if (probed) continue;
        if (best < 0 || std::abs(middle - x) < std::abs(best - x)) best = middle;
    }
    return best;
}

// Ground seen close beside the module, at its height: a pit too narrow to go on down.
bool ScreenPilot::narrow_at(int x, int y) const {
    for (const int side : {x - 12, x + MODULE + 12}) {
        const int column = side + ORIGIN;
        if (column < 0 || column >= MAP_COLUMNS) continue;
        const int top = map_top_[size_t(column)];
        if (top != UNKNOWN && top < y + MODULE + 40) return true;
    }
    return false;
}

// A live gun that guards the place (a silo, a pit), not yet bombed in vain too often.
ScreenPilot::Mark* ScreenPilot::gun_near(int x) {
    Mark* best = nullptr;
    for (Mark& g : guns_) {
        if (!g.alive || g.attempts >= SILO_ATTEMPTS || std::abs(g.x - x) > GUN_GUARD) continue;
        if (!best || std::abs(g.x - x) < std::abs(best->x - x)) best = &g;
    }
    return best;
}

// Towards the goal's column at the cruising height: above the highest ground from just
// behind the module to the goal, or as far ahead as it needs to see to climb in time.
void ScreenPilot::fly_towards(platform::Machine& machine, double goal) {
    const double x = h_.at, y = v_.at;
    const double dx = goal - x;
    const double ahead = std::min(double(LOOKAHEAD), 100 + 100 * std::abs(h_.speed));
    const int reach = int(std::min(std::abs(dx), ahead)) * sign(dx);
    const int cruise = dx >= 0 ? cruise_row(int(x) - 40, int(x) + reach + MODULE + 40)
                               : cruise_row(int(x) + reach - 40, int(x) + MODULE + 40);
    cruise_ = cruise;
    // Near the goal a slow drift towards it rather than none.
    double want_h = std::clamp(dx * 0.0117, -CRUISE_SPEED, CRUISE_SPEED);
    if (std::abs(dx) > 2 && std::abs(want_h) < 0.12) want_h = 0.12 * sign(dx);
    if (y > cruise + 30) want_h = std::clamp(want_h, -0.3, 0.3);
    double want_v = std::clamp((cruise - y) * 0.0117, -0.59, 0.59);
    if (blind_frames_ > 8) {
        // Nothing of the ground in sight, far below and to either side: down, slowly,
        // until it shows again.
        want_h = std::clamp(want_h, -0.8, 0.8);
        want_v = 0.5;
    }
    steer(machine, want_h, want_v, false);
}

void ScreenPilot::steer(platform::Machine& machine, double want_h, double want_v, bool descending) {
    const bool touching_down =
        phase_ == Phase::Descend && target_ && target_->y - (v_.at + MODULE) < 40;
    if (dodge_ != 0 && phase_ != Phase::Landed && !touching_down) {
        // Room below to drop into: the ground under the module well down.
        const int ground = cruise_row(int(h_.at) - 8, int(h_.at) + MODULE + 8) + MODULE + CLEARANCE;
        const bool room = ground - (v_.at + MODULE) > 80;
        want_v = dodge_ < 0 || !room ? -1.2 : 1.0;
        descending = false;
    }
    const double eh = want_h - h_.speed, ev = want_v - v_.speed;
    int tilt = 0;
    if (descending) {
        tilt = want_h != 0 && std::abs(eh) > 0.06 ? sign(eh) : 0;
    } else {
        tilt = std::abs(eh) > 0.59 ? 2 * sign(eh) : std::abs(eh) > 0.08 ? sign(eh) : 0;
    }
    const int want_rotation = (tilt + ORIENTATIONS) % ORIENTATIONS;
    const bool there = rotation_ == want_rotation;
    bool thrust = false;
    if (descending) {
        thrust = want_rotation != 0 && there ? v_.speed > want_v - 0.29 : v_.speed > want_v;
    } else {
        thrust = tilt != 0 && there ? ev < 0.39 : ev < -0.06;
    }
    uint8_t held = (thrust ? platform::RALT : 0) | (bomb_ ? platform::RCTRL : 0);
    if (!there && phase_ != Phase::Landed) {
        // One step at a time: a turn key held for one frame turns at once, and a frame
        // with none held lets the next press turn at once too.
        if (!turning_) {
            const int steps = (want_rotation - rotation_ + ORIENTATIONS) % ORIENTATIONS;
            held |= steps <= 10 ? platform::LALT : platform::LCTRL;
            turning_ = true;
        } else {
            turning_ = false;
        }
    } else {
        turning_ = false;
    }
    thrusting_ = thrust;
    machine.set_held(held);
}

void ScreenPilot::fly(platform::Machine& machine) {
    const Message shown = message();
    const auto quit = [&](const std::string& why) {
        set_phase(Phase::Quit, why);
        const uint8_t q = 'q';
        machine.type_keys(std::span<const uint8_t>(&q, 1));
    };
    if (phase_ == Phase::Quit) {
        thrusting_ = false;
        machine.set_held(0);
        if (phase_frames_ % 40 == 0) quit("");
        return;
    }
    if (phase_ == Phase::Crashed) {
        thrusting_ = false;
        // The game says to press thrust for the next module; with none left it says the
        // game is over.
        machine.set_held(shown == Message::RightAlt ? platform::RALT : 0);
        if (shown == Message::Champion) quit("no module left");
        if (phase_frames_ > GAME_OVER_WAIT) quit("the crash never ended");
        return;
    }
    if (frames_ > frame_limit_) {
        quit("out of time");
        return;
    }
    if (!module_seen_ && unseen_frames_ >= 3) {
        ++crashes_;
        note("crash " + std::to_string(crashes_) + " at " + std::to_string(int(h_.at)) + ", " +
             std::to_string(int(v_.at)));
        set_phase(Phase::Crashed, "");
        target_ = nullptr;
        thrusting_ = false;
        machine.set_held(0);
        return;
    }
    if (shown == Message::Champion) {
        quit("every silo destroyed");
        return;
    }

    const double x = h_.at, y = v_.at;
    const int screen_x = module_x_;
    switch (phase_) {
        case Phase::Menu:
        case Phase::Climb:
        case Phase::TakeOff: {
            const int cruise = cruise_row(int(x) - 100, int(x) + 100 + direction_ * 200);
            if (y <= cruise + 8) {
                set_phase(Phase::Travel, "");
                steer(machine, 0, 0, false);
            } else {
                steer(machine, 0, -CLIMB_SPEED, false);
            }
            break;
        }
        case Phase::Travel: {
            target_ = next_target();
            if (!target_) pit_ = next_pit();
            if (!target_ && pit_ < 0) {
                // Sweep on; at an edge of the world turn back, and with the way back
                // swept too, every silo seen is gone.
                if (direction_ > 0 && screen_x >= 420) {
                    direction_ = -1;
                    swept_right_ = true;
                    note("the right edge of the world");
                } else if (direction_ < 0 && screen_x <= 120) {
                    bool left = false;
                    for (const Mark& s : silos_)
                        left = left || (s.alive && s.attempts < SILO_ATTEMPTS);
                    if (swept_right_ && !left) {
                        quit("swept both ways; no silo left that can be reached");
                        return;
                    }
                    direction_ = 1;
                    note(swept_right_ ? "the left edge; again for the silos left"
                                      : "the left edge");
                }
            }
            const double goal = target_     ? target_->x - 4
                                : pit_ >= 0 ? pit_ - MODULE / 2
                                            : x + direction_ * 400.0;
            const double dx = goal - x;
            if ((target_ || pit_ >= 0) &&
                (gun_ = gun_near(target_ ? target_->x : pit_)) != nullptr) {
                set_phase(Phase::Bomb, "bombing the gun at " + std::to_string(gun_->x));
                steer(machine, 0, 0, false);
                break;
            }
            if ((target_ || pit_ >= 0) && std::abs(dx) <= 5 && std::abs(h_.speed) < 0.12) {
                if (target_) {
                    set_phase(Phase::Descend, "over the silo at " + std::to_string(target_->x));
                } else {
                    probed_.push_back(pit_);
                    set_phase(Phase::Probe, "down into the pit at " + std::to_string(pit_));
                }
                steer(machine, 0, 0, true);
                break;
            }
            fly_towards(machine, goal);
            break;
        }
        case Phase::Bomb: {
            // Over the gun, a little above the ground round it, with the bomb key held.
            if (!gun_ || !gun_->alive || phase_frames_ > BOMB_WAIT) {
                if (gun_ && gun_->alive) ++gun_->attempts;
                set_phase(Phase::Travel, gun_ && !gun_->alive ? "gun destroyed" : "the gun stood");
                gun_ = nullptr;
                steer(machine, 0, 0, false);
                break;
            }
            const double dx = gun_->x - x;
            if (std::abs(dx) > 6) {
                fly_towards(machine, gun_->x);
                break;
            }
            const int low = cruise_row(gun_->x - PAIR_WIDTH, gun_->x + MODULE + PAIR_WIDTH) + 20;
            bomb_ = y > low - 30 && std::abs(h_.speed) < 0.3;
            steer(machine, std::clamp(dx * 0.0117, -0.29, 0.29),
                  std::clamp((low - y) * 0.0117, -0.59, 0.59), false);
            bomb_ = false;
            break;
        }
        case Phase::Probe: {
            // Down the middle of a pit whose floor has not been seen, until it shows (a
            // silo there becomes the target) or the pit narrows round the module.
            target_ = next_target();
            // The floor, and room below it for a silo's picture, in sight.
            const int column = pit_ + ORIGIN;
            const int floor = map_top_[size_t(column)];
            const bool floor_seen = floor != UNKNOWN && floor + 40 < view_y_ + HEIGHT;
            const double dx = pit_ - MODULE / 2 - x;
            if (target_) {
                set_phase(Phase::Travel, "a silo in the pit");
                steer(machine, 0, 0, false);
                break;
            }
            if (floor_seen || narrow_at(int(x), int(y)) || phase_frames_ > DESCENT_WAIT) {
                set_phase(Phase::TakeOff,
                          floor_seen ? "the pit's floor is bare" : "the pit narrows");
                steer(machine, 0, -CLIMB_SPEED, false);
                break;
            }
            steer(machine, std::clamp(dx * 0.0117, -0.29, 0.29), 1.0, true);
            break;
        }
        case Phase::Descend: {
            if (!target_ || !target_->alive) {
                set_phase(Phase::TakeOff, "the silo went before the landing");
                steer(machine, 0, -CLIMB_SPEED, false);
                break;
            }
            const double gap = target_->y - (y + MODULE - 1);
            const double dx = target_->x - 4 - x;
            if ((std::abs(dx) > 10 && gap < 60) || phase_frames_ > DESCENT_WAIT) {
                ++target_->attempts;
                set_phase(Phase::TakeOff, phase_frames_ > DESCENT_WAIT ? "no landing in time"
                                                                       : "drifted off the silo");
                steer(machine, 0, -CLIMB_SPEED, false);
                break;
            }
            if (gap <= 1 && std::abs(v_.speed) < 0.2 && phase_frames_ > 5) {
                set_phase(Phase::Landed, "landed on the silo at " + std::to_string(target_->x));
                thrusting_ = false;
                machine.set_held(0);
                break;
            }
            const double want_v =
                gap < 30 ? TOUCH_SPEED : std::min(TOUCH_SPEED + gap * 0.0059, 1.37);
            const double want_h = gap >= 60 ? std::clamp(dx * 0.0117, -0.29, 0.29) : 0;
            steer(machine, want_h, want_v, true);
            break;
        }
        case Phase::Landed:
            thrusting_ = false;
            machine.set_held(0);
            if (!target_ || !target_->alive) {
                set_phase(Phase::TakeOff, "silo destroyed");
                steer(machine, 0, -CLIMB_SPEED, false);
            } else if (phase_frames_ > SILO_WAIT) {
                ++target_->attempts;
                set_phase(Phase::TakeOff, "the silo stood");
                steer(machine, 0, -CLIMB_SPEED, false);
            }
            break;
        case Phase::Crashed:
        case Phase::Quit:
            break;
    }
}

}  // namespace play
