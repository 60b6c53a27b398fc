// The window backend: one SDL window for the text screens and the graphics page, the
// keyboard as the BIOS would see it, the speaker as a square wave, and sleeping so that
// the virtual clock keeps pace with the real one. SDL is spoken only in this folder:
// view.cpp has the window's surface, input.cpp its keys and controllers.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/paced_frontend.h"
#include "platform/frontend/runner.h"
#include "platform/frontend/square_wave.h"
#include "platform/pc/bios_keys.h"
#include "platform/sdl/input.h"
#include "platform/sdl/view.h"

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

int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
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

class SdlWindow final : public PacedFrontend {
  public:
    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow() override;

    bool open(std::string_view name, std::string_view title, const WindowSettings& settings,
              WindowSettingsChanged changed, const Settings& player, bool held_keys,
              std::string& error);

    void speaker(bool on, uint16_t divisor) override;

  private:
    int64_t real_ns() const override { return steady_ns(); }
    void draw(const Machine& machine, bool cursor_on) override;
    void redrawn(int64_t now_ns) override { view_.rest_pointer(now_ns); }
    void take_events(Machine& machine) override;
    void toggle_full_screen() override { view_.toggle_full_screen(); }
    void screenshot() override { view_.screenshot(name_); }
    void events_taken(Machine& machine) override;
    void rest(Machine& machine, int64_t ms) override;

    void open_audio();
    void open_audio_device();
    static void audio_callback(void* self, Uint8* stream, int len);
    void handle(const SDL_Event& event);
    void window_event(const SDL_WindowEvent& event);
    void key_down(const SDL_KeyboardEvent& key);
    void pause(Machine& machine);

    std::string name_;
    WindowView view_;
    SDL_AudioDeviceID audio_ = 0;
    std::unique_ptr<SquareWave> wave_;

    // Game controllers, from the player's settings.
    Pads pads_;
    std::unique_ptr<VirtualPad> virtual_pad_;
    int volume_ = DEFAULT_VOLUME;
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
    use_controls(held_keys, player.bindings);
    volume_ = player.volume;
    virtual_pad_ = VirtualPad::from_environment();
    if (!init_video(error)) return false;
    // Without game controller support the keyboard still plays.
    if (held_keys) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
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

void SdlWindow::key_down(const SDL_KeyboardEvent& key) {
    const SDL_Keysym& sym = key.keysym;
    KeyPress press;
    press.code = key_code_name(sym.scancode);
    press.repeat = key.repeat != 0;
    press.shifts.shift = (sym.mod & KMOD_SHIFT) != 0;
    press.shifts.ctrl = (sym.mod & KMOD_CTRL) != 0;
    press.shifts.alt = (sym.mod & KMOD_ALT) != 0;
    press.shifts.caps_lock = (sym.mod & KMOD_CAPS) != 0;
    press.shifts.num_lock = (sym.mod & KMOD_NUM) != 0;
    press.bytes = [code = press.code, symbol = sym.sym](const KeyShifts& shifts) {
        const auto pc = window_pc_key(code, symbol);
        return pc ? bios_key_bytes(pc->scan, pc->grey, shifts) : std::vector<uint8_t>{};
    };
    key_pressed(press);
}

void SdlWindow::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            throw WindowClosed{};
        case SDL_KEYDOWN:
            key_down(event.key);
            break;
        case SDL_KEYUP:
            key_released(key_code_name(event.key.keysym.scancode));
            break;
        case SDL_MOUSEMOTION:
            view_.pointer_moved(real_ns());
            break;
        case SDL_WINDOWEVENT:
            window_event(event.window);
            break;
        default:
            if (const auto change = pads_.handle(event)) pad_changed(*change);
            break;
    }
}

void SdlWindow::window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focus_lost();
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

void SdlWindow::take_events(Machine& machine) {
    if (virtual_pad_) virtual_pad_->play(machine.now());
    // One look at the window system, then what it queued (SDL_PollEvent would look again
    // for every event).
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        handle(event);
    }
}

void SdlWindow::events_taken(Machine& machine) {
    if (paused_) pause(machine);
}

void SdlWindow::pause(Machine& machine) {
    // The program stays inside this wait, so its clock stands still: nothing moves and
    // nothing is recorded until the window has the focus again.
    view_.show_pointer();
    if (audio_) SDL_PauseAudioDevice(audio_, 1);
    while (paused_) {
        take_close_signal();
        view_.show(machine, cursor_on(), true);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(REDRAW_INTERVAL_NS / 1'000'000))) {
            handle(event);
        }
    }
    if (audio_) SDL_PauseAudioDevice(audio_, 0);
    view_.show(machine, cursor_on(), false);
    // Play goes on from the same tick, paced afresh from now.
    restart_pacing();
}

void SdlWindow::draw(const Machine& machine, bool cursor_on) {
    view_.show(machine, cursor_on, false);
}

void SdlWindow::rest(Machine& machine, int64_t ms) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(ms))) {
        handle(event);
        if (paused_) drain_events(machine);  // lets go of the held keys, then pauses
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
