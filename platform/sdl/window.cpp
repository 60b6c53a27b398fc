// The window backend: one SDL window for the text screens and the graphics page, the
// keyboard as the BIOS would see it, the speaker as a square wave, and sleeping so that
// the virtual clock keeps pace with the real one. SDL is spoken only in this folder:
// view.cpp has the window's surface, input.cpp its keys and controllers.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
constexpr int AUDIO_SAMPLES = 512;                // about 11 ms a buffer
constexpr int64_t AUDIO_REST_NS = 3'000'000'000;  // a silent device is closed after this
constexpr int64_t FULL_LOOK_NS = 250'000'000;     // SDL's whole look at least this often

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

  private:
    int64_t real_ns() const override { return steady_ns(); }
    void draw(const Machine& machine, bool cursor_on, const Overlay& overlay) override;
    void sound(bool on, uint16_t divisor) override;
    bool heard() const override { return audio_found_ && volume_ > 0; }
    void holding(bool still) override;
    void redrawn(int64_t now_ns) override { view_.rest_pointer(now_ns); }
    void take_events(Machine& machine) override;
    void toggle_full_screen() override { view_.toggle_full_screen(); }
    void screenshot() override { view_.screenshot(name_); }
    void rest(Machine& machine, int64_t ns) override;

    void open_audio();
    void open_audio_device();
    static void audio_callback(void* self, Uint8* stream, int len);
    void handle(const SDL_Event& event);
    void window_event(const SDL_WindowEvent& event);
    void key_down(const SDL_KeyboardEvent& key);

    std::string name_;
    WindowView view_;
    SDL_AudioDeviceID audio_ = 0;
    // The sound device was there at the start. It is closed while the speaker is long
    // silent (its thread would wake a hundred times a second for nothing) and opened
    // again for the next sound.
    bool audio_found_ = false;
    bool speaker_on_ = false;
    int64_t silent_since_ns_ = 0;
    std::unique_ptr<SquareWave> wave_;
    int wave_rate_ = 0;

    // Game controllers, from the player's settings.
    Pads pads_;
    std::unique_ptr<VirtualPad> virtual_pad_;
    int volume_ = DEFAULT_VOLUME;
    int64_t full_look_ns_ = 0;  // when SDL last looked at everything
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
    if (settings.first_run) show_help_note();
    return true;
}

void SdlWindow::open_audio() {
    // Without an audio device the program simply runs silent.
    {
        const QuietStderr quiet;
        open_audio_device();
    }
    audio_found_ = audio_ != 0;
    silent_since_ns_ = real_ns();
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
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!audio_) return;
    // A device opens paused: the wave is made before it starts calling back.
    if (!wave_ || have.freq != wave_rate_) {
        wave_ = std::make_unique<SquareWave>(have.freq);
        wave_rate_ = have.freq;
    }
    wave_->set_volume(volume_ / 100.0);
    SDL_PauseAudioDevice(audio_, 0);
}

void SdlWindow::audio_callback(void* self, Uint8* stream, int len) {
    auto* window = static_cast<SdlWindow*>(self);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    window->wave_->render(std::span<int16_t>(samples, static_cast<size_t>(len) / sizeof(int16_t)));
}

void SdlWindow::sound(bool on, uint16_t divisor) {
    if (!audio_found_) return;
    speaker_on_ = on;
    if (!on) silent_since_ns_ = real_ns();
    if (!audio_) {
        if (!on) return;
        open_audio_device();
        if (!audio_) return;
    }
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
    if (audio_ && !speaker_on_ && real_ns() - silent_since_ns_ >= AUDIO_REST_NS) {
        SDL_CloseAudioDevice(audio_);
        audio_ = 0;
    }
    // One look at the window system, then what it queued (SDL_PollEvent would look again
    // for every event). SDL's look asks the X connection several times over; where it has
    // nothing new (one question) and no controller is open, a look now and then is enough
    // for what comes otherwise (a controller plugged in).
    const int64_t now = real_ns();
    if (virtual_pad_ || pads_.any_open() || now - full_look_ns_ >= FULL_LOOK_NS ||
        view_.events_may_wait()) {
        SDL_PumpEvents();
        full_look_ns_ = now;
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        handle(event);
    }
}

void SdlWindow::holding(bool still) {
    // The speaker falls silent while the clock stands still, and the pointer shows.
    if (still) view_.show_pointer();
    if (audio_) SDL_PauseAudioDevice(audio_, still ? 1 : 0);
}

void SdlWindow::draw(const Machine& machine, bool cursor_on, const Overlay& overlay) {
    view_.show(machine, cursor_on, overlay);
}

void SdlWindow::rest(Machine& machine, int64_t ns) {
    // SDL waits on the window system's connection, so a key or a window event ends the
    // sleep at once; nothing wakes it otherwise.
    const int ms = static_cast<int>(std::clamp<int64_t>(ns / 1'000'000, 1, INT32_MAX));
    // Without a controller to follow, the wait is on the X connection alone; the next
    // look takes what woke it.
    if (!virtual_pad_ && !pads_.any_open() && view_.wait_for_events(ms)) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms)) handle(event);
    (void)machine;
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
