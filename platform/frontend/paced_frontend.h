// What the window and the browser page do alike, in plain code: the waits that pace the
// virtual clock against the real one while looking at the keyboard now and then; the
// rules of the keys and game controllers (full screen, bindings, the typematic repeat a
// program may ask for, Ctrl and Alt in play) and the held keys passed on to the machine.
// Each frontend gives its own clock, picture, sleep, and its events turned into the
// portable forms below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/controls.h"
#include "platform/frontend/pacing.h"
#include "platform/pc/bios_keys.h"
#include "platform/pc/machine.h"
#include "platform/pc/script.h"

namespace platform {

// A frame wait sleeps to its deadline unless that is closer than FRAME_SLACK_NS; a run of
// empty key polls sleeps once it has got POLL_LEAD_NS ahead of the real clock, so that a
// program waiting for a key wakes a couple of hundred times a second, not thousands.
constexpr int64_t FRAME_SLACK_NS = 1'000'000;
constexpr int64_t POLL_LEAD_NS = 5'000'000;
constexpr int64_t MAX_SLEEP_CHUNK_MS = 10;  // wake this often to look at the events
// Key polls look at the real clock once per millisecond of virtual time and at the
// events every few: an empty poll costs the program 25 ticks, and either look costs more.
constexpr uint64_t POLL_CLOCK_TICKS = TIMER_HZ / 1000;
constexpr uint64_t POLL_PUMP_TICKS = TIMER_HZ / 200;
constexpr int64_t REDRAW_INTERVAL_NS = 33'000'000;  // waits for a key redraw at most 30/s

// Where the player is, by what the program shows: the game reads held keys in flight and
// on the screen between modules, the one 40-column screen it shows; its other text
// screens are menus. A program that reads no held keys has no bindings at all.
InputContext input_context(bool held_keys, VideoMode mode);

// The typematic repeat a program sets through int 16h function 3: the last key pressed
// repeats while held, after a delay and at a rate of the program's choosing. Keys are
// named by their place, as the bindings name them.
class KeyRepeat {
  public:
    // The program's timings (codes as repeat_delay_ms and repeat_period_ms take them); a
    // key already held repeats at the new rate.
    void set(uint8_t delay, uint8_t rate);
    // The system's own repeat again: the key events' repeats are typed as they come.
    void reset() { own_ = false; }
    // Whether the program has set its own: the key events' repeats are then ignored.
    bool own() const { return own_; }

    // A key went down (not a repeat): it repeats its bytes from now, or ends the old
    // key's repeat when it types nothing.
    void pressed(std::string_view code, const std::vector<uint8_t>& bytes, int64_t now_ns);
    // A key went up: its repeat ends.
    void released(std::string_view code);
    // Every key let go.
    void stop() { code_.clear(); }

    // How many repeats are due by now; each types bytes(). Repeats missed while the
    // program was busy come now, as the keyboard would have sent them; after a long
    // stall (suspended, say) only one.
    int due(int64_t now_ns);
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // When the next repeat is due by the real clock, or -1 when no key repeats.
    int64_t next_ns() const;

  private:
    bool own_ = false;
    int64_t delay_ns_ = 0;
    int64_t period_ns_ = 0;
    std::string code_;  // empty: no key repeats
    std::vector<uint8_t> bytes_;
    int64_t pressed_ns_ = 0;
    int64_t next_ns_ = 0;  // 0: to be worked out from the press
};

// A key that went down, as a frontend reports it.
struct KeyPress {
    std::string_view code;  // its place, as bindings name keys ("KeyQ"); empty when unknown
    bool repeat = false;    // sent by the system's own key repeat
    KeyShifts shifts;       // Shift, Ctrl, Alt and the locks as the keyboard shows them
    // What the key types with the shifts given (the rules may take Ctrl and Alt away), by
    // the frontend's own reading of the player's layout; nothing for a key the PC lacked.
    std::function<std::vector<uint8_t>(const KeyShifts&)> bytes;
};

// A game controller's change, as a frontend reports it.
struct PadChange {
    enum class Kind : uint8_t { Button, Axis, Removed } kind = Kind::Button;
    PadButton button = PadButton::A;
    bool down = false;              // a button's new state
    PadAxis axis = PadAxis::LeftX;  // or the axis that moved
    int16_t value = 0;              // to this (-32768 to 32767)
};

// A frontend's waits. The frame wait shows the picture and sleeps until the frame's tick
// is due; key polls take the events every few milliseconds of virtual time and sleep once
// the virtual clock has got ahead. While the program waits, the picture is shown a few
// dozen times a second.
class PacedFrontend : public Frontend {
  public:
    void frame_end(Machine& machine, uint64_t tick) final;
    void key_poll(Machine& machine, uint64_t tick) final;
    void keyboard_repeat(uint8_t delay, uint8_t rate) final;
    void keyboard_repeat_reset() final;

