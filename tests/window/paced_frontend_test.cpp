// What the window and the browser page share: the typematic repeat a program sets, the
// held keys passed on to the machine, and the waits paced against the real clock. A
// frontend of our own stands in, with a clock that moves only when it sleeps.
#include "platform/frontend/paced_frontend.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/pc/script.h"

namespace platform {
namespace {

constexpr int64_t MS = 1'000'000;
using Bytes = std::vector<uint8_t>;

// --- the repeat

struct RepeatCase {
    const char* name;
    int64_t after_press_ms;  // the first look, after the press
    int repeats;
};

void PrintTo(const RepeatCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyRepeatTiming : public testing::TestWithParam<RepeatCase> {};

// 250 ms before the first repeat, then 30 a second (33.3 ms apart).
TEST_P(KeyRepeatTiming, RepeatsAfterTheDelayAtTheRate) {
    KeyRepeat repeat;
    repeat.set(0, 0);
    const int64_t pressed = 1'000 * MS;
    repeat.pressed("KeyA", {'a'}, pressed);
    EXPECT_EQ(repeat.due(pressed + GetParam().after_press_ms * MS), GetParam().repeats);
}

INSTANTIATE_TEST_SUITE_P(
    Typematic, KeyRepeatTiming,
    testing::Values(RepeatCase{"BeforeTheDelay", 249, 0}, RepeatCase{"AtTheDelay", 250, 1},
                    RepeatCase{"BeforeTheSecond", 283, 1},
                    RepeatCase{"MissedOnesComeAtOnce", 351, 4},
                    // Further behind than MAX_LAG_NS: one, and the count starts afresh.
                    RepeatCase{"AfterAStallOnlyOne", 250 + 251, 1}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

TEST(KeyRepeat, FollowsTheLastKeyWhileHeld) {
    KeyRepeat repeat;
    repeat.set(0, 0);
    repeat.pressed("KeyA", {'a'}, 0);
    repeat.pressed("ArrowUp", {0, 0x48}, 100 * MS);  // the new key takes over
    EXPECT_EQ(repeat.due(349 * MS), 0);              // its own delay counts
    repeat.released("KeyA");                         // the old key's release changes nothing
    EXPECT_EQ(repeat.due(350 * MS), 1);
    EXPECT_EQ(repeat.bytes(), (Bytes{0, 0x48}));
    repeat.released("ArrowUp");
    EXPECT_EQ(repeat.due(1'000 * MS), 0);
    // A key that types nothing ends the repeat too.
    repeat.pressed("KeyA", {'a'}, 2'000 * MS);
    repeat.pressed("ShiftLeft", {}, 2'000 * MS);
    EXPECT_EQ(repeat.due(3'000 * MS), 0);
}

TEST(KeyRepeat, OnlyWhileTheProgramHasSetItsOwn) {
    KeyRepeat repeat;
    repeat.pressed("KeyA", {'a'}, 0);
    EXPECT_FALSE(repeat.own());
    EXPECT_EQ(repeat.due(1'000 * MS), 0);
    // Set while the key is held: it repeats at the new timings from its press.
    repeat.set(1, 31);  // 500 ms, then 2 a second
    EXPECT_TRUE(repeat.own());
    EXPECT_EQ(repeat.due(499 * MS), 0);
    EXPECT_EQ(repeat.due(500 * MS), 1);
    EXPECT_EQ(repeat.due(999 * MS), 0);
    EXPECT_EQ(repeat.due(1'000 * MS), 1);
    repeat.reset();
    EXPECT_FALSE(repeat.own());
    EXPECT_EQ(repeat.due(2'000 * MS), 0);
}

TEST(InputContext, FollowsTheScreenWhenHeldKeysAreRead) {
    EXPECT_EQ(input_context(true, VideoMode::Graphics), InputContext::Play);
    EXPECT_EQ(input_context(true, VideoMode::Text40), InputContext::Play);
    EXPECT_EQ(input_context(true, VideoMode::Text80), InputContext::Menus);
    EXPECT_EQ(input_context(false, VideoMode::Graphics), InputContext::Off);
    EXPECT_EQ(input_context(false, VideoMode::Text80), InputContext::Off);
}

// --- the waits

class FakeFrontend final : public PacedFrontend {
  public:
    explicit FakeFrontend(bool held_keys = true) { held_keys_ = held_keys; }

    int64_t now = 1'000 * MS;
    int draws = 0;
    int64_t slept_ns = 0;
    int rests = 0;
    std::deque<Bytes> keys;  // typed at the next look
    uint8_t keyboard = 0;    // the held keys down on the keyboard

    void press(std::string_view code, const Bytes& bytes) {
        keys.push_back(bytes);
        repeat_.pressed(code, bytes, now);
    }

  private:
    int64_t real_ns() const override { return now; }
    void draw(const Machine&, bool) override { ++draws; }
    void take_events(Machine& machine) override {
        for (const Bytes& bytes : keys) machine.type_keys(bytes);
        keys.clear();
    }
    uint8_t keyboard_held() const override { return keyboard; }
    void rest(Machine&, int64_t ms) override {
        ++rests;
        now += ms * MS;
        slept_ns += ms * MS;
    }
    void speaker(bool, uint16_t) override {}
};

Bytes typed(Machine& machine) {
    Bytes out;
    while (const auto key = machine.poll_key()) out.push_back(*key);
    return out;
}

constexpr int64_t FRAME_NS = static_cast<int64_t>(FRAME_TICKS) * NS_PER_SECOND / TIMER_HZ;

TEST(PacedFrontend, FrameWaitsSleepUntilTheTickIsDue) {
    Machine machine;
    FakeFrontend frontend;
    const int64_t start = frontend.now;
    frontend.frame_end(machine, 0);  // the first wait sets the clock going
    EXPECT_EQ(frontend.slept_ns, 0);
    for (uint64_t frame = 1; frame <= 10; ++frame) {
        frontend.frame_end(machine, frame * FRAME_TICKS);
        // Woken within the slack of the frame's time, in sleeps of at most 10 ms.
        const int64_t due = start + static_cast<int64_t>(frame) * FRAME_NS;
        EXPECT_LE(due - frontend.now, FRAME_SLACK_NS) << frame;
        EXPECT_GE(due - frontend.now, 0) << frame;
    }
    EXPECT_GE(frontend.rests, 10 * 3);
    EXPECT_GE(frontend.draws, 11);
}

TEST(PacedFrontend, KeyPollsSleepOnlyOnceAhead) {
    Machine machine;
    FakeFrontend frontend;
    frontend.key_poll(machine, 0);
    // Polls up to POLL_LEAD_NS ahead of the real clock cost no sleep.
    const uint64_t lead_ticks = static_cast<uint64_t>(POLL_LEAD_NS) * TIMER_HZ / NS_PER_SECOND;
    for (uint64_t tick = 25; tick < lead_ticks; tick += 25) frontend.key_poll(machine, tick);
    EXPECT_EQ(frontend.slept_ns, 0);
    // Further ahead, the program is made to wait.
    frontend.key_poll(machine, 2 * lead_ticks);
    EXPECT_GT(frontend.slept_ns, 0);
}

TEST(PacedFrontend, PassesOnlyTheHeldKeysThatChanged) {
    Machine machine;
    FakeFrontend frontend;
    machine.set_held(RCTRL);  // held by a script
    frontend.keyboard = LCTRL;
    frontend.frame_end(machine, 0);
    EXPECT_EQ(machine.held_mask(), LCTRL | RCTRL);
    frontend.keyboard = 0;
    frontend.frame_end(machine, FRAME_TICKS);
    EXPECT_EQ(machine.held_mask(), RCTRL);  // the script's key stays held
}

TEST(PacedFrontend, TypesTheKeysAndTheirRepeats) {
    Machine machine;
    FakeFrontend frontend;
    frontend.keyboard_repeat(0, 0);
    frontend.frame_end(machine, 0);
    frontend.press("KeyA", {'a'});
    frontend.frame_end(machine, FRAME_TICKS);
    EXPECT_EQ(typed(machine), Bytes{'a'});
    // The press came at the first frame: about 278 ms on, the first repeat (due at 250
    // ms) has come; about 297 ms on, the second (due at 283 ms).
    const uint64_t ticks_per_ms = TIMER_HZ / 1000;
    frontend.frame_end(machine, FRAME_TICKS + 251 * ticks_per_ms);
    EXPECT_EQ(typed(machine), Bytes{'a'});
    frontend.frame_end(machine, FRAME_TICKS + 270 * ticks_per_ms);
    EXPECT_EQ(typed(machine), Bytes{'a'});
    // Without the program's own repeat, the frontend's key events bring the repeats.
    frontend.keyboard_repeat_reset();
    frontend.frame_end(machine, FRAME_TICKS + 1'000 * ticks_per_ms);
    EXPECT_EQ(typed(machine), Bytes{});
}

}  // namespace
}  // namespace platform
