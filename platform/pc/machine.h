// The PC as the programs see it: text screen, graphics page, keyboard, interval-timer
// clock, speaker and data directory. The clock is virtual and counted in timer ticks;
// headless runs never wait, a window paces the same clock against the real one.
#pragma once

#include <csignal>
#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc/files.h"
#include "platform/pc/script.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/vga.h"

namespace platform {

enum class VideoMode : uint8_t { Text80 = 3, Text40 = 1, Graphics = 0x11 };

constexpr uint64_t EMPTY_POLL_TICKS = 25;  // what a keyboard poll that finds nothing costs
constexpr uint16_t BELL_DIVISOR = 1331;    // the system bell, about 896 Hz
constexpr uint64_t BELL_TICKS = 4 * FRAME_TICKS;

// Thrown out of the program's routines to end the run; the runner catches them.
struct ScriptEnded {};   // a headless script is used up
struct WindowClosed {};  // the player closed the window
struct ProgramExit {     // the program ends itself (DOS function 4Ch)
    int code;
};

class Machine;

// From now on SIGTERM, SIGHUP, SIGINT (Ctrl+C) and SIGQUIT ask the program to close, as
// closing its window does: the next key poll or wait throws WindowClosed, and the program
// decides what becomes of its work (the editor saves it, a recording gets its end line).
void close_on_signals();
// Throws WindowClosed when such a signal has come; for a wait that does not return to the
// machine for a long while, such as a paused window's.
void take_close_signal();
namespace detail {
// Set by the signals' handler, taken by take_close_signal().
inline volatile std::sig_atomic_t close_signal = 0;
}  // namespace detail

// What a window adds to the machine: showing it, real-time pacing, key events and the
// speaker's sound. Headless runs have none. The machine calls it at the two kinds of
// wait a program makes, always after the virtual clock has moved on to `tick`, so that
// whatever the frontend feeds in is stamped with the time at which the program can
// first see it, and a recorded run replays check for check.
class Frontend {
  public:
    virtual ~Frontend() = default;
    // The program has drawn a frame and waits for its end: show the screen, take the
    // window's events, and sleep until the real clock reaches the virtual tick. May throw
    // WindowClosed.
    virtual void frame_end(Machine& machine, uint64_t tick) = 0;
    // A key poll found nothing and cost the time up to `tick`: take the window's events
    // (typed and held keys go to the machine) and sleep when the virtual clock has got
    // ahead of the real one. May throw WindowClosed.
    virtual void key_poll(Machine& machine, uint64_t tick) = 0;
    // The tick before which the polls that find nothing need not call key_poll: a program
    // waiting for a key polls tens of thousands of times a virtual second, and a frontend
    // looks at its events and clock far less often. 0: at every poll.
    virtual uint64_t next_key_poll() const { return 0; }
    virtual void speaker(bool on, uint16_t divisor) = 0;
    // Keyboard repeat as int 16h function 3 sets it (delay 0-3, rate 0-31); reset()
    // restores the system's own.
    virtual void keyboard_repeat(uint8_t /*delay*/, uint8_t /*rate*/) {}
    virtual void keyboard_repeat_reset() {}
    // Where the frontend keeps the data folder's saved files besides the folder itself, if
    // anywhere (the browser page: in the browser's storage).
    virtual DataDir::Keeper file_keeper() { return {}; }
};

class Machine {
  public:
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // --- set-up by the runner
    void set_frontend(std::unique_ptr<Frontend> frontend);
    void set_script(Script script, bool stop_at_end);
    // Records the run as a recording of the program `program` (its first line names it).
    void set_recorder(std::unique_ptr<std::ostream> out, std::string_view program);
    void set_sound_log(std::unique_ptr<std::ostream> out);
    void set_data_dir(DataDir dir) { data_ = std::move(dir); }
    void finish();  // ends the recording and flushes it and the sound log

    // --- video
    void set_mode(VideoMode mode);  // clears the screen of that mode
    VideoMode mode() const { return mode_; }
    Vga& vga() { return vga_; }
    const Vga& vga() const { return vga_; }
    TextScreen& text() { return text_; }
    const TextScreen& text() const { return text_; }
    void print_string(int row, int col, uint8_t attr, std::span<const uint8_t> text);
    void print_string(int row, int col, uint8_t attr, std::string_view text);
    void write_char_attr(uint8_t ch, uint8_t attr, int count = 1);
    void set_cursor(int row, int col) { text_.set_cursor(row, col); }
    void dos_putchar(uint8_t ch);                // DOS function 2
    void dos_print(std::span<const uint8_t> s);  // DOS function 9: up to the '$'
    void dos_print(std::string_view s);
    // The screen as --dump-screen writes it: text rows and attributes, or a PBM.
    std::string screen_dump() const;

    // --- keyboard
    // DOS function 6 with DL = 0xFF: the next typed byte, or nothing. An extended key
    // comes as 0, then its scan code.
    std::optional<uint8_t> poll_key() {
        // A program waiting for a key polls tens of thousands of times a virtual second:
        // a poll with nothing typed, nothing due by its end and no look of the frontend's
        // due costs its ticks and nothing more.
        if (poll_finds_nothing()) {
            now_ += EMPTY_POLL_TICKS;
            return std::nullopt;
        }
        return full_poll();
    }
    bool held(HeldKey key);
    uint8_t held_mask();
    void keyboard_repeat(uint8_t delay, uint8_t rate);
    void keyboard_repeat_reset();

    // --- what a frontend (or a test) feeds in; stamped with the current virtual time
    void type_keys(std::span<const uint8_t> bytes);
    void set_held(uint8_t mask);

    // --- clock
    uint64_t now() const { return now_; }
    // Lets time pass to the tick: presents the screen, and in a window sleeps until
    // the real clock gets there.
    void wait_until(uint64_t tick);

    // --- speaker
    void speaker_on(uint16_t divisor);
    void speaker_off();
    void bell();  // the system bell: a short low tone, as the BIOS sounds it

    // --- files
    const DataDir& data() const { return data_; }

    // Ends the program with a return code.
    [[noreturn]] void exit_program(int code);

  private:
    // Whether a poll would do nothing but cost its ticks: no closing signal, no key typed,
    // no line of the script due by its end nor the script's end, and no look of the
    // frontend's due. Otherwise full_poll() takes each of them as it comes.
    bool poll_finds_nothing() const {
        const uint64_t end = now_ + EMPTY_POLL_TICKS;
        return detail::close_signal == 0 && keys_.empty() &&
               (next_event_ >= script_.events.size() || script_.events[next_event_].tick > end) &&
               (!stop_at_end_ || end <= script_.end_tick) &&
               (!frontend_ || end < frontend_poll_tick_);
    }
    std::optional<uint8_t> full_poll();
    void apply_script();
    void advance(uint64_t tick);
    void log_sound(bool on, uint16_t divisor);

    Vga vga_;
    TextScreen text_;
    VideoMode mode_ = VideoMode::Text80;
    std::deque<uint8_t> keys_;
    uint8_t held_ = 0;
    uint64_t now_ = 0;
    Script script_;
    size_t next_event_ = 0;
    bool stop_at_end_ = false;
    bool speaker_on_ = false;
    uint16_t divisor_ = 0;
    DataDir data_;
    std::unique_ptr<Frontend> frontend_;
    uint64_t frontend_poll_tick_ = 0;  // the frontend's next_key_poll()
    std::unique_ptr<std::ostream> record_out_;
    std::unique_ptr<ScriptRecorder> recorder_;
    std::unique_ptr<std::ostream> sound_log_;
};

}  // namespace platform
