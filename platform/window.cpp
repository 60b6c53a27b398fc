// The window backend: one SDL window for the text screens and the graphics page, the
// keyboard as the BIOS would see it, the speaker as a square wave, and sleeping so that
// the virtual clock keeps pace with the real one. The only file that talks to SDL.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runner.h"
#include "platform/window_input.h"
#include "platform/window_keys.h"
#include "platform/window_pacing.h"
#include "platform/window_render.h"
#include "platform/window_speaker.h"
#include "platform/window_view.h"

namespace platform {

namespace {

// Standard error sent to /dev/null for as long as it lives. Sound libraries probing for a
// device that is not there write a page of their own complaints there; the program says
// in one line what it means for the player instead.
class QuietStderr {
  public:
    QuietStderr() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

constexpr int AUDIO_RATE = 48000;
constexpr int AUDIO_SAMPLES = 512;  // about 11 ms a buffer
// A frame wait sleeps to its deadline unless that is closer than FRAME_SLACK_NS; a run of
// empty key polls sleeps once it has got POLL_LEAD_NS ahead of the real clock, so that a
// program waiting for a key wakes a couple of hundred times a second, not thousands.
constexpr int64_t FRAME_SLACK_NS = 1'000'000;
constexpr int64_t POLL_LEAD_NS = 5'000'000;
constexpr int64_t MAX_SLEEP_CHUNK_MS = 10;  // wake this often to look at the events
// Key polls look at the real clock once per millisecond of virtual time and at the
// window every few: an empty poll costs the program 25 ticks, and either look costs more.
constexpr uint64_t POLL_CLOCK_TICKS = TIMER_HZ / 1000;
constexpr uint64_t POLL_PUMP_TICKS = TIMER_HZ / 200;
constexpr int64_t REDRAW_INTERVAL_NS = 33'000'000;  // waits for a key redraw at most 30/s

int64_t real_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool is_modifier(SDL_Scancode scancode) {
    return scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI;
}

uint8_t held_from_keyboard() {
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    uint8_t mask = 0;
    if (state[SDL_SCANCODE_LCTRL]) mask |= LCTRL;
    if (state[SDL_SCANCODE_LALT]) mask |= LALT;
    if (state[SDL_SCANCODE_RCTRL]) mask |= RCTRL;
    if (state[SDL_SCANCODE_RALT]) mask |= RALT;
    return mask;
}

// SDL's video, on a display that shows something. Left to itself, SDL falls back to its
// invisible "offscreen" driver when the display does not answer, and the program would
// run unseen; that is taken only when asked for by name (SDL_VIDEODRIVER). A display that
// is slow to answer at start-up (a busy X server) is asked again for a moment.
bool init_video(std::string& error) {
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    for (int attempt = 0;; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string_view name = driver ? driver : "";
        if (chosen || (name != "offscreen" && name != "dummy")) return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (attempt == 5) {
            error = "no display answers";
            return false;
        }
        SDL_Delay(300);
    }
}

class SdlWindow final : public Frontend {
  public:
    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow() override;

    bool open(std::string_view name, std::string_view title, const WindowSettings& settings,
              WindowSettingsChanged changed, const Settings& player, bool held_keys,
              std::string& error);

    void frame_end(Machine& machine, uint64_t tick) override;
    void key_poll(Machine& machine, uint64_t tick) override;
    void speaker(bool on, uint16_t divisor) override;
    void keyboard_repeat(uint8_t delay, uint8_t rate) override;
    void keyboard_repeat_reset() override;

  private:
    void open_audio();
    void open_audio_device();
    static void audio_callback(void* self, Uint8* stream, int len);
    void handle(const SDL_Event& event, Machine& machine);
    void window_event(const SDL_WindowEvent& event);
    void key_down(const SDL_KeyboardEvent& key, Machine& machine);
    void drain_events(Machine& machine);
    void pump(Machine& machine);
    void repeat_keys(Machine& machine);
    void pause(Machine& machine);
    void sleep_until(Machine& machine, uint64_t tick, bool frame);
    void show(const Machine& machine);
    InputContext input_context(const Machine& machine) const;

