// How hard each default landscape is, measured: a pilot that sees only the screen plays a
// whole game on each, at the two lower difficulties and the two lower gravities, and the
// modules it loses and the silos it destroys are added up. A measurement to read, not a
// test (scripts/measure-landscapes runs it):
//   landscape_order [--trace DIR] [SLOT...]   (slots 1 to 6; all when none is given)
// With --trace, each game leaves a trace and pictures of its notable moments under DIR.
//   landscape_order --record FILE --frames N --difficulty D --gravity G SLOT
// plays one game (D and G from 1 to 3, as the menu counts) for N frames and writes it as
// an input script, as --record does: a real flight to replay (scripts/measure-cpu).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/landscape_file.h"
#include "game/game.h"
#include "screen_pilot.h"
#include "tests/support/files.h"
#include "tools/mklandscapes/designs.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_bytes;

constexpr int SLOTS = 6;
constexpr int FRAME_LIMIT = 40000;  // about eighteen minutes of play

struct Outcome {
    int lost = 0;
    int destroyed = 0;
    int silos = 0;
    int frames = 0;
};

struct Options {
    std::string trace;
    std::string record;
    int frames = FRAME_LIMIT;
};

Outcome play_game(int slot, int difficulty, int gravity, const Options& options) {
    const std::string& trace = options.trace;
    const fs::path dir =
        fs::temp_directory_path() / ("landscape_order_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(GAMEDATA_FILE, dir / "GAMEDATA", fs::copy_options::overwrite_existing);
    for (int s = 0; s < SLOTS; ++s) fs::remove(dir / common::slot_file_name(s));
    fs::copy_file(fs::path(LANDSCAPES_DIR) / common::slot_file_name(slot),
                  dir / common::slot_file_name(slot));

    platform::Machine machine;
    machine.set_data_dir(platform::DataDir(dir));
    auto game = std::make_unique<game::Game>(machine);
    const std::vector<uint8_t> gamedata = read_bytes(dir / "GAMEDATA");
    auto pilot = std::make_unique<play::ScreenPilot>(gamedata, difficulty, gravity, options.frames);
    if (!options.record.empty())
        machine.set_recorder(std::make_unique<std::ofstream>(options.record), "orbiment");
    play::ScreenPilot* seen = pilot.get();
    if (!trace.empty()) {
        const fs::path where =
            fs::path(trace) / ("slot" + std::to_string(slot + 1) + "_d" +
                               std::to_string(difficulty) + "_g" + std::to_string(gravity));
        fs::create_directories(where);
        pilot->set_trace(where.string());
        // What the game itself holds, beside what the pilot makes of the screen.
        const game::Game* truth = game.get();
        pilot->set_truth([truth] {
            return "view " + std::to_string(truth->view.X_OFFSET) + "," +
                   std::to_string(truth->view.Y_OFFSET) + " module " +
                   std::to_string(truth->flight.X_POS) + "," + std::to_string(truth->flight.Y_POS) +
                   " speed " + std::to_string(truth->flight.HSPEED) + "," +
                   std::to_string(truth->flight.VSPEED);
        });
    }
    machine.set_frontend(std::move(pilot));
    try {
        game->run();
    } catch (const platform::ProgramExit&) {
    }
    machine.finish();
    Outcome out;
    out.lost = seen->crashes();
    out.silos = game->flow.TOTAL_MISSILES;
    out.destroyed = game->flow.TOTAL_MISSILES - game->flow.MISSILES;
    out.frames = seen->frames();
    if (!trace.empty()) std::cout << seen->log();
    fs::remove_all(dir);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int difficulty = 0, gravity = 1;
    std::vector<int> slots;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool value = i + 1 < argc;
        if (arg == "--trace" && value) {
            options.trace = argv[++i];
        } else if (arg == "--record" && value) {
            options.record = argv[++i];
        } else if (arg == "--frames" && value) {
            options.frames = std::atoi(argv[++i]);
        } else if (arg == "--difficulty" && value) {
            difficulty = std::clamp(std::atoi(argv[++i]), 1, 3) - 1;
        } else if (arg == "--gravity" && value) {
            gravity = std::clamp(std::atoi(argv[++i]), 1, 3) - 1;
        } else if (arg.size() == 1 && arg[0] >= '1' && arg[0] <= '6') {
            slots.push_back(arg[0] - '1');
        } else {
            std::cerr << "usage: landscape_order [--trace DIR] [SLOT...]\n"
                         "       landscape_order --record FILE --frames N --difficulty D "
                         "--gravity G SLOT\n";
            return 1;
        }
    }
    if (!options.record.empty()) {
        if (slots.size() != 1) {
            std::cerr << "landscape_order: --record plays one landscape\n";
            return 1;
        }
        const Outcome o = play_game(slots.front(), difficulty, gravity, options);
        std::printf("%d lost, %d of %d silos destroyed in %d frames\n", o.lost, o.destroyed,
                    o.silos, o.frames);
        return 0;
    }
    if (slots.empty()) {
        for (int s = 0; s < SLOTS; ++s) slots.push_back(s);
    }

    std::printf("%-12s %28s %28s %28s %28s %9s\n", "landscape", "difficulty 1, gravity 1",
                "difficulty 1, gravity 2", "difficulty 2, gravity 1", "difficulty 2, gravity 2",
                "in all");
    for (const int slot : slots) {
        const auto name = mklandscapes::designs()[size_t(slot)].name;
        std::printf("%d %-10.*s", slot + 1, int(name.size()), name.data());
        Outcome all;
        for (const int difficulty : {0, 1}) {
            for (const int gravity : {0, 1}) {
                const Outcome o = play_game(slot, difficulty, gravity, options);
                std::printf(" %2d lost, %2d of %2d in %5d fr", o.lost, o.destroyed, o.silos,
                            o.frames);
                all.lost += o.lost;
                all.destroyed += o.destroyed;
                all.silos += o.silos;
            }
        }
        std::printf("   %2d lost, %3.0f%% of the silos\n", all.lost,
                    100.0 * all.destroyed / std::max(1, all.silos));
        std::fflush(stdout);
    }
    return 0;
}
