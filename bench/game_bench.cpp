// The whole game, headless: the six recorded flights of the replay tests (one on each
// default landscape, menus, flight, landing and the end of the run), played one after
// another as the program plays them, on the virtual clock. Together they are about 8,300
// frames; the first figure is for all six, the next ones for each flight alone, with how
// many times faster than real time it plays.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/pc/script.h"

namespace {

namespace fs = std::filesystem;

const char* const FLIGHTS[] = {"orbiment-landscape-1-flight-to-the-first-silo",
                               "orbiment-landscape-2-flight-to-the-first-silo",
                               "orbiment-landscape-3-flight-to-the-first-silo",
                               "orbiment-landscape-4-flight-to-the-first-silo",
                               "orbiment-landscape-5-flight-to-the-first-silo",
                               "orbiment-landscape-6-flight-to-the-first-silo"};

struct Flight {
    platform::Script script;
    std::vector<std::pair<std::string, fs::path>> files;  // the data folder: name, source
};

// The case's script and the built files its data folder holds.
Flight load(const fs::path& case_dir) {
    Flight flight;
    std::ifstream script_in(case_dir / "script.txt");
    std::string error;
    auto script = platform::parse_script(script_in, error);
    if (!script) throw std::runtime_error(case_dir.string() + ": " + error);
    flight.script = std::move(*script);
    std::ifstream description(case_dir / "case.txt");
    for (std::string line; std::getline(description, line);) {
        std::istringstream words(line);
        std::string key, name, where;
        words >> key >> name >> where;
        if (key != "data") continue;
        if (where == "built:GAMEDATA") {
            flight.files.emplace_back(name, GAMEDATA_FILE);
        } else if (where.starts_with("built:")) {
            flight.files.emplace_back(name, fs::path(LANDSCAPES_DIR) / where.substr(6));
        } else {
            throw std::runtime_error(case_dir.string() + ": no built file " + where);
        }
    }
    return flight;
}

// A fresh data folder, as a player's would be before the run.
fs::path fresh_data(const Flight& flight, const fs::path& root) {
    const fs::path data = root / "data";
    fs::remove_all(data);
    fs::create_directory(data);
    for (const auto& [name, source] : flight.files) fs::copy_file(source, data / name);
    return data;
}

int play(const Flight& flight, const fs::path& data) {
    platform::Machine machine;
    machine.set_data_dir(platform::DataDir(data));
    machine.set_script(flight.script, /*stop_at_end=*/true);
    try {
        std::make_unique<game::Game>(machine)->run();
    } catch (const platform::ScriptEnded&) {
        return 3;
    } catch (const platform::ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}

// Plays the flights one after another in each of the state's iterations, each from a fresh
// data folder made while the clock is stopped.
void play_flights(benchmark::State& state, const std::vector<Flight>& flights) {
    std::string pattern = (fs::temp_directory_path() / "orbiment-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const fs::path root = pattern;
    for (auto _ : state) {
        for (const Flight& flight : flights) {
            state.PauseTiming();
            const fs::path data = fresh_data(flight, root);
            state.ResumeTiming();
            if (play(flight, data) != 0) state.SkipWithError("a flight did not end itself");
        }
    }
    fs::remove_all(root);
}

void BM_WholeHeadlessGame(benchmark::State& state) {
    std::vector<Flight> flights;
    for (const char* name : FLIGHTS) flights.push_back(load(fs::path(GOLDEN_CASES) / name));
    play_flights(state, flights);
}
BENCHMARK(BM_WholeHeadlessGame)->Unit(benchmark::kMillisecond);

// One flight, on the landscape the argument numbers (0 to 5). times_real_time is the game
// time its script covers over the processor time it took to play.
void BM_HeadlessFlight(benchmark::State& state) {
    const char* name = FLIGHTS[state.range(0)];
    const std::vector<Flight> flight{load(fs::path(GOLDEN_CASES) / name)};
    play_flights(state, flight);
    state.SetLabel(flight[0].files.back().first);
    const double seconds = static_cast<double>(flight[0].script.end_tick) / platform::TIMER_HZ;
    state.counters["times_real_time"] = benchmark::Counter(
        seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFlight)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
