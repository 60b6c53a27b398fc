// Reading scripts: the six recorded flights of the replay tests, and one long recording of
// 100,000 lines (a game of 25,000 frames with the held keys changing four times a frame),
// as a headless run reads its --input before it starts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/script.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void read_all(benchmark::State& state, const std::vector<std::string>& texts) {
    size_t lines = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            std::istringstream in(text);
            std::string error;
            const auto script = platform::parse_script(in, error);
            if (!script) state.SkipWithError(error.c_str());
            lines += script ? script->events.size() : 0;
        }
    }
    benchmark::DoNotOptimize(lines);
}

void BM_ReadRecordedFlights(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int slot = 1; slot <= 6; ++slot) {
        const std::string name =
            "orbiment-landscape-" + std::to_string(slot) + "-flight-to-the-first-silo";
        texts.push_back(read_text(fs::path(GOLDEN_CASES) / name / "script.txt"));
    }
    read_all(state, texts);
}
BENCHMARK(BM_ReadRecordedFlights)->Unit(benchmark::kMicrosecond);

void BM_ReadLongRecording(benchmark::State& state) {
    std::string text = "key <Enter>\nwait 5\nkey <Enter> <Down> 0x50\nwait 20\n";
    for (int frame = 0; frame < 25000; ++frame) {
        text += "hold RALT LCTRL\nticks 20000\nrelease LCTRL  # turned\nticks 12768\n";
    }
    read_all(state, {text});
}
BENCHMARK(BM_ReadLongRecording)->Unit(benchmark::kMillisecond);

}  // namespace