    std::string name_;
    WindowView view_;
    SDL_AudioDeviceID audio_ = 0;
    std::unique_ptr<SquareWave> wave_;
    bool paused_ = false;     // the window has lost the focus: the clock stands still
    bool cursor_on_ = false;  // in the lit half of the text cursor's blink
    int64_t last_look_ns_ = 0;
    uint8_t keyboard_held_ = 0;  // the held keys as the keyboard last showed them
    uint64_t next_pump_tick_ = 0;
    uint64_t next_clock_tick_ = 0;
    Pacer pacer_;

    // Bindings and game controllers, from the player's settings.
    bool held_keys_ = false;  // the program reads held keys: bindings apply
    Controls controls_;
    Pads pads_;
    std::unique_ptr<VirtualPad> virtual_pad_;
    int volume_ = 100;

    // Our own typematic repeat, when the program has set one.
    bool own_repeat_ = false;
    int64_t repeat_delay_ns_ = 0;
    int64_t repeat_period_ns_ = 0;
    SDL_Scancode repeat_key_ = SDL_SCANCODE_UNKNOWN;
    std::vector<uint8_t> repeat_bytes_;
    int64_t pressed_ns_ = 0;
    int64_t next_repeat_ns_ = 0;  // 0: to be worked out from the press
};

SdlWindow::~SdlWindow() {
    pads_.close_all();
    if (audio_) SDL_CloseAudioDevice(audio_);
    view_.close();
    SDL_Quit();
}

bool SdlWindow::open(std::string_view name, std::string_view title, const WindowSettings& settings,
                     WindowSettingsChanged changed, const Settings& player, bool held_keys,
                     std::string& error) {
    name_ = std::string(name);
    held_keys_ = held_keys;
    controls_ = Controls(player.bindings);
    volume_ = player.volume;
    virtual_pad_ = VirtualPad::from_environment();
    if (!init_video(error)) return false;
    // Without game controller support the keyboard still plays.
    if (held_keys_) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (!view_.open(title, settings, std::move(changed), error)) return false;
    SDL_StopTextInput();  // keys are translated here, not by an input method
    if (player.sound) open_audio();
    return true;
}

void SdlWindow::open_audio() {
    // Without an audio device the program simply runs silent.
    {
        const QuietStderr quiet;
        open_audio_device();
    }
    if (!audio_) std::cerr << "no sound device: playing without sound\n";
}

void SdlWindow::open_audio_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = AUDIO_SAMPLES;
    want.callback = &SdlWindow::audio_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The wave is made before the device starts calling back.
    wave_ = std::make_unique<SquareWave>(AUDIO_RATE);
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!audio_) {
        wave_.reset();
        return;
    }
    if (have.freq != AUDIO_RATE) wave_ = std::make_unique<SquareWave>(have.freq);
    wave_->set_volume(volume_ / 100.0);
    SDL_PauseAudioDevice(audio_, 0);
}

void SdlWindow::audio_callback(void* self, Uint8* stream, int len) {
    auto* window = static_cast<SdlWindow*>(self);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    window->wave_->render(std::span<int16_t>(samples, static_cast<size_t>(len) / sizeof(int16_t)));
}

void SdlWindow::speaker(bool on, uint16_t divisor) {
    if (!audio_) return;
    SDL_LockAudioDevice(audio_);
    wave_->set(on, divisor);
    SDL_UnlockAudioDevice(audio_);
}

void SdlWindow::keyboard_repeat(uint8_t delay, uint8_t rate) {
    own_repeat_ = true;
    repeat_delay_ns_ = static_cast<int64_t>(repeat_delay_ms(delay)) * 1'000'000;
    repeat_period_ns_ = static_cast<int64_t>(repeat_period_ms(rate) * 1e6);
    next_repeat_ns_ = 0;  // a key already held repeats at the new rate
}

void SdlWindow::keyboard_repeat_reset() {
    own_repeat_ = false;
}

void SdlWindow::key_down(const SDL_KeyboardEvent& key, Machine& machine) {
    const SDL_Keysym& sym = key.keysym;
    const bool alt = (sym.mod & KMOD_ALT) != 0;
    // F11 and Alt+Enter (full screen) and F12 (a screenshot) belong to the window, not
    // to the program.
    if (sym.scancode == SDL_SCANCODE_F11 ||
        (alt && (sym.scancode == SDL_SCANCODE_RETURN || sym.scancode == SDL_SCANCODE_KP_ENTER))) {
        if (!key.repeat) view_.toggle_full_screen();
        return;
    }
    if (sym.scancode == SDL_SCANCODE_F12) {
        if (!key.repeat) view_.screenshot(name_);
        return;
    }
    const InputContext context = input_context(machine);
    // A bound key holds a key for the game and types nothing, not even repeats.
    if (controls_.key_down(key_code_name(sym.scancode), context)) return;
    if (is_modifier(sym.scancode)) return;  // held keys are read as a state
    if (key.repeat && own_repeat_) return;  // we repeat at the program's rate instead
    const auto pc = window_pc_key(key_code_name(sym.scancode), sym.sym);
    if (!pc) return;
    KeyShifts shifts;
    shifts.shift = (sym.mod & KMOD_SHIFT) != 0;
    shifts.ctrl = (sym.mod & KMOD_CTRL) != 0;
    shifts.alt = alt;
    if (context == InputContext::Play) {
        // Mended: in play Ctrl and Alt are the game's held keys, so a player thrusting or
        // turning can still pause and quit: p and q come as themselves, not as Alt+P or
        // Ctrl+Q, which the game ignores.
        shifts.ctrl = false;
        shifts.alt = false;
    }
    shifts.caps_lock = (sym.mod & KMOD_CAPS) != 0;
    shifts.num_lock = (sym.mod & KMOD_NUM) != 0;
    const std::vector<uint8_t> bytes = bios_key_bytes(pc->scan, pc->grey, shifts);
    if (!key.repeat) repeat_key_ = SDL_SCANCODE_UNKNOWN;  // a new key ends the old one's repeat
    if (bytes.empty()) return;
    machine.type_keys(bytes);
    if (!key.repeat) {
        // Like the keyboard's typematic action: the last key pressed repeats while held.
        repeat_key_ = sym.scancode;
        repeat_bytes_ = bytes;
        pressed_ns_ = real_ns();
        next_repeat_ns_ = 0;
    }
}

void SdlWindow::handle(const SDL_Event& event, Machine& machine) {
    switch (event.type) {
        case SDL_QUIT:
            throw WindowClosed{};
        case SDL_KEYDOWN:
            // Nothing reaches the program while it is paused.
            if (!paused_) key_down(event.key, machine);
            break;
        case SDL_KEYUP:
            if (event.key.keysym.scancode == repeat_key_) repeat_key_ = SDL_SCANCODE_UNKNOWN;
            controls_.key_up(key_code_name(event.key.keysym.scancode));
            break;
        case SDL_MOUSEMOTION:
            view_.pointer_moved(real_ns());
            break;
        case SDL_WINDOWEVENT:
            window_event(event.window);
            break;
        default:
            // While paused a pad's buttons are followed but type nothing.
            pads_.handle(event, controls_, paused_ ? InputContext::Off : input_context(machine),
                         machine);
            break;
    }
}

void SdlWindow::window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            repeat_key_ = SDL_SCANCODE_UNKNOWN;
            controls_.release_keys();
            paused_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            paused_ = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            view_.resized();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            view_.show_pointer();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            view_.expose();
            break;
        default:
            break;
    }
}

