// What the window and the browser page share: the rules of the keys and pads, the
// typematic repeat a program sets, the held keys passed on to the machine, and the waits
// paced against the real clock. A frontend of our own stands in, with a clock that moves
// only when it sleeps.
#include "platform/frontend/paced_frontend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/help.h"
#include "platform/frontend/painter.h"
#include "platform/pc/scan_codes.h"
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
    explicit FakeFrontend(bool held_keys = true, const Bindings& bindings = Bindings::defaults()) {
        use_controls(held_keys, bindings);
    }

    int64_t now = 1'000 * MS;
    // The key polls' lead; the page's is long.
    int64_t lead_ns = POLL_LEAD_NS;
    std::vector<int64_t> woken;  // when each rest ended
    int draws = 0;
    int64_t slept_ns = 0;
    int rests = 0;
    mutable int clock_looks = 0;  // how often the real clock was read
    int full_screen_toggles = 0;
    int screenshots = 0;
    int64_t key_at_ns = 0;  // a key that comes while the program sleeps, and when
    std::string_view key_code;
    Overlay shown;                      // what the last draw showed over the picture
    std::vector<std::string> box_seen;  // and the last box it showed
    bool can_hear = true;

    // A key as a US board types it.
    void press(std::string_view code, KeyShifts shifts = {}, bool repeat = false) {
        KeyPress key;
        key.code = code;
        key.repeat = repeat;
        key.shifts = shifts;
        key.bytes = [code](const KeyShifts& given) {
            const auto pc = pc_key_of_code(code);
            return pc ? bios_key_bytes(pc->scan, pc->grey, given) : Bytes{};
        };
        key_pressed(key);
    }
    using PacedFrontend::action_changed;
    using PacedFrontend::drain_events;
    using PacedFrontend::focus_lost;
    using PacedFrontend::key_released;
    using PacedFrontend::pad_changed;
    using PacedFrontend::paused_;
    using PacedFrontend::show_help_note;

  private:
    int64_t real_ns() const override {
        ++clock_looks;
        return now;
    }
    void draw(const Machine&, bool, const Overlay& overlay) override {
        ++draws;
        shown = overlay;
        if (!overlay.box.empty()) box_seen = overlay.box;
    }
    void sound(bool, uint16_t) override {}
    bool heard() const override { return can_hear; }
    void take_events(Machine&) override {}
    void toggle_full_screen() override { ++full_screen_toggles; }
    void screenshot() override { ++screenshots; }
    // Sleeps the whole time asked, as the window does, unless a key is due to come
    // first: that wakes the sleep, as the window's events do.
    void rest(Machine&, int64_t ns) override {
        ++rests;
        int64_t until = now + ns;
        const bool woken_by_key = key_at_ns > now && key_at_ns <= until;
        if (woken_by_key) until = key_at_ns;
        slept_ns += until - now;
        now = until;
        woken.push_back(now);
        if (woken_by_key) press(key_code);
    }
    int64_t poll_lead_ns() const override { return lead_ns; }
};

Bytes typed(Machine& machine) {
    Bytes out;
    while (const auto key = machine.poll_key()) out.push_back(*key);
    return out;
}

constexpr int64_t FRAME_NS = static_cast<int64_t>(FRAME_TICKS) * NS_PER_SECOND / TIMER_HZ;

TEST(PacedFrontend, FrameWaitsSleepUntilTheTickIsDue) {
    Machine machine;
    machine.set_mode(VideoMode::Graphics);  // in flight: no text cursor blinking meanwhile
    FakeFrontend frontend;
    const int64_t start = frontend.now;
    frontend.frame_end(machine, 0);  // the first wait sets the clock going
    EXPECT_EQ(frontend.slept_ns, 0);
    for (uint64_t frame = 1; frame <= 10; ++frame) {
        frontend.frame_end(machine, frame * FRAME_TICKS);
        // Woken within the slack of the frame's time, after one sleep to it.
        const int64_t due =
            start + static_cast<int64_t>(frame * FRAME_TICKS) * NS_PER_SECOND / TIMER_HZ;
        EXPECT_LE(due - frontend.now, FRAME_SLACK_NS) << frame;
        EXPECT_GE(due - frontend.now, 0) << frame;
        EXPECT_EQ(frontend.rests, static_cast<int>(frame)) << frame;
    }
    EXPECT_GE(frontend.draws, 11);
}

