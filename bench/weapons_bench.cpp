// A frame with the projectile table full: all 80 records in flight, on the screen, each
// moved, tested against the module and the terrain tables, erased and drawn. The frame is
// 27,460 microseconds long; with the table full its work should stay under 100.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "game/game.h"

namespace {

using namespace game;

// Builds a game with a full projectile table before any timing starts; machine comes before g
// because g is constructed from it and is destroyed first.
struct FullTable {
    platform::Machine machine;
    std::unique_ptr<Game> g = std::make_unique<Game>(machine);

    FullTable() {
        std::ifstream in(GAMEDATA_FILE, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        std::copy_n(bytes.begin(), std::min(bytes.size(), g->data.block.size()),
                    g->data.block.begin());
        // Flat ground, one full row per column, 400 columns.
        common::Landscape& land = g->landscape;
        // The offset is in pixels, eight to a column: 2,560 / 8 + 80 gives last column 400, where
        // the loop below ends.
        land.set_max_off((400 - 80) * 8);
        for (int c = 0; c <= 400; ++c) {
            // A record takes five bytes, four of header and one row, so column 3 starts at 15 and
            // its row byte is at 19.
            land.set_first_landscape_table(c, static_cast<uint16_t>(5 * c));
            land.set_record_top(5 * c, 16000);
            land.set_record_row_count(5 * c, 1);
            land.set_main_landscape_table(5 * c + 4, 0xFF);
        }
        g->game_setup();
        g->RESTART();
        g->flow.GRAVITY = 0;  // everything hangs where it is put
        // The total is in bytes, not records, like the offsets the loop steps through.
        g->projectiles.TOTAL_BALLISTICS = BALLISTIC_BYTES;
        for (uint16_t o = 0; o < BALLISTIC_BYTES; o += RECORD_BYTES) {
            const int slot = o / RECORD_BYTES;
            // A grid above the module, clear of it and of the ground.
            const auto x = static_cast<int16_t>(g->view.NEW_X_OFFSET + 40 + (slot % 20) * 28);
            // Slots fill rows of 20: slot 45 is sixth in the third row, so it sits 180 across and
            // 110 down from the view offsets.
            const auto y = static_cast<int16_t>(g->view.NEW_Y_OFFSET + 20 + (slot / 20) * 45);
            // The tests go up the table, so each needs only the upper end of its group.
            const uint16_t shape = o < BOMB_RECORDS       ? SHELL_SHAPE
                                   : o < SPARK_RECORDS    ? BOMB_SHAPE
                                   : o < THRUSTER_RECORDS ? SPARK_SHAPE
                                   : o < CARGO_RECORDS    ? uint16_t{18}
                                   : o < MISSILE_RECORDS  ? uint16_t{738}
                                                          : MISSILE_SHAPE;
            // Sparks and missiles get the harmless flag; the other groups are live.
            g->projectiles.BALLISTIC.set_flags(
                o, o < SPARK_RECORDS || (o >= THRUSTER_RECORDS && o < MISSILE_RECORDS)
                       ? LIVE_RECORD
                       : HARMLESS_RECORD);
            // Both positions get the same value, so the first frame starts with no displacement
            // between them.
            for (const BallisticField f : {B_X_POS, B_NEW_X_POS})
                g->projectiles.BALLISTIC.set(o, f, x);
            for (const BallisticField f : {B_Y_POS, B_NEW_Y_POS})
                g->projectiles.BALLISTIC.set(o, f, y);
            g->projectiles.BALLISTIC.set(o, B_OLD_SHAPE, static_cast<int16_t>(shape));
            g->projectiles.BALLISTIC.set(o, B_SHAPE, static_cast<int16_t>(shape));
            if (o >= BOMB_RECORDS && o < SPARK_RECORDS) {
                g->projectiles.LIMIT.set(o, LIMIT_DROP_X, x);
                g->projectiles.LIMIT.set(o, LIMIT_DROP_Y, y);
            }
        }
    }
};

void BM_FrameWithEveryRecordInFlight(benchmark::State& state) {
    FullTable table;
    Game& g = *table.g;
    for (auto _ : state) {
        // Every frame starts with the shells at age 1000, however many ran before; the reset is
        // inside the timed loop and counts in the result.
        for (uint16_t o = 0; o < BOMB_RECORDS; o += RECORD_BYTES)
            g.projectiles.LIMIT.set(o, LIMIT_AGE, 1000);
        benchmark::DoNotOptimize(g.run_frame());
    }
    // Counted after the last frame, outside the timing, to show how full the table was at the end.
    int active = 0;
    for (uint16_t o = 0; o < BALLISTIC_BYTES; o += RECORD_BYTES)
        active += g.projectiles.BALLISTIC.active(o);
    state.counters["active"] = active;
}
BENCHMARK(BM_FrameWithEveryRecordInFlight);

// Times the three projectile passes on the same table, without a whole run_frame around them.
void BM_ProjectilePassesAlone(benchmark::State& state) {
    FullTable table;
    Game& g = *table.g;
    for (auto _ : state) {
        for (uint16_t o = 0; o < BOMB_RECORDS; o += RECORD_BYTES)
            g.projectiles.LIMIT.set(o, LIMIT_AGE, 1000);
        g.UPDATE_BALLISTICS();
        g.PROCESS_BALLISTICS();
        g.UPDATING_BALLISTICS();
    }
}
BENCHMARK(BM_ProjectilePassesAlone);

}  // namespace