void SdlWindow::repeat_keys(Machine& machine) {
    if (!own_repeat_ || repeat_key_ == SDL_SCANCODE_UNKNOWN) return;
    const int64_t now = real_ns();
    if (next_repeat_ns_ == 0) next_repeat_ns_ = pressed_ns_ + repeat_delay_ns_;
    // Repeats missed while the program was busy are typed now, as the keyboard would
    // have sent them; after a long stall (suspended, say) only one.
    if (now - next_repeat_ns_ > MAX_LAG_NS) next_repeat_ns_ = now;
    while (now >= next_repeat_ns_) {
        machine.type_keys(repeat_bytes_);
        next_repeat_ns_ += repeat_period_ns_;
    }
}

void SdlWindow::drain_events(Machine& machine) {
    if (virtual_pad_) virtual_pad_->play(machine.now());
    // One look at the window system, then what it queued (SDL_PollEvent would look again
    // for every event).
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        handle(event, machine);
    }
    repeat_keys(machine);
    // Only the keys whose state changed are passed on, so that keys held by a script
    // played in the window stay held. Losing the focus lets go of them all.
    const uint8_t held = held_from_keyboard() | controls_.held(input_context(machine));
    if (held != keyboard_held_) {
        const uint8_t changed = held ^ keyboard_held_;
        keyboard_held_ = held;
        machine.set_held(static_cast<uint8_t>((machine.held_mask() & ~changed) | (held & changed)));
    }
    if (paused_) pause(machine);
}