TEST(PacedFrontend, AKeyCutsTheSleepShortAndTypesWhenItCame) {
    Machine machine;
    FakeFrontend frontend;
    frontend.frame_end(machine, 0);
    const int64_t start = frontend.now;
    frontend.key_code = "KeyP";
    frontend.key_at_ns = start + 10 * MS;
    frontend.frame_end(machine, FRAME_TICKS);
    // Woken by the key, typed then, and asleep again to the end of the frame.
    EXPECT_EQ(frontend.rests, 2);
    EXPECT_GE(frontend.now, start + FRAME_NS - FRAME_SLACK_NS);
    EXPECT_EQ(typed(machine), Bytes{'p'});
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

// The real clock only moves on, so a run of empty polls reads it only as often as the
// program's clock could have got the lead ahead of it, and at least every half redraw
// interval of its own time: the page's long lead costs a dozen reads where one a
// millisecond would cost hundreds.
TEST(PacedFrontend, KeyPollsReadTheClockOnlyAsOftenAsTheLeadNeeds) {
    const uint64_t ticks_per_ms = TIMER_HZ / 1000;
    for (const int64_t lead_ms : {5, 250}) {
        Machine machine;
        FakeFrontend frontend;
        frontend.lead_ns = lead_ms * MS;
        const uint64_t end = 200 * ticks_per_ms;
        for (uint64_t tick = 0; tick < end; tick += EMPTY_POLL_TICKS) {
            frontend.key_poll(machine, tick);
        }
        // Polls up to 5 ms ahead: asleep once ahead, each time; 250 ms: never.
        EXPECT_EQ(frontend.slept_ns > 0, lead_ms == 5) << lead_ms;
        EXPECT_LE(frontend.clock_looks, lead_ms == 5 ? 150 : 30) << lead_ms;
    }
}

// A program's empty polls call on the frontend only from the tick it last asked for on,
// so that a frontend that looks at its events every few milliseconds costs nothing in
// between.
TEST(PacedFrontend, EmptyPollsCallTheFrontendOnlyWhenItAsks) {
    struct Counting final : Frontend {
        std::vector<uint64_t> calls;
        void frame_end(Machine&, uint64_t) override {}
        void key_poll(Machine&, uint64_t tick) override { calls.push_back(tick); }
        uint64_t next_key_poll() const override { return calls.back() + 1000; }
        void speaker(bool, uint16_t) override {}
    };
    Machine machine;
    auto counting = std::make_unique<Counting>();
    const Counting& frontend = *counting;
    machine.set_frontend(std::move(counting));
    for (int poll = 0; poll < 200; ++poll) EXPECT_FALSE(machine.poll_key());
    EXPECT_EQ(frontend.calls, (std::vector<uint64_t>{25, 1025, 2025, 3025, 4025}));
}

// A frontend whose rests events end (the page) rests long while the program waits for a
// key, but never past what changes by the real clock alone: the text cursor's blink, a
// key repeating at the program's rate. A key that comes ends the wait at once, however
// far ahead the program's clock is.
TEST(PacedFrontend, LongRestsEndAtTheBlinkARepeatOrAKey) {
    const uint64_t ticks_per_ms = TIMER_HZ / 1000;
    const int64_t blink_ns = CURSOR_BLINK_MS * MS;
    {
        Machine machine;  // a text screen: the cursor blinks
        FakeFrontend frontend;
        frontend.lead_ns = 250 * MS;
        frontend.key_poll(machine, 0);
        frontend.key_poll(machine, 1'000 * ticks_per_ms);
        ASSERT_GE(frontend.woken.size(), 4u);
        for (size_t i = 0; i + 1 < frontend.woken.size(); ++i) {
            EXPECT_LT(frontend.woken[i] % blink_ns, MS) << i;  // just after a blink
        }
        EXPECT_EQ(typed(machine), Bytes{});
    }
    {
        Machine machine;
        machine.set_mode(VideoMode::Graphics);  // no cursor, a key repeating (not one of play's)
        FakeFrontend frontend;
        frontend.lead_ns = 250 * MS;
        frontend.keyboard_repeat(0, 0);  // 250 ms, then 30 a second
        frontend.key_poll(machine, 0);
        const int64_t pressed = frontend.now;
        frontend.press("KeyZ");
        frontend.key_poll(machine, 1'000 * ticks_per_ms);  // the press ends this wait
        EXPECT_EQ(frontend.rests, 0);
        EXPECT_EQ(typed(machine), Bytes{'z'});
        // A wait far ahead: the rests end as the repeats fall due, and the first repeat
        // ends the wait.
        frontend.key_poll(machine, 2'000 * ticks_per_ms);
        ASSERT_FALSE(frontend.woken.empty());
        EXPECT_GE(frontend.woken.back() - pressed, 250 * MS);
        EXPECT_LT(frontend.woken.back() - pressed, 251 * MS);
        EXPECT_EQ(typed(machine), Bytes{'z'});
        frontend.woken.clear();
        frontend.key_poll(machine, 3'000 * ticks_per_ms);
        ASSERT_FALSE(frontend.woken.empty());
        EXPECT_GE(frontend.woken.back() - pressed, 283 * MS);
        EXPECT_LT(frontend.woken.back() - pressed, 285 * MS);
        EXPECT_EQ(typed(machine), Bytes{'z'});
        // Let go, a key comes during a long wait: the wait ends then.
        frontend.key_released("KeyZ");
        frontend.rests = 0;
        const int64_t before = frontend.now;
        frontend.key_code = "KeyA";
        frontend.key_at_ns = before + 300 * MS;
        frontend.key_poll(machine, 4'000 * ticks_per_ms);
        EXPECT_EQ(frontend.rests, 1);
        EXPECT_EQ(frontend.now, before + 300 * MS);
        EXPECT_EQ(typed(machine), Bytes{'a'});
    }
}

TEST(PacedFrontend, PassesOnlyTheHeldKeysThatChanged) {
    Machine machine;
    FakeFrontend frontend;
    machine.set_held(RCTRL);  // held by a script
    frontend.press("ControlLeft");
    frontend.frame_end(machine, 0);
    EXPECT_EQ(machine.held_mask(), LCTRL | RCTRL);
    frontend.key_released("ControlLeft");
    frontend.frame_end(machine, FRAME_TICKS);
    EXPECT_EQ(machine.held_mask(), RCTRL);  // the script's key stays held
}

TEST(PacedFrontend, TypesTheKeysAndTheirRepeats) {
    Machine machine;
    FakeFrontend frontend;
    frontend.keyboard_repeat(0, 0);
    frontend.frame_end(machine, 0);
    frontend.press("KeyA");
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

// --- the rules of the keys, alike for the window and the page

constexpr KeyShifts CTRL{.ctrl = true};
constexpr KeyShifts ALT{.alt = true};

struct KeyRuleCase {
    const char* name;
    bool held_keys;  // the program reads held keys: the game, not the editor
    VideoMode mode;  // Graphics or Text40: in play; Text80: a menu
    const char* code;
    KeyShifts shifts = {};
    bool repeat = false;      // sent by the system's own repeat
    bool own_repeat = false;  // the program has set its own
    Bytes typed = {};
    uint8_t held = 0;
    int toggles = 0;      // full screen switched
    int screenshots = 0;  // pictures taken
};

void PrintTo(const KeyRuleCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyRules : public testing::TestWithParam<KeyRuleCase> {};

TEST_P(KeyRules, DecideWhatTheMachineSees) {
    const KeyRuleCase& c = GetParam();
    Machine machine;
    machine.set_mode(c.mode);
    FakeFrontend frontend(c.held_keys);
    if (c.own_repeat) frontend.keyboard_repeat(0, 0);
    frontend.drain_events(machine);
    frontend.press(c.code, c.shifts, c.repeat);
    frontend.drain_events(machine);
    EXPECT_EQ(typed(machine), c.typed);
    EXPECT_EQ(machine.held_mask(), c.held);
    EXPECT_EQ(frontend.full_screen_toggles, c.toggles);
    EXPECT_EQ(frontend.screenshots, c.screenshots);
}

constexpr VideoMode PLAY = VideoMode::Graphics;
constexpr VideoMode MENU = VideoMode::Text80;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyRules,
    testing::Values(
        KeyRuleCase{
            .name = "PlainKey", .held_keys = true, .mode = MENU, .code = "KeyQ", .typed = {'q'}},
        KeyRuleCase{.name = "CtrlOnAMenu",
                    .held_keys = true,
                    .mode = MENU,
                    .code = "KeyQ",
                    .shifts = CTRL,
                    .typed = {0x11}},
        // In play Ctrl and Alt are the game's: q and p come as themselves.
        KeyRuleCase{.name = "CtrlInPlay",
                    .held_keys = true,
                    .mode = PLAY,
                    .code = "KeyQ",
                    .shifts = CTRL,
                    .typed = {'q'}},
        KeyRuleCase{.name = "AltBetweenModules",
                    .held_keys = true,
                    .mode = VideoMode::Text40,
                    .code = "KeyP",
                    .shifts = ALT,
                    .typed = {'p'}},
        KeyRuleCase{.name = "AltInTheEditor",
                    .held_keys = false,
                    .mode = PLAY,
                    .code = "KeyQ",
                    .shifts = ALT,
                    .typed = {0, 0x10}},
        // A bound key holds the game's key in play and types nothing; elsewhere it is
        // itself.
        KeyRuleCase{.name = "BoundInPlay",
                    .held_keys = true,
                    .mode = PLAY,
                    .code = "ArrowUp",
                    .held = RALT},
        KeyRuleCase{.name = "BoundOnAMenu",
                    .held_keys = true,
                    .mode = MENU,
                    .code = "ArrowUp",
                    .typed = {0, 0x48}},
        KeyRuleCase{.name = "BoundInTheEditor",
                    .held_keys = false,
                    .mode = PLAY,
                    .code = "ArrowUp",
                    .typed = {0, 0x48}},
        // Ctrl and Alt are the machine's held keys anywhere; Shift types nothing alone.
        KeyRuleCase{.name = "HeldKeyOnAMenu",
                    .held_keys = true,
                    .mode = MENU,
                    .code = "AltRight",
                    .shifts = ALT,
                    .held = RALT},
        KeyRuleCase{.name = "HeldKeyInTheEditor",
                    .held_keys = false,
                    .mode = PLAY,
                    .code = "ControlLeft",
                    .shifts = CTRL,
                    .held = LCTRL},
        KeyRuleCase{.name = "ShiftAlone", .held_keys = true, .mode = MENU, .code = "ShiftLeft"},
        KeyRuleCase{.name = "F11", .held_keys = true, .mode = PLAY, .code = "F11", .toggles = 1},
        KeyRuleCase{.name = "AltEnter",
                    .held_keys = false,
                    .mode = MENU,
                    .code = "Enter",
                    .shifts = ALT,
                    .toggles = 1},
        KeyRuleCase{.name = "AltKeypadEnter",
                    .held_keys = true,
                    .mode = PLAY,
                    .code = "NumpadEnter",
                    .shifts = ALT,
                    .toggles = 1},
        KeyRuleCase{
            .name = "Enter", .held_keys = true, .mode = MENU, .code = "Enter", .typed = {13}},
        KeyRuleCase{
            .name = "RepeatedF11", .held_keys = true, .mode = PLAY, .code = "F11", .repeat = true},
        KeyRuleCase{
            .name = "F12", .held_keys = true, .mode = MENU, .code = "F12", .screenshots = 1},
        // The system's repeats type unless the program repeats keys itself.
        KeyRuleCase{.name = "SystemRepeat",
                    .held_keys = false,
                    .mode = PLAY,
                    .code = "KeyA",
                    .repeat = true,
                    .typed = {'a'}},
        KeyRuleCase{.name = "SystemRepeatUnderOwn",
                    .held_keys = false,
                    .mode = PLAY,
                    .code = "KeyA",
                    .repeat = true,
                    .own_repeat = true}),
    [](const testing::TestParamInfo<KeyRuleCase>& info) { return std::string(info.param.name); });

TEST(KeyRules, HeldKeysAreTheFourModifiersByPlace) {
    EXPECT_EQ(held_key_of_code("ControlLeft"), LCTRL);
    EXPECT_EQ(held_key_of_code("AltLeft"), LALT);
    EXPECT_EQ(held_key_of_code("ControlRight"), RCTRL);
    EXPECT_EQ(held_key_of_code("AltRight"), RALT);
    EXPECT_EQ(held_key_of_code("ShiftLeft"), 0);
    EXPECT_EQ(held_key_of_code("KeyQ"), 0);
    EXPECT_TRUE(is_modifier_code("ShiftRight"));
    EXPECT_TRUE(is_modifier_code("MetaLeft"));
    EXPECT_FALSE(is_modifier_code("CapsLock"));
}

// Keys let go while the focus was elsewhere never report it: losing the focus lets go of
// the keyboard's held keys, the bound keys and the repeat.
TEST(KeyRules, LosingTheFocusLetsGoOfEveryKey) {
    Machine machine;
    machine.set_mode(PLAY);
    FakeFrontend frontend;
    frontend.keyboard_repeat(0, 0);
    frontend.drain_events(machine);
    frontend.press("ControlLeft");
    frontend.press("ArrowUp");
    frontend.press("KeyS");
    frontend.drain_events(machine);
    EXPECT_EQ(machine.held_mask(), LCTRL | RALT);
    EXPECT_EQ(typed(machine), Bytes{'s'});
    frontend.focus_lost();
    frontend.now += 1'000 * MS;
    frontend.drain_events(machine);
    EXPECT_EQ(machine.held_mask(), 0);
    EXPECT_EQ(typed(machine), Bytes{});  // no repeat of s
}

// Paused (the window has lost the focus), keys type and bind nothing and a pad's buttons
// are followed without typing: a button still down on the way back types nothing.
TEST(KeyRules, PausedNothingIsTyped) {
    Machine machine;
    machine.set_mode(MENU);
    FakeFrontend frontend;
    frontend.drain_events(machine);
    frontend.paused_ = true;
    frontend.press("KeyQ");
    frontend.press("F11");
    frontend.pad_changed({.kind = PadChange::Kind::Button, .button = PadButton::A, .down = true});
    // (A pause holds the program in its wait until the focus comes back.)
    frontend.paused_ = false;
    frontend.drain_events(machine);
    EXPECT_EQ(typed(machine), Bytes{});
    EXPECT_EQ(frontend.full_screen_toggles, 0);
    frontend.pad_changed({.kind = PadChange::Kind::Button, .button = PadButton::A, .down = true});
    frontend.drain_events(machine);
    EXPECT_EQ(typed(machine), Bytes{});
    frontend.pad_changed({.kind = PadChange::Kind::Button, .button = PadButton::A});
    frontend.pad_changed({.kind = PadChange::Kind::Button, .button = PadButton::A, .down = true});
    frontend.drain_events(machine);
    EXPECT_EQ(typed(machine), Bytes{ascii::ENTER});  // A starts on a menu
}

// A pad's stick holds in play; a pad pulled out lets go of what it held.
TEST(KeyRules, PadsHoldInPlayUntilPulledOut) {
    Machine machine;
    machine.set_mode(PLAY);
    FakeFrontend frontend;
    frontend.drain_events(machine);
    frontend.pad_changed({.kind = PadChange::Kind::Axis, .axis = PadAxis::LeftX, .value = -30000});
    frontend.pad_changed({.kind = PadChange::Kind::Button, .button = PadButton::X, .down = true});
    frontend.drain_events(machine);
    EXPECT_EQ(machine.held_mask(), LCTRL);
    EXPECT_EQ(typed(machine), Bytes{' '});
    frontend.pad_changed({.kind = PadChange::Kind::Removed});
    frontend.drain_events(machine);
    EXPECT_EQ(machine.held_mask(), 0);
}

// --- what is shown over the picture

bool mentions(const std::vector<std::string>& lines, std::string_view what) {
    for (const std::string& l : lines) {
        if (l.find(what) != std::string::npos) return true;
    }
    return false;
}

TEST(Help, F1ShowsTheKeysAsBoundAndTheClockStandsStillTillEsc) {
    Machine machine;
    machine.set_mode(VideoMode::Graphics);
    Bindings bindings = Bindings::defaults();
    bindings.keys[size_t(Action::Thrust)] = {"KeyW"};
    FakeFrontend frontend(true, bindings);
    frontend.frame_end(machine, 0);
    const int64_t start = frontend.now;
    frontend.press("F1");
    frontend.key_code = "Escape";
    frontend.key_at_ns = start + 2000 * MS;
    frontend.frame_end(machine, FRAME_TICKS);
    // The wait held the program for the two seconds the box was up, showing the box.
    EXPECT_GE(frontend.now, start + 2000 * MS);
    EXPECT_TRUE(frontend.shown.box.empty()) << "closed by Esc";
    EXPECT_TRUE(mentions(frontend.box_seen, "KEYS IN FLIGHT"));
    EXPECT_TRUE(mentions(frontend.box_seen, "Right Alt, W")) << "thrust as this player has it";
    // Keys pressed under the box type nothing; F1 closes it too.
    frontend.press("F1");
    frontend.press("KeyP");
    frontend.key_code = "F1";
    frontend.key_at_ns = frontend.now + 100 * MS;
    frontend.frame_end(machine, 2 * FRAME_TICKS);
    EXPECT_TRUE(frontend.shown.box.empty());
    EXPECT_TRUE(typed(machine).empty());
}

TEST(Help, ListsTheKeysForWhereThePlayerIs) {
    Bindings bindings = Bindings::defaults();
    const auto flight = help_lines(HelpPlace::Flight, bindings);
    EXPECT_TRUE(mentions(flight, "Right Alt, Up, I"));
    EXPECT_TRUE(mentions(flight, "pad A, right trigger"));
    EXPECT_TRUE(mentions(flight, "End the game"));
    bindings.keys[size_t(Action::Thrust)] = {"KeyW"};
    bindings.keys[size_t(Action::Quit)] = {"KeyX"};
    const auto bound = help_lines(HelpPlace::Flight, bindings);
    EXPECT_TRUE(mentions(bound, "Right Alt, W"));
    EXPECT_NE(bound, flight);
    EXPECT_TRUE(mentions(help_lines(HelpPlace::BetweenModules, bindings), "Right Ctrl, Down, K"));
    EXPECT_TRUE(mentions(help_lines(HelpPlace::Menus, bindings), "report card"));
    EXPECT_TRUE(mentions(help_lines(HelpPlace::Editor, bindings), "Backspace"));
    for (const HelpPlace place :
         {HelpPlace::Menus, HelpPlace::Flight, HelpPlace::BetweenModules, HelpPlace::Editor}) {
        const auto lines = help_lines(place, bindings);
        EXPECT_LE(lines.size() + 2, size_t(SCREEN_HEIGHT / FONT_HEIGHT)) << int(place);
        for (const std::string& l : lines) {
            EXPECT_EQ(l.size(), lines.front().size()) << l;
            EXPECT_LE(l.size(), HELP_WIDTH) << l;
        }
    }
    EXPECT_EQ(help_place(true, VideoMode::Text40), HelpPlace::BetweenModules);
    EXPECT_EQ(help_place(false, VideoMode::Graphics), HelpPlace::Editor);
}

TEST(Bell, ASoundThatCannotBeHeardIsSeenForAMoment) {
    Machine machine;
    FakeFrontend frontend;
    frontend.frame_end(machine, 0);
    frontend.speaker(true, 1331);
    frontend.frame_end(machine, FRAME_TICKS);
    EXPECT_FALSE(frontend.shown.bell) << "heard, so not shown";
    frontend.can_hear = false;
    frontend.speaker(true, 1331);
    frontend.frame_end(machine, 2 * FRAME_TICKS);
    EXPECT_TRUE(frontend.shown.bell);
    frontend.speaker(false, 0);
    frontend.frame_end(machine, 3 * FRAME_TICKS);
    EXPECT_TRUE(frontend.shown.bell) << "it outlasts a short sound";
    frontend.frame_end(machine, 3 * FRAME_TICKS + BELL_MARK_NS * TIMER_HZ / NS_PER_SECOND);
    EXPECT_FALSE(frontend.shown.bell);
}

TEST(Help, TheFirstRunNotesWhereTheKeysAre) {
    Machine machine;
    FakeFrontend frontend;
    frontend.show_help_note();
    frontend.frame_end(machine, 0);
    EXPECT_EQ(frontend.shown.note, HELP_NOTE);
    frontend.frame_end(machine, FRAME_TICKS + NOTE_NS * TIMER_HZ / NS_PER_SECOND);
    EXPECT_TRUE(frontend.shown.note.empty());
}

TEST(Bindings, AKeyBoundToATypedKeyTypesItInPlayOnly) {
    Machine machine;
    Bindings bindings = Bindings::defaults();
    bindings.keys[size_t(Action::Pause)] = {"KeyX"};
    FakeFrontend frontend(true, bindings);
    machine.set_mode(VideoMode::Graphics);
    frontend.frame_end(machine, 0);
    frontend.press("KeyX");
    KeyShifts shift;
    shift.shift = true;
    frontend.press("KeyX", shift);
    frontend.press("KeyX", {}, true);  // the system's repeat types nothing more
    frontend.press("KeyP");            // moved away, P pauses nothing
    frontend.press("KeyA");
    frontend.drain_events(machine);
    EXPECT_EQ(typed(machine), (Bytes{'p', 'P', 'a'}));
    machine.set_mode(VideoMode::Text80);  // on the menus X is X
    frontend.frame_end(machine, FRAME_TICKS);
    frontend.press("KeyX");
    frontend.drain_events(machine);
    EXPECT_EQ(typed(machine), Bytes{'x'});
}

// A touch button's action holds in play alongside the keyboard, types on the menus, and
// types nothing while paused; the keyboard's focus loss does not let go of a finger.
TEST(KeyRules, TouchActionsGoThroughTheControls) {
    Machine machine;
    machine.set_mode(PLAY);
    FakeFrontend frontend;
    frontend.drain_events(machine);
    frontend.action_changed(Action::Thrust, true);
    frontend.press("ArrowLeft");
    frontend.drain_events(machine);
    EXPECT_EQ(machine.held_mask(), RALT | LCTRL);
    frontend.focus_lost();
    frontend.drain_events(machine);
    EXPECT_EQ(machine.held_mask(), RALT);
    frontend.action_changed(Action::Thrust, false);
    frontend.action_changed(Action::Pause, true);
    frontend.drain_events(machine);
    EXPECT_EQ(machine.held_mask(), 0);
    EXPECT_EQ(typed(machine), Bytes{'p'});
    frontend.action_changed(Action::Pause, false);

    machine.set_mode(MENU);
    frontend.paused_ = true;
    frontend.action_changed(Action::MenuStart, true);
    frontend.paused_ = false;  // (a pause holds the program in its wait till it ends)
    frontend.drain_events(machine);
    EXPECT_EQ(typed(machine), Bytes{});
    frontend.action_changed(Action::MenuStart, false);
    frontend.action_changed(Action::MenuStart, true);
    frontend.drain_events(machine);
    EXPECT_EQ(typed(machine), Bytes{ascii::ENTER});
}

}  // namespace
}  // namespace platform
