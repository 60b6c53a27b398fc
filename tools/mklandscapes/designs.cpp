// The six default landscapes. Each is drawn from left to right as a program of pen moves:
// runs of ground, walls, and the guns and silos standing on them. Every landscape begins
// with 24 columns of level ground, so the first module, which starts 200 rows above
// column 10, always has a clear start and a quiet moment to get its bearings. The first
// silo lies close by, and no gun stands within reach of it or of the start.
#include "tools/mklandscapes/designs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tools/mklandscapes/pen.h"

namespace mklandscapes {

namespace {

constexpr int START_COLUMNS = 24;
constexpr int WIDEST = 2229;  // the hard landscape's closing column; the cursor stops at 2,238
constexpr int POOL_TARGET_LOW = 40600;   // the hard landscape fills the pool to here ...
constexpr int POOL_TARGET_HIGH = 41300;  // ... and not past here (full at 41,492)

constexpr std::array<Design, 6> DESIGNS{{
    {"valley", "Quiet Valley - gentle hills, four silos and two guns. Learn to land here."},
    {"mountains", "The Range - craggy peaks, a silo on a summit, guns on the shoulders."},
    {"canyons", "Red Canyons - deep gorges between flat mesas. Guns watch from the ledges."},
    {"plain", "The Long Plain - open country, ten silos and a gun on every rise."},
    {"caverns", "The Caverns - sheer shafts drop to silos far below. Mind the walls."},
    {"gauntlet", "The Gauntlet - vast, towering and crowded. For pilots who have seen it all."},
}};

// A small fixed generator, so that the landscapes come out the same on every machine.
class Dice {
  public:
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // A whole number from lo to hi, both included.
    int roll(int lo, int hi) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return lo + int(state_ % uint32_t(hi - lo + 1));
    }