void SdlWindow::pump(Machine& machine) {
    // The program may poll thousands of times a second; the window needs a look far less
    // often, and what a key press is stamped with is the virtual time either way.
    if (machine.now() < next_pump_tick_) return;
    next_pump_tick_ = machine.now() + POLL_PUMP_TICKS;
    drain_events(machine);
}

void SdlWindow::pause(Machine& machine) {
    // The program stays inside this wait, so its clock stands still: nothing moves and
    // nothing is recorded until the window has the focus again.
    view_.show_pointer();
    if (audio_) SDL_PauseAudioDevice(audio_, 1);
    while (paused_) {
        take_close_signal();
        view_.show(machine, cursor_on_, true);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(REDRAW_INTERVAL_NS / 1'000'000))) {
            handle(event, machine);
        }
    }
    if (audio_) SDL_PauseAudioDevice(audio_, 0);
    view_.show(machine, cursor_on_, false);
    // Play goes on from the same tick, paced afresh from now.
    pacer_ = Pacer{};
    repeat_key_ = SDL_SCANCODE_UNKNOWN;
}

InputContext SdlWindow::input_context(const Machine& machine) const {
    if (!held_keys_) return InputContext::Off;
    // The game reads held keys in flight and on the screen between modules, the one
    // 40-column screen it shows; its other text screens are menus.
    const VideoMode mode = machine.mode();
    return mode == VideoMode::Graphics || mode == VideoMode::Text40 ? InputContext::Play
                                                                    : InputContext::Menus;
}

void SdlWindow::show(const Machine& machine) {
    cursor_on_ = real_ns() / (CURSOR_BLINK_MS * 1'000'000LL) % 2 == 0;
    view_.show(machine, cursor_on_, false);
}

void SdlWindow::frame_end(Machine& machine, uint64_t tick) {
    show(machine);
    sleep_until(machine, tick, true);
}

void SdlWindow::key_poll(Machine& machine, uint64_t tick) {
    pump(machine);
    if (tick < next_clock_tick_) return;
    next_clock_tick_ = tick + POLL_CLOCK_TICKS;
    sleep_until(machine, tick, false);
}

void SdlWindow::sleep_until(Machine& machine, uint64_t tick, bool frame) {
    const int64_t least = frame ? FRAME_SLACK_NS : POLL_LEAD_NS;
    for (;;) {
        const int64_t now = real_ns();
        // A program that waits for a key in a loop of polls never reaches a frame wait;
        // what it has printed still shows, looked at a few dozen times a second.
        if (now - last_look_ns_ >= REDRAW_INTERVAL_NS) {
            last_look_ns_ = now;
            show(machine);
            view_.rest_pointer(now);
        }
        const int64_t wait = pacer_.wait_ns(tick, now);
        if (wait < least) {
            pump(machine);
            return;
        }
        drain_events(machine);
        const int64_t chunk_ms = std::min<int64_t>(wait / 1'000'000, MAX_SLEEP_CHUNK_MS);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(chunk_ms))) {
            handle(event, machine);
            if (paused_) drain_events(machine);  // lets go of the held keys, then pauses
        }
    }
}

}  // namespace

std::unique_ptr<Frontend> open_window(std::string_view name, std::string_view title,
                                      const WindowSettings& settings, WindowSettingsChanged changed,
                                      const Settings& player, bool held_keys) {
    auto window = std::make_unique<SdlWindow>();
    std::string error;
    if (!window->open(name, title, settings, std::move(changed), player, held_keys, error)) {
        std::cerr << name << ": cannot open a window (" << error
                  << "); run with --headless to play without one\n";
        return nullptr;
    }
    return window;
}

}  // namespace platform
