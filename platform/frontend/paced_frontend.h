// What the window and the browser page do alike, in plain code: the waits that pace the
// virtual clock against the real one while looking at the keyboard now and then; the
// rules of the keys and game controllers (full screen, bindings, the typematic repeat a
// program may ask for, Ctrl and Alt in play) and the held keys passed on to the machine.
// Each frontend gives its own clock, picture, sleep, and its events turned into the
// portable forms below.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/controls.h"
#include "platform/frontend/pacing.h"
#include "platform/frontend/painter.h"
#include "platform/pc/bios_keys.h"
#include "platform/pc/machine.h"
#include "platform/pc/script.h"

namespace platform {

// A frame wait sleeps to its deadline unless that is closer than FRAME_SLACK_NS; a run of
// empty key polls sleeps once it has got POLL_LEAD_NS ahead of the real clock, so that a
// program waiting for a key wakes a couple of hundred times a second, not thousands. Each
// is one sleep, to the deadline, cut short only by an event of the frontend's.
constexpr int64_t FRAME_SLACK_NS = 1'000'000;
constexpr int64_t POLL_LEAD_NS = 5'000'000;
// Key polls look at the events every few milliseconds of virtual time and at the real
// clock only as often as the program's clock could have reached the lead: after at least
// one millisecond, at most half a redraw interval. An empty poll costs the program 25
// ticks, and either look costs more.
constexpr uint64_t POLL_CLOCK_TICKS = TIMER_HZ / 1000;
constexpr uint64_t POLL_PUMP_TICKS = TIMER_HZ / 200;
constexpr int64_t REDRAW_INTERVAL_NS = 33'000'000;  // waits for a key redraw at most 30/s
constexpr int64_t POLL_CLOCK_MAX_NS = REDRAW_INTERVAL_NS / 2;
constexpr int64_t NOTE_NS = 6'000'000'000;     // the first run's note stays this long
constexpr int64_t BELL_MARK_NS = 250'000'000;  // a sound's mark outlasts it this long
// While held, the program looks this often at most: the frontend's events (the focus, a
// key, a close) wake it sooner.
constexpr int64_t HOLD_LOOK_NS = 1'000'000'000;

// The box over the picture while the window has lost the focus.
inline const std::vector<std::string> PAUSED_LINES = {"PAUSED", "Back to this window to play on"};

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
//
// F1 shows the keys for where the player is, in a box over the picture, while the
// program's clock stands still; F1 or Esc closes it. Where the player cannot hear the
// speaker, each of its sounds shows as a mark in the picture's corner instead.
class PacedFrontend : public Frontend {
  public:
    void frame_end(Machine& machine, uint64_t tick) final;
    void key_poll(Machine& machine, uint64_t tick) final;
    uint64_t next_key_poll() const final { return std::min(next_pump_tick_, next_clock_tick_); }
    void keyboard_repeat(uint8_t delay, uint8_t rate) final;
    void keyboard_repeat_reset() final;
    void speaker(bool on, uint16_t divisor) final;

  protected:
    PacedFrontend() = default;

    // --- the frontend's side
    // The real clock, in nanoseconds.
    virtual int64_t real_ns() const = 0;
    // Puts the machine's screen in front of the player, the overlay over it.
    virtual void draw(const Machine& machine, bool cursor_on, const Overlay& overlay) = 0;
    // Sounds the speaker as the program sets it.
    virtual void sound(bool on, uint16_t divisor) = 0;
    // Whether the player can hear the speaker (a sound device, sound on, volume above 0).
    virtual bool heard() const = 0;
    // The program's clock stops (true) or goes on again (false): while the help box is up,
    // or the window has lost the focus.
    virtual void holding(bool /*still*/) {}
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
    // Sleeps for up to `ns` nanoseconds (at least a millisecond), waking early for an
    // event of the frontend's; what the event brings is reported as events are.
    virtual void rest(Machine& machine, int64_t ns) = 0;
    // How far a run of key polls gets ahead of the real clock before it rests. The page,
    // which rests in the browser's own loop, lets a program waiting for a key run further
    // ahead, and so wakes far less often.
    virtual int64_t poll_lead_ns() const { return POLL_LEAD_NS; }

    // --- for the frontend
    // Whether the program reads held keys (so bindings apply), and the player's bindings.
    void use_controls(bool held_keys, const Bindings& bindings);
    // Shows the note that F1 gives the keys for a few seconds from now.
    void show_help_note() { note_until_ns_ = real_ns() + NOTE_NS; }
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
    // The box's lines while paused, in the frontend's own words.
    std::vector<std::string> paused_lines_ = PAUSED_LINES;

  private:
    void pump(Machine& machine);
    // Returns how much further the program's clock may run before the next look at the
    // real one, 0 when it waited for a key that came.
    int64_t sleep_until(Machine& machine, uint64_t tick, bool frame);
    // Keeps the program waiting here, its clock still, while the help box is up or the
    // window is paused.
    void hold(Machine& machine);
    // Types the repeats of a held key that have come due; whether any were.
    bool type_repeats(Machine& machine);
    Overlay overlay() const;
    // How long to rest, waiting `wait_ns`: not past a change that comes by the real clock
    // alone.
    int64_t rest_ns(int64_t wait_ns, int64_t now_ns) const;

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

    bool help_open_ = false;
    std::vector<std::string> help_;  // the box's lines, for where the player was at F1
    int64_t note_until_ns_ = 0;
    bool sounding_ = false;      // the speaker is on
    int64_t bell_until_ns_ = 0;  // and its mark shows until then
};

}  // namespace platform