  private:
    uint32_t state_;
};

// Rough ground: dx pixels to the right and dy rows down, in straight pieces of 16 to 48
// pixels, each end up to `rough` rows off the even slope.
void craggy(Pen& p, Dice& d, int dx, int dy, int rough) {
    const int y0 = p.y();
    int done = 0;
    while (done < dx) {
        const int piece = std::min(d.roll(16, 48), dx - done);
        done += piece;
        const int jag = done == dx ? 0 : d.roll(-rough, rough);
        p.line(piece, y0 + int(int64_t(dy) * done / dx) + jag - p.y());
    }
}

// A gorge with walls of about six rows to the pixel, a silo on its floor and, when asked,
// a gun on a ledge halfway down. It climbs out `rise` rows.
void canyon(Pen& p, int depth, int rise, int margin, bool ledge) {
    const int down = std::max(24, depth / 6);
    if (ledge) {
        p.ease(down / 2, depth / 2);
        p.gun_post();
        p.ease(down / 2, depth - depth / 2);
    } else {
        p.ease(down, depth);
    }
    p.silo_pad(margin);
    p.ease(std::max(24, rise / 6), -rise);
}

// A sheer shaft: walls of 240 rows to the column, a silo on the floor, and when ledge is
// not 0, a gun on a shelf that many rows down.
void shaft(Pen& p, int depth, int rise, int margin, int ledge) {
    if (ledge > 0) {
        p.wall(ledge);
        p.flat_columns(1);
        p.gun_post();
        p.wall(depth - ledge);
    } else {
        p.wall(depth);
    }
    p.silo_pad(margin);
    p.wall(-rise);
}

void quiet_valley(Pen& p) {
    p.flat_columns(START_COLUMNS);
    p.ease(120, 100);  // down into the valley, the first silo in plain sight
    p.silo_pad(4);
    p.ease(160, -70);
    p.ease(120, 50);
    p.silo_pad(3);
    p.ease(180, -190);  // up onto the ridge, where the first gun stands
    p.flat_columns(4);
    p.gun_post();
    p.ease(200, 230);
    p.flat(24);
    p.silo_pad(3);
    p.ease(140, -100);
    p.flat_columns(3);
    p.gun_post();
    p.ease(160, 60);
    p.silo_pad(3);
    p.ease(240, -280);  // the valley's far side
    p.flat_columns(12);
}

void red_canyons(Pen& p) {
    p.flat_columns(START_COLUMNS);
    p.ease(64, -24);
    p.ease(64, 24);
    canyon(p, 320, 320, 5, false);
    p.flat_columns(6);
    p.ease(96, -40);
    p.flat_columns(6);
    p.ease(96, 40);
    p.flat_columns(4);
    p.gun_post();
    p.flat_columns(4);
    canyon(p, 480, 560, 4, true);
    p.flat_columns(3);
    p.gun_post();
    p.ease(80, -60);
    p.flat_columns(4);
    canyon(p, 640, 520, 4, false);
    p.gun_post();
    p.flat_columns(8);
    p.ease(120, 120);
    p.flat_columns(2);
    p.gun_post();
    canyon(p, 400, 600, 5, true);
    p.flat_columns(10);
    p.ease(64, -30);
    p.gun_post();
    p.flat_columns(3);
    canyon(p, 760, 700, 4, true);
    p.flat_columns(6);
    p.gun_post();
    p.ease(160, -80);
    p.flat_columns(12);
}

void the_range(Pen& p) {
    Dice d(3);
    const auto side = [&](int dx, int dy) {
        craggy(p, d, dx, dy, std::min(std::abs(dy) / 10, 70));
    };
    p.flat_columns(START_COLUMNS);
    side(160, -120);  // a foothill
    side(120, 200);
    p.silo_pad(4);
    side(400, -900);  // the first peak
    p.flat(16);
    side(240, 500);
    p.gun_post();
    side(200, 380);
    p.silo_pad(3);
    side(480, -1400);  // the second peak, with a silo on its summit
    p.silo_pad(3);
    side(160, 300);
    p.gun_post();
    side(320, 900);
    p.flat_columns(2);
    p.gun_post();
    p.flat_columns(2);
    side(560, -1800);  // the highest peak
    p.flat(24);
    p.gun_post();
    p.flat(8);
    side(600, 2000);  // down into the deepest valley
    p.silo_pad(4);
    side(300, -1100);
    p.gun_post();
    side(280, 700);
    p.silo_pad(3);
    side(200, -500);
    p.gun_post();
    side(360, -1100);
    p.flat(16);
    side(300, 1200);
    p.flat_columns(3);
    p.gun_post();
    side(160, -200);
    p.flat_columns(10);
}

void the_caverns(Pen& p) {
    p.flat_columns(START_COLUMNS);
    p.ease(48, -16);
    p.flat_columns(3);
    shaft(p, 520, 520, 5, 0);  // the first shaft is plain and wide
    p.flat_columns(8);
    p.ease(64, -60);
    p.flat_columns(3);
    p.ease(64, 60);
    p.flat_columns(8);
    p.gun_post();
    p.flat_columns(2);
    shaft(p, 760, 700, 4, 320);
    p.gun_post();
    p.flat_columns(2);
    shaft(p, 960, 1000, 4, 0);
    p.flat_columns(2);
    p.gun_post();
    p.flat_columns(1);
    shaft(p, 700, 560, 4, 360);
    p.flat_columns(3);
    p.wall(300);  // a terrace between two shafts
    p.flat_columns(6);
    p.gun_post();
    p.flat_columns(2);
    shaft(p, 1240, 1200, 4, 600);
    p.flat_columns(3);
    p.gun_post();
    p.flat_columns(3);
    shaft(p, 860, 1200, 5, 0);
    p.flat_columns(2);
    p.gun_post();
    p.flat_columns(4);
    // A hall: a wide floor far down, a silo in its middle and a gun at either end.
    p.wall(640);
    p.flat_columns(2);
    p.gun_post();
    p.flat_columns(5);
    p.silo_pad(4);
    p.flat_columns(5);
    p.gun_post();
    p.flat_columns(2);
    p.wall(-560);
    p.flat_columns(5);
    // Spires: thin needles of rock between two shafts.
    for (int i = 0; i < 3; ++i) {
        p.wall(-240 + 60 * i);
        p.flat_columns(1);
        p.wall(240 - 60 * i);
        p.flat_columns(3);
    }
    p.gun_post();
    // Two storeys: a silo on a shelf, and another far below it.
    p.wall(420);
    p.silo_pad(3);
    p.wall(540);
    p.silo_pad(4);
    p.wall(-1040);
    p.flat_columns(3);
    p.gun_post();
    p.flat_columns(2);
    shaft(p, 1480, 1400, 4, 720);  // the deepest
    p.flat_columns(2);
    p.gun_post();
    p.flat_columns(12);
}

void long_plain(Pen& p) {
    Dice d(5);
    constexpr int END = 1480;
    constexpr int SILOS = 10;
    constexpr int BASE = common::NEW_LANDSCAPE_TOP;
    p.flat_columns(START_COLUMNS);
    int silos = 0;
    int next_silo = 44;
    int next_gun = 100;
    while (p.column() < END) {
        if (silos < SILOS && p.column() >= next_silo) {
            p.silo_pad(3);
            ++silos;
            next_silo = p.column() + d.roll(120, 150);
        } else if (p.column() >= next_gun && next_silo - p.column() > 8) {
            p.gun_post();
            next_gun = p.column() + d.roll(18, 34);
        } else {
            // Rolling ground, never far from the plain's level.
            const int target = BASE + d.roll(-90, 90);
            p.ease(8 * d.roll(5, 12), std::clamp(target - p.y(), -45, 45));
        }
    }
    p.ease(96, BASE - p.y());
    p.flat_columns(8);
}

// The hard one: the widest landscape the editor allows, rising 3,300 rows above the start
// and falling 2,600 below it, and filling the data pool nearly to the brim. Its course
// follows a plan of heights across the columns; on the way it mixes crags, peaks with
// silos on top, gorges and sheer shafts, with guns everywhere past the start. The heights
// of those features are scaled by s, which sets how much of the pool the landscape takes.
void gauntlet_scaled(Pen& p, double s) {
    Dice d(6);
    const auto scaled = [s](int rows) { return int(std::lround(rows * s)); };
    const auto side = [&](int dx, int dy) {
        craggy(p, d, dx, dy, std::min(std::abs(dy) / 10, scaled(40)));
    };
    // Heights to aim for, in rows below the start, by column.
    constexpr std::array<std::array<int, 2>, 7> PLAN{
        {{0, 0}, {120, 0}, {520, -3300}, {1100, 2600}, {1650, -2700}, {2060, 600}, {2300, 0}}};
    const auto plan = [&](int column) {
        for (size_t i = 1; i < PLAN.size(); ++i) {
            if (column <= PLAN[i][0]) {
                const auto& [c0, h0] = PLAN[i - 1];
                const auto& [c1, h1] = PLAN[i];
                return common::NEW_LANDSCAPE_TOP + h0 + (h1 - h0) * (column - c0) / (c1 - c0);
            }
        }
        return int(common::NEW_LANDSCAPE_TOP);
    };
    p.flat_columns(START_COLUMNS);
    p.ease(64, 80);
    p.silo_pad(4);  // the first silo, in a shallow bowl
    p.ease(96, -60);
    p.flat_columns(36);
    int silos = 1;
    int next_silo = p.column() + 60;
    const auto silo_due = [&] { return silos < 14 && p.column() >= next_silo; };
    const auto placed_silo = [&] {
        ++silos;
        next_silo = p.column() + d.roll(110, 150);
    };
    const auto maybe_gun = [&] {
        if (d.roll(0, 2) != 0) p.gun_post();
    };
    while (p.column() < WIDEST - 60) {
        const int drift = plan(p.column() + 30) - p.y();
        if (std::abs(drift) > 500) {
            // Keep to the plan: a long rough slope, a silo or a gun on a shelf at its end.
            const int dy = std::clamp(drift, -1400, 1400);
            side(std::max(120, std::abs(dy) / 4), dy);
            if (silo_due()) {
                p.silo_pad(3);
                placed_silo();
            } else {
                maybe_gun();
            }
            continue;
        }
        const int choice = d.roll(0, 5);
        if (choice == 1 && silo_due()) {
            // A sheer shaft with a gun on a shelf partway down, and a silo on its floor.
            const int depth = scaled(d.roll(500, 1100));
            p.gun_post();
            p.flat_columns(1);
            shaft(p, depth, std::max(100, depth - drift / 2), 4, depth / 2);
            placed_silo();
        } else if (choice == 2 && silo_due()) {
            // A gorge with a silo on its floor.
            const int depth = scaled(d.roll(300, 800));
            p.gun_post();
            canyon(p, depth, std::max(100, depth - drift / 2), 4, d.roll(0, 1) == 1);
            placed_silo();
        } else if (choice >= 4) {
            // A plateau, guarded.
            p.flat_columns(d.roll(3, 8));
            p.gun_post();
            p.flat_columns(d.roll(3, 8));
        } else if (choice != 3) {
            // A peak, with a silo on its summit when one is due.
            const int up = scaled(d.roll(400, 1100));
            side(std::max(96, up / 4), -up);
            if (silo_due()) {
                p.silo_pad(3);
                placed_silo();
            } else {
                p.gun_post();
            }
            side(std::max(96, up / 4), up + drift / 2);
        } else {
            // Crags.
            side(d.roll(120, 280), scaled(d.roll(-200, 200)) + drift / 4);
            maybe_gun();
        }
    }
    p.ease(std::max(64, std::abs(common::NEW_LANDSCAPE_TOP - p.y()) / 4),
           common::NEW_LANDSCAPE_TOP - p.y());
    p.flat_columns(std::max(2, WIDEST - p.column()));
}

// Finds the scale at which the gauntlet fills the pool to the target, then draws it.
void the_gauntlet(Pen& p, editor::Editor& editor) {
    double low = 0.0, high = 4.0, best = -1;
    for (int i = 0; i < 16; ++i) {
        const double s = (low + high) / 2;
        editor::Editor trial(editor.machine());
        Pen trial_pen(trial, "");
        bool fits = true;
        try {
            gauntlet_scaled(trial_pen, s);
            trial_pen.finish();
        } catch (const Refused&) {
            fits = false;  // too steep somewhere, or the pool ran out
        }
        const int used = trial_pen.pool_used();
        if (fits && used <= POOL_TARGET_HIGH) {
            best = s;
            if (used >= POOL_TARGET_LOW) break;
            low = s;
        } else {
            high = s;
        }
    }
    if (best < 0) throw Refused("no scale of the gauntlet fits the editor's limits");
    gauntlet_scaled(p, best);
}

}  // namespace

std::span<const Design> designs() {
    return DESIGNS;
}

void draw_landscape(int slot, editor::Editor& editor) {
    Pen p(editor, DESIGNS.at(size_t(slot)).description);
    switch (slot) {
        case 0:
            quiet_valley(p);
            break;
        case 1:
            the_range(p);
            break;
        case 2:
            red_canyons(p);
            break;
        case 3:
            long_plain(p);
            break;
        case 4:
            the_caverns(p);
            break;
        default:
            the_gauntlet(p, editor);
            break;
    }
    p.finish();
}

}  // namespace mklandscapes
