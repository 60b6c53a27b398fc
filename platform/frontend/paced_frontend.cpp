#include "platform/frontend/paced_frontend.h"

#include <algorithm>

#include "platform/frontend/picture.h"
#include "platform/pc/bios_keys.h"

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

void PacedFrontend::keyboard_repeat(uint8_t delay, uint8_t rate) {
    repeat_.set(delay, rate);
}

void PacedFrontend::keyboard_repeat_reset() {
    repeat_.reset();
}

void PacedFrontend::show(const Machine& machine) {
    cursor_on_ = real_ns() / (CURSOR_BLINK_MS * 1'000'000LL) % 2 == 0;
    draw(machine, cursor_on_);
}

void PacedFrontend::drain_events(Machine& machine) {
    take_events(machine);
    for (int n = repeat_.due(real_ns()); n > 0; --n) machine.type_keys(repeat_.bytes());
    // Only the keys whose state changed are passed on, so that keys held by a script
    // played in the window stay held. Losing the focus lets go of them all.
    const uint8_t held = keyboard_held() | controls_.held(input_context(machine.mode()));
    if (held != passed_held_) {
        const uint8_t changed = held ^ passed_held_;
        passed_held_ = held;
        machine.set_held(static_cast<uint8_t>((machine.held_mask() & ~changed) | (held & changed)));
    }
    events_taken(machine);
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
    next_clock_tick_ = tick + POLL_CLOCK_TICKS;
    sleep_until(machine, tick, false);
}

void PacedFrontend::sleep_until(Machine& machine, uint64_t tick, bool frame) {
    const int64_t least = frame ? FRAME_SLACK_NS : POLL_LEAD_NS;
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
            return;
        }
        drain_events(machine);
        rest(machine, std::min<int64_t>(wait / 1'000'000, MAX_SLEEP_CHUNK_MS));
    }
}

}  // namespace platform
