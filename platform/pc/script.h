// Input scripts: typed keys, held keys and waits on the virtual clock. The headless
// backend plays them; the recorder writes the same format, so a recorded run replays.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

constexpr uint64_t TIMER_HZ = 1193182;
constexpr uint64_t FRAME_TICKS = 32768;  // half the timer's 65,536-tick cycle
// The longest a script may last, about 122,000 years of play: the clock, 64 bits of
// ticks, then still has room for any run that follows.
constexpr uint64_t MAX_SCRIPT_TICKS = uint64_t{1} << 62;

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
};

// Parses a script. On a bad line returns nothing and sets error to "line N: why".
std::optional<Script> parse_script(std::istream& in, std::string& error);

// The bytes of one key token: a <Name>, a 0xNN raw byte, or the token's characters.
std::optional<std::vector<uint8_t>> key_token_bytes(const std::string& token);

// Writes a run as a script: each event on the clock time at which it happened.
class ScriptRecorder {
  public:
    explicit ScriptRecorder(std::ostream& out) : out_(out) {}
    void keys(uint64_t tick, const std::vector<uint8_t>& bytes);
    void held(uint64_t tick, uint8_t before, uint8_t after);
    void finish(uint64_t tick);

  private:
    void wait_until(uint64_t tick);
    std::ostream& out_;
    uint64_t last_ = 0;
};

}  // namespace platform
