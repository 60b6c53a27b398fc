// One frame of the game takes 32,768 timer ticks (27,460 microseconds); the work of a
// frame must fit well inside it. A frame with a full landscape sweep should stay under
// 50 microseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "game/game.h"

namespace {

// A rugged landscape: every column a steep stroke between two heights, so that each
// column holds dozens of rows.
void rugged(common::Landscape& land, int last_column) {
    land.set_max_off(static_cast<uint16_t>((last_column - 80) * 8));
    int next = 0;
    int previous = 16000;
    for (int c = 0; c <= last_column; ++c) {
        const int level =
            16000 + static_cast<int>(150 * std::sin(c / 9.0) + 60 * std::sin(c / 3.1));
        const int top = std::min(previous, level);
        const int rows = std::abs(level - previous) + 1;
        land.set_first_landscape_table(c, static_cast<uint16_t>(next));
        land.set_record_top(next, static_cast<uint16_t>(top));
        land.set_record_row_count(next, static_cast<uint16_t>(rows));
        for (int r = 0; r < rows; ++r) {
            land.set_main_landscape_table(next + 4 + r, top + r == level ? 0xFF : 0x80);
        }
        next += 4 + rows;
        previous = level;
    }
}

struct Flight {
    platform::Machine machine;
    std::unique_ptr<game::Game> g = std::make_unique<game::Game>(machine);

    Flight() {
        std::ifstream in(GAMEDATA_FILE, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        std::copy_n(bytes.begin(), std::min(bytes.size(), g->data.block.size()),
                    g->data.block.begin());
        rugged(g->landscape, 400);
        g->game_setup();
        g->RESTART();
        // Hovering above the highest point with the terrain in view below.
        g->flow.GRAVITY = 0;
        g->view.Y_OFFSET = g->view.NEW_Y_OFFSET =
            static_cast<uint16_t>(g->stars.HIGHEST_POINT - 300);
        g->flight.X_POS = g->flight.NEW_X_POS = 345;
        g->flight.Y_POS = g->flight.NEW_Y_POS = 150;
        g->sweep.IGNORE_SCROLL = 1;
    }
    // Every frame measured must be one of flight.
    bool flying(benchmark::State& state) const {
        if (g->frame.MODULE_COLLISION_FLAG == 0) return true;
        state.SkipWithError("the module hit something");
        return false;
    }
};

void BM_FrameWithFullSweep(benchmark::State& state) {
    Flight flight;
    for (auto _ : state) {
        flight.g->sweep.IGNORE_SCROLL = 1;
        benchmark::DoNotOptimize(flight.g->run_frame());
    }
    flight.flying(state);
}
BENCHMARK(BM_FrameWithFullSweep);

void BM_FrameScrollingSideways(benchmark::State& state) {
    Flight flight;
    flight.g->flight.HSPEED = 3 * 512;  // three pixels a frame to the right, view following
    for (auto _ : state) {
        if (flight.g->view.X_OFFSET > 2000) {
            flight.g->view.X_OFFSET = flight.g->view.NEW_X_OFFSET = 0;
            flight.g->sweep.IGNORE_SCROLL = 1;
        }
        benchmark::DoNotOptimize(flight.g->run_frame());
    }
    flight.flying(state);
}
BENCHMARK(BM_FrameScrollingSideways);

void BM_FrameWithoutSweep(benchmark::State& state) {
    Flight flight;
    for (auto _ : state) benchmark::DoNotOptimize(flight.g->run_frame());
    flight.flying(state);
}
BENCHMARK(BM_FrameWithoutSweep);

void BM_ModuleCollisionTest(benchmark::State& state) {
    Flight flight;
    game::Game& g = *flight.g;
    // Just above the ground under the module, so that every column is compared.
    g.flight.Y_MODIFIER =
        static_cast<int16_t>(g.landscape.top((g.flight.NEW_X_POS + g.view.NEW_X_OFFSET) >> 3) -
                             (g.flight.NEW_Y_POS + g.view.NEW_Y_OFFSET) - 20);
    int16_t step = 0;
    for (auto _ : state) {
        g.flight.X_MODIFIER = static_cast<int16_t>(step++ & 7);
        g.MODULE_COLLISION_TEST();
        benchmark::DoNotOptimize(g.collision.COLLISION_FLAG);
    }
}
BENCHMARK(BM_ModuleCollisionTest);

}  // namespace

BENCHMARK_MAIN();
