#include "platform/frontend/paced_frontend.h"

#include <algorithm>
#include <cctype>

#include "platform/frontend/help.h"
#include "platform/frontend/painter.h"

namespace platform {

InputContext input_context(bool held_keys, VideoMode mode) {
    if (!held_keys) return InputContext::Off;
    return mode == VideoMode::Graphics || mode == VideoMode::Text40 ? InputContext::Play
                                                                    : InputContext::Menus;
}

void KeyRepeat::set(uint8_t delay, uint8_t rate) {
    own_ = true;
    delay_ns_ = static_cast<int64_t>(repeat_delay_ms(delay)) * 1'000'000;
    period_ns_ = static_cast<int64_t>(repeat_period_ms(rate) * 1e6);
    next_ns_ = 0;
}

void KeyRepeat::pressed(std::string_view code, const std::vector<uint8_t>& bytes, int64_t now_ns) {
    if (bytes.empty()) {
        stop();
        return;
    }
    code_ = code;
    bytes_ = bytes;
    pressed_ns_ = now_ns;
    next_ns_ = 0;
}

void KeyRepeat::released(std::string_view code) {
    if (code == code_) stop();
}

int KeyRepeat::due(int64_t now_ns) {
    if (!own_ || code_.empty()) return 0;
    if (next_ns_ == 0) next_ns_ = pressed_ns_ + delay_ns_;
    if (now_ns - next_ns_ > MAX_LAG_NS) next_ns_ = now_ns;
    int count = 0;
    while (now_ns >= next_ns_) {
        ++count;
        next_ns_ += period_ns_;
    }
    return count;
}

int64_t KeyRepeat::next_ns() const {
    if (!own_ || code_.empty()) return -1;
    return next_ns_ != 0 ? next_ns_ : pressed_ns_ + delay_ns_;
}

void PacedFrontend::keyboard_repeat(uint8_t delay, uint8_t rate) {
    repeat_.set(delay, rate);
}

void PacedFrontend::keyboard_repeat_reset() {
    repeat_.reset();
}

void PacedFrontend::use_controls(bool held_keys, const Bindings& bindings) {
    held_keys_ = held_keys;
    controls_ = Controls(bindings);
}

void PacedFrontend::key_pressed(const KeyPress& key) {
    keyboard_held_ |= held_key_of_code(key.code);
    // Nothing reaches the program while it is paused.
    if (paused_) return;
    // F1 opens the keys' box for where the player is, and F1 or Esc closes it; nothing
    // else types while it is up.
    if (key.code == "F1" || (help_open_ && key.code == "Escape")) {
        if (key.repeat) return;
        help_open_ = !help_open_ && key.code == "F1";
        if (help_open_) {
            help_ = help_lines(help_place(held_keys_, mode_), controls_.bindings());
            note_until_ns_ = 0;
            repeat_.stop();
        }
        return;
    }
    if (help_open_) return;
    // F11 and Alt+Enter (full screen) and F12 (a screenshot) belong to the frontend, not
    // to the program.
    if (key.code == "F11" ||
        (key.shifts.alt && (key.code == "Enter" || key.code == "NumpadEnter"))) {
        if (!key.repeat) toggle_full_screen();
        return;
    }
    if (key.code == "F12") {
        if (!key.repeat) screenshot();
        return;
    }
    const InputContext context = input_context();
    // A bound key holds a key for the game and types nothing, not even repeats; one bound
    // to a typed key of the game types that key once a press, in the case the board's
    // Shift and Caps Lock give a letter (only the lower case acts, as on the PC).
    if (controls_.key_down(key.code, context)) {
        const auto action = controls_.typed_action(key.code);
        if (action && !key.repeat) {
            std::vector<uint8_t> bytes = action_bytes(*action);
            if (key.shifts.shift != key.shifts.caps_lock) {
                for (uint8_t& b : bytes) b = static_cast<uint8_t>(std::toupper(b));
            }
            typed_.insert(typed_.end(), bytes.begin(), bytes.end());
            repeat_.stop();
        }
        return;
    }
    if (is_modifier_code(key.code)) return;   // held keys are read as a state
    if (key.repeat && repeat_.own()) return;  // we repeat at the program's rate instead
    KeyShifts shifts = key.shifts;
    if (context == InputContext::Play) {
        // Mended: in play Ctrl and Alt are the game's held keys, so a player thrusting or
        // turning can still pause and quit: p and q come as themselves, not as Alt+P or
        // Ctrl+Q, which the game ignores.
        shifts.ctrl = false;
        shifts.alt = false;
    }
    std::vector<uint8_t> bytes = key.bytes ? key.bytes(shifts) : std::vector<uint8_t>{};
    // In play the game's own keys come only from the keys bound to them: with pause moved
    // to X, P is free and pauses nothing.
    if (context == InputContext::Play) std::erase_if(bytes, is_play_byte);
    typed_.insert(typed_.end(), bytes.begin(), bytes.end());
    // Like the keyboard's typematic action: the last key pressed repeats while held, and a
    // new key ends the old one's repeat.
    if (!key.repeat) repeat_.pressed(key.code, bytes, real_ns());
}

void PacedFrontend::key_released(std::string_view code) {
    keyboard_held_ &= static_cast<uint8_t>(~held_key_of_code(code));
    controls_.key_up(code);
    repeat_.released(code);
}

void PacedFrontend::pad_changed(const PadChange& change) {
    // While paused, or under the help box, a pad's buttons are followed but type nothing.
    const InputContext context = paused_ || help_open_ ? InputContext::Off : input_context();
    std::vector<uint8_t> bytes;
    switch (change.kind) {
        case PadChange::Kind::Button:
            if (change.down) {
                bytes = controls_.pad_down(change.button, context);
            } else {
                controls_.pad_up(change.button);
            }
            break;
        case PadChange::Kind::Axis:
            bytes = controls_.pad_axis(change.axis, change.value, context);
            break;
        case PadChange::Kind::Removed:
            // What the pad held is let go, and one that is left starts afresh.
            controls_.release_pad();
            break;
    }
    typed_.insert(typed_.end(), bytes.begin(), bytes.end());
}

void PacedFrontend::action_changed(Action action, bool down) {
    if (!down) {
        controls_.action_up(action);
        return;
    }
    // While paused, or under the help box, a press is followed but types nothing, as a
    // pad button's.
    const std::vector<uint8_t> bytes =
        controls_.action_down(action, paused_ || help_open_ ? InputContext::Off : input_context());
    typed_.insert(typed_.end(), bytes.begin(), bytes.end());
}

void PacedFrontend::focus_lost() {
    keyboard_held_ = 0;
    controls_.release_keys();
    repeat_.stop();
}

bool PacedFrontend::pass_typed(Machine& machine) {
    if (typed_.empty()) return false;
    machine.type_keys(typed_);
    typed_.clear();
    return true;
}

bool PacedFrontend::type_repeats(Machine& machine) {
    if (repeat_.next_ns() < 0) return false;  // no key repeats: no look at the clock
    const int due = repeat_.due(real_ns());
    for (int n = due; n > 0; --n) machine.type_keys(repeat_.bytes());
    return due > 0;
}

void PacedFrontend::speaker(bool on, uint16_t divisor) {
    sound(on, divisor);
    if (on) bell_until_ns_ = real_ns() + BELL_MARK_NS;
    sounding_ = on;
}

Overlay PacedFrontend::overlay() const {
    Overlay overlay;
    if (paused_) {
        overlay.box = paused_lines_;
    } else if (help_open_) {
        overlay.box = help_;
    }
    const int64_t now = real_ns();
    if (now < note_until_ns_) overlay.note = HELP_NOTE;
    // A sound that cannot be heard is seen: while the speaker sounds, and a moment after.
    overlay.bell = (sounding_ || now < bell_until_ns_) && !heard();
    return overlay;
}

void PacedFrontend::show(const Machine& machine) {
    mode_ = machine.mode();
    cursor_on_ = real_ns() / (CURSOR_BLINK_MS * 1'000'000LL) % 2 == 0;
    draw(machine, cursor_on_, overlay());
}

void PacedFrontend::hold(Machine& machine) {
    if (!paused_ && !help_open_) return;
    // The program stays inside this wait, so its clock stands still: nothing moves and
    // nothing is recorded until the box is closed or the window has the focus again.
    holding(true);
    try {
        while (paused_ || help_open_) {
            take_close_signal();
            take_events(machine);
            show(machine);
            rest(machine, rest_ns(HOLD_LOOK_NS, real_ns()));
        }
    } catch (const WindowClosed&) {
        // A close, or the player leaving the page, ends the wait: the program runs on to
        // its close (saving what it has) without the box, and is not held again by it.
        paused_ = false;
        help_open_ = false;
        typed_.clear();
        holding(false);
        throw;
    }
    // What the key or touch that ended the hold typed goes to the program.
    holding(false);
    show(machine);
    // Play goes on from the same tick, paced afresh from now.
    restart_pacing();
}

bool PacedFrontend::drain_events(Machine& machine) {
    mode_ = machine.mode();
    take_events(machine);
    bool came = pass_typed(machine);
    came = type_repeats(machine) || came;
    // Only the keys whose state changed are passed on, so that keys held by a script
    // played in the window stay held. Losing the focus lets go of them all.
    const uint8_t held = keyboard_held_ | controls_.held(input_context());
    if (held != passed_held_) {
        const uint8_t changed = held ^ passed_held_;
        passed_held_ = held;
        machine.set_held(static_cast<uint8_t>((machine.held_mask() & ~changed) | (held & changed)));
        came = true;
    }
    events_taken(machine);
    hold(machine);
    return came;
}

void PacedFrontend::pump(Machine& machine) {
    // The program may poll thousands of times a second; the events need a look far less
    // often, and what a key press is stamped with is the virtual time either way.
    if (machine.now() < next_pump_tick_) return;
    next_pump_tick_ = machine.now() + POLL_PUMP_TICKS;
    drain_events(machine);
}

void PacedFrontend::frame_end(Machine& machine, uint64_t tick) {
    show(machine);
    sleep_until(machine, tick, true);
}

void PacedFrontend::key_poll(Machine& machine, uint64_t tick) {
    pump(machine);
    if (tick < next_clock_tick_) return;
    // The real clock only moves on, so the program's clock gets no further ahead of it
    // than the room it had here, however fast it runs meanwhile.
    const int64_t room_ns =
        std::clamp<int64_t>(sleep_until(machine, tick, false), 0, POLL_CLOCK_MAX_NS);
    next_clock_tick_ = tick + std::max(POLL_CLOCK_TICKS,
                                       static_cast<uint64_t>(room_ns) * TIMER_HZ / NS_PER_SECOND);
}

int64_t PacedFrontend::sleep_until(Machine& machine, uint64_t tick, bool frame) {
    const int64_t least = frame ? FRAME_SLACK_NS : poll_lead_ns();
    for (;;) {
        const int64_t now = real_ns();
        // A program that waits for a key in a loop of polls never reaches a frame wait;
        // what it has printed still shows, looked at a few dozen times a second.
        if (now - last_look_ns_ >= REDRAW_INTERVAL_NS) {
            last_look_ns_ = now;
            show(machine);
            redrawn(now);
        }
        const int64_t wait = pacer_.wait_ns(tick, now);
        if (wait < least) {
            pump(machine);
            return least - wait;
        }
        // A program waiting for a key takes what came at once, however far ahead its clock
        // is, and what it shows in answer is looked at next.
        bool came = drain_events(machine);
        if (!came || frame) {
            // One sleep to the deadline; an event wakes it early, and the loop looks again.
            rest(machine, rest_ns(wait, real_ns()));
            // Keys that came while it slept go in at the time they came; a box or a pause
            // that came holds the program at once.
            came = pass_typed(machine);
            hold(machine);
        }
        if (came && !frame) {
            last_look_ns_ = 0;
            return 0;
        }
    }
}

int64_t PacedFrontend::rest_ns(int64_t wait_ns, int64_t now_ns) const {
    int64_t ns = wait_ns;
    // What changes by the real clock alone, a rest ends just after (rounded up to a whole
    // millisecond, the frontends' sleep): the text cursor's blink, shown on time; a key
    // repeating at the program's rate, typed on time; the note and a sound's mark, taken
    // off on time.
    const auto until = [&ns, now_ns](int64_t due_ns) {
        if (due_ns <= now_ns) return;
        ns = std::min(ns, (due_ns - now_ns + 999'999) / 1'000'000 * 1'000'000);
    };
    if (mode_ != VideoMode::Graphics) {
        const int64_t blink = CURSOR_BLINK_MS * 1'000'000LL;
        until((now_ns / blink + 1) * blink);
    }
    const int64_t repeat = repeat_.next_ns();
    if (repeat >= 0) until(repeat);
    until(note_until_ns_);
    if (!sounding_) until(bell_until_ns_);
    return std::max<int64_t>(ns, 0);
}

}  // namespace platform