  protected:
    PacedFrontend() = default;

    // --- the frontend's side
    // The real clock, in nanoseconds.
    virtual int64_t real_ns() const = 0;
    // Puts the machine's screen in front of the player.
    virtual void draw(const Machine& machine, bool cursor_on) = 0;
    // After the periodic redraw of a wait.
    virtual void redrawn(int64_t /*now_ns*/) {}
    // Takes what has happened since the last look, reporting it through the calls below.
    virtual void take_events(Machine& machine) = 0;
    // F11 or Alt+Enter: full screen on or off.
    virtual void toggle_full_screen() = 0;
    // F12: a picture of the screen, where the frontend keeps one.
    virtual void screenshot() {}
    // After the events and the held keys have been passed on.
    virtual void events_taken(Machine& /*machine*/) {}
    // Sleeps for up to `ms` milliseconds (0 to rest_limit_ms()), waking for events.
    virtual void rest(Machine& machine, int64_t ms) = 0;
    // The longest rest, and how far a run of key polls gets ahead of the real clock before
    // it rests. A frontend whose events end its rests at once (the browser page) rests
    // longer, and so wakes far less often.
    virtual int64_t rest_limit_ms() const { return MAX_SLEEP_CHUNK_MS; }
    virtual int64_t poll_lead_ns() const { return POLL_LEAD_NS; }

    // --- for the frontend
    // Whether the program reads held keys (so bindings apply), and the player's bindings.
    void use_controls(bool held_keys, const Bindings& bindings);
    // The events, as they come. What they type waits for the next look (or goes at once
    // by pass_typed).
    void key_pressed(const KeyPress& key);
    void key_released(std::string_view code);
    void pad_changed(const PadChange& change);
    // A control that names its action (a touch button) went down or up.
    void action_changed(Action action, bool down);
    // The keyboard has gone elsewhere: keys let go meanwhile never report it.
    void focus_lost();
    // Types what the events have brought since the last look; whether there was any.
    bool pass_typed(Machine& machine);
    // Shows the screen with the cursor in its blink's phase by the real clock.
    void show(const Machine& machine);
    // Takes the events, types the repeats due and passes the held keys on; whether any key
    // was typed or held keys changed.
    bool drain_events(Machine& machine);
    bool cursor_on() const { return cursor_on_; }
    // Where the player is, by what the program last showed.
    InputContext input_context() const { return platform::input_context(held_keys_, mode_); }
    // The clock goes on from where it stands, paced afresh from now.
    void restart_pacing() { pacer_ = Pacer{}; }
    // The program's clock stands still (the window has lost the focus): keys type and
    // bind nothing, a controller's buttons are followed but type nothing.
    bool paused_ = false;

  private:
    void pump(Machine& machine);
    void sleep_until(Machine& machine, uint64_t tick, bool frame);
    // How long to rest, waiting `wait_ns`: no longer than the frontend's longest rest, nor
    // past a change that comes by the real clock alone.
    int64_t rest_ms(int64_t wait_ns, int64_t now_ns) const;

    bool held_keys_ = false;  // the program reads held keys: bindings apply
    Controls controls_;
    KeyRepeat repeat_;
    VideoMode mode_ = VideoMode::Text80;  // the screen as the program last showed it
    std::vector<uint8_t> typed_;          // what the events typed since the last look
    uint8_t keyboard_held_ = 0;           // the held keys down on the keyboard
    bool cursor_on_ = false;              // in the lit half of the text cursor's blink
    int64_t last_look_ns_ = 0;
    uint64_t next_pump_tick_ = 0;
    uint64_t next_clock_tick_ = 0;
    uint8_t passed_held_ = 0;  // the held keys as they were last passed on
    Pacer pacer_;
};

}  // namespace platform
