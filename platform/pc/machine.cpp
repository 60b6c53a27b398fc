#include "platform/pc/machine.h"

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

extern "C" void note_close_signal(int) {
    detail::close_signal = 1;
}

}  // namespace

// A close asked by a signal is taken at the next poll or wait, where the program can
// act on it.
void take_close_signal() {
    if (detail::close_signal == 0) return;
    detail::close_signal = 0;
    throw WindowClosed{};
}

void close_on_signals() {
    struct sigaction action {};
    action.sa_handler = note_close_signal;
    sigemptyset(&action.sa_mask);
    // A file being written is not cut short by the handler.
    action.sa_flags = SA_RESTART;
    // Mended: Ctrl+C and Ctrl+\ close as SIGTERM does, so the editor's drawing is saved
    // and a recording ends whole, where they used to end the program on the spot.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(signal, &action, nullptr);
}

Machine::Machine() {
    text_.reset(80);
    vga_.clear();
}

Machine::~Machine() = default;

void Machine::set_frontend(std::unique_ptr<Frontend> frontend) {
    frontend_ = std::move(frontend);
    frontend_poll_tick_ = 0;
}

void Machine::set_script(Script script, bool stop_at_end) {
    script_ = std::move(script);
    next_event_ = 0;
    stop_at_end_ = stop_at_end;
    apply_script();
}

void Machine::set_recorder(std::unique_ptr<std::ostream> out, std::string_view program) {
    record_out_ = std::move(out);
    recorder_ = record_out_ ? std::make_unique<ScriptRecorder>(*record_out_, program) : nullptr;
}

void Machine::set_sound_log(std::unique_ptr<std::ostream> out) {
    sound_log_ = std::move(out);
}

void Machine::finish() {
    if (recorder_) recorder_->finish(now_);
    if (sound_log_) sound_log_->flush();
    if (frontend_) frontend_->speaker(false, 0);
}

// --- video

void Machine::set_mode(VideoMode mode) {
    mode_ = mode;
    if (mode == VideoMode::Graphics) {
        vga_.clear();
    } else {
        text_.reset(mode == VideoMode::Text40 ? 40 : 80);
    }
}

void Machine::print_string(int row, int col, uint8_t attr, std::span<const uint8_t> text) {
    const int bells = text_.print_string(row, col, attr, text);
    for (int i = 0; i < bells; ++i) bell();
}

void Machine::print_string(int row, int col, uint8_t attr, std::string_view text) {
    print_string(
        row, col, attr,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void Machine::write_char_attr(uint8_t ch, uint8_t attr, int count) {
    text_.write_char_attr(ch, attr, count);
}

void Machine::dos_putchar(uint8_t ch) {
    // In graphics mode only the bell has any effect that this system relies on.
    if (ch == BEL) {
        bell();
        return;
    }
    if (mode_ != VideoMode::Graphics) text_.teletype(ch);
}

void Machine::dos_print(std::span<const uint8_t> s) {
    for (const uint8_t ch : s) {
        if (ch == '$') break;
        dos_putchar(ch);
    }
}

void Machine::dos_print(std::string_view s) {
    dos_print(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
}

std::string Machine::screen_dump() const {
    if (mode_ != VideoMode::Graphics) return text_.dump();
    std::string out = "P4\n640 480\n";
    out.reserve(out.size() + PAGE_BYTES);
    // In a PBM a set bit is black; the screen's lit pixels are white.
    for (const uint8_t byte : vga_.page()) out += static_cast<char>(~byte);
    return out;
}

// --- keyboard

std::optional<uint8_t> Machine::full_poll() {
    take_close_signal();
    apply_script();
    if (!keys_.empty()) {
        const uint8_t key = keys_.front();
        keys_.pop_front();
        return key;
    }
    advance(now_ + EMPTY_POLL_TICKS);
    // The window is looked at only now that the poll's time has passed: a key or a held
    // key taken here is first seen by the program's next look, at this tick, and a replay
    // applies it at this tick too, before that look.
    if (frontend_ && now_ >= frontend_poll_tick_) {
        frontend_->key_poll(*this, now_);
        frontend_poll_tick_ = frontend_->next_key_poll();
    }
    return std::nullopt;
}

bool Machine::held(HeldKey key) {
    return (held_mask() & key) != 0;
}

uint8_t Machine::held_mask() {
    apply_script();
    return held_;
}

void Machine::keyboard_repeat(uint8_t delay, uint8_t rate) {
    if (frontend_) frontend_->keyboard_repeat(delay, rate);
}

void Machine::keyboard_repeat_reset() {
    if (frontend_) frontend_->keyboard_repeat_reset();
}

void Machine::type_keys(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    keys_.insert(keys_.end(), bytes.begin(), bytes.end());
    if (recorder_) recorder_->keys(now_, {bytes.begin(), bytes.end()});
}

void Machine::set_held(uint8_t mask) {
    if (mask == held_) return;
    if (recorder_) recorder_->held(now_, held_, mask);
    held_ = mask;
}

void Machine::apply_script() {
    while (next_event_ < script_.events.size() && script_.events[next_event_].tick <= now_) {
        const ScriptEvent& event = script_.events[next_event_++];
        switch (event.kind) {
            case ScriptEvent::Kind::Keys:
                type_keys(event.bytes);
                break;
            case ScriptEvent::Kind::Hold:
                set_held(held_ | event.held);
                break;
            case ScriptEvent::Kind::Release:
                set_held(held_ & static_cast<uint8_t>(~event.held));
                break;
        }
    }
}

// --- clock

void Machine::advance(uint64_t tick) {
    if (tick <= now_) return;
    // Lines due before the new time take effect on their way.
    while (next_event_ < script_.events.size() && script_.events[next_event_].tick <= tick) {
        now_ = std::max(now_, script_.events[next_event_].tick);
        apply_script();
    }
    if (stop_at_end_ && tick > script_.end_tick) {
        now_ = std::max(now_, script_.end_tick + 1);
        throw ScriptEnded{};
    }
    now_ = tick;
}

void Machine::wait_until(uint64_t tick) {
    take_close_signal();
    advance(tick);
    if (frontend_) frontend_->frame_end(*this, tick);
}

// --- speaker

void Machine::log_sound(bool on, uint16_t divisor) {
    if (!sound_log_) return;
    if (on) {
        *sound_log_ << now_ << " on " << divisor << '\n';
    } else {
        *sound_log_ << now_ << " off\n";
    }
}

void Machine::speaker_on(uint16_t divisor) {
    if (speaker_on_ && divisor == divisor_) return;
    speaker_on_ = true;
    divisor_ = divisor;
    log_sound(true, divisor);
    if (frontend_) frontend_->speaker(true, divisor);
}

void Machine::speaker_off() {
    if (!speaker_on_) return;
    speaker_on_ = false;
    log_sound(false, 0);
    if (frontend_) frontend_->speaker(false, 0);
}

void Machine::bell() {
    // The BIOS sounds the bell and waits for it to finish before it goes on.
    speaker_on(BELL_DIVISOR);
    wait_until(now_ + BELL_TICKS);
    speaker_off();
}

[[noreturn]] void Machine::exit_program(int code) {
    throw ProgramExit{code};
}

}  // namespace platform
