// The script reader on any text, and the recorder behind it: a script that reads must
// play into the machine and come out of the recorder as a recording that reads back to
// the same typed keys and the same held keys at the same ticks.
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/script.h"

namespace {

struct Played {
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> keys;  // tick, typed bytes
    std::vector<std::pair<uint64_t, uint8_t>> held;               // tick, held mask after
    bool operator==(const Played&) const = default;
};

// What a script does to the keyboard: its non-empty key lines, and each change of the
// held keys (a hold of what is already held changes nothing).
Played played(const platform::Script& script) {
    Played out;
    uint8_t held = 0;
    for (const auto& event : script.events) {
        switch (event.kind) {
            case platform::ScriptEvent::Kind::Keys:
                if (!event.bytes.empty()) out.keys.emplace_back(event.tick, event.bytes);
                break;
            case platform::ScriptEvent::Kind::Hold:
            case platform::ScriptEvent::Kind::Release: {
                const uint8_t after = event.kind == platform::ScriptEvent::Kind::Hold
                                          ? uint8_t(held | event.held)
                                          : uint8_t(held & ~event.held);
                if (after != held) {
                    if (!out.held.empty() && out.held.back().first == event.tick) {
                        out.held.back().second = after;
                    } else {
                        out.held.emplace_back(event.tick, after);
                    }
                    if (out.held.size() >= 2 &&
                        out.held[out.held.size() - 2].second == out.held.back().second) {
                        out.held.pop_back();
                    }
                }
                held = after;
                break;
            }
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto script =
        platform::parse_script(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!script) {
        if (!error.starts_with("line ") && !error.starts_with("ends early after line ")) {
            std::abort();
        }
        return 0;
    }

    auto recording = std::make_unique<std::ostringstream>();
    std::ostringstream* const text = recording.get();
    platform::Machine machine;
    machine.set_recorder(std::move(recording), "fuzz_script");
    machine.set_script(*script, false);
    machine.wait_until(script->end_tick);
    machine.finish();

    const std::string recorded = text->str();
    const auto back = platform::parse_script(recorded, error);
    if (!back || back->program != "fuzz_script") std::abort();
    if (played(*back) != played(*script)) std::abort();
    // Without its end line the recording is refused: it was cut short.
    const std::string_view cut = std::string_view(recorded).substr(0, recorded.rfind("end\n"));
    if (platform::parse_script(cut, error) || !error.starts_with("ends early after line ")) {
        std::abort();
    }
    return 0;
}
