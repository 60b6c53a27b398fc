// Input scripts: typed keys, held keys and waits on the virtual clock. The headless
// backend plays them; the recorder writes the same format, so a recorded run replays.
//
// A recording also says where it begins and ends: its first line names the program and
// the format ("recording orbiment format 1"), its last line is "end". A file that begins
// so and has no end line was cut short, and is refused. A script written by hand has
// neither line.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr uint64_t TIMER_HZ = 1193182;
constexpr uint64_t FRAME_TICKS = 32768;  // half the timer's 65,536-tick cycle
// The longest a script may last, about 122,000 years of play: the clock, 64 bits of
// ticks, then still has room for any run that follows.
constexpr uint64_t MAX_SCRIPT_TICKS = uint64_t{1} << 62;
// The format the recorder writes, and the newest this reader knows.
constexpr int RECORDING_FORMAT = 1;

// The held modifier keys, as the bits of one mask.
enum HeldKey : uint8_t { LCTRL = 1, LALT = 2, RCTRL = 4, RALT = 8 };

struct ScriptEvent {
    enum class Kind { Keys, Hold, Release };
    uint64_t tick = 0;  // the clock time at which it takes effect
    Kind kind = Kind::Keys;
    std::vector<uint8_t> bytes;  // Keys: bytes for the keyboard buffer
    uint8_t held = 0;            // Hold / Release: HeldKey bits
};

struct Script {
    std::vector<ScriptEvent> events;
    uint64_t end_tick = 0;  // the script's own time after its last line
    std::string program;    // a recording: the program that made it; empty when by hand
};

// Parses a script. On a bad line returns nothing and sets error to "line N: why"; on a
// recording cut short, to "ends early after line N".
std::optional<Script> parse_script(std::string_view text, std::string& error);
std::optional<Script> parse_script(std::istream& in, std::string& error);

// The bytes of one key token: a <Name>, a 0xNN raw byte, or the token's characters.
std::optional<std::vector<uint8_t>> key_token_bytes(std::string_view token);

// Writes a run as a recording: the first line at once, then each event on the clock
// time at which it happened, and the end line when the run finishes.
class ScriptRecorder {
  public:
    ScriptRecorder(std::ostream& out, std::string_view program);
    void keys(uint64_t tick, const std::vector<uint8_t>& bytes);
    void held(uint64_t tick, uint8_t before, uint8_t after);
    // The waits up to the tick and the end line; once.
    void finish(uint64_t tick);

  private:
    void wait_until(uint64_t tick);
    std::ostream& out_;
    uint64_t last_ = 0;
    bool finished_ = false;
};

}  // namespace platform
