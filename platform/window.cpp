// The window backend: one SDL window for the text screens and the graphics page, the
// keyboard as the BIOS would see it, the speaker as a square wave, and sleeping so that
// the virtual clock keeps pace with the real one. The only file that talks to SDL.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runner.h"
#include "platform/window_input.h"
#include "platform/window_keys.h"
#include "platform/window_pacing.h"
#include "platform/window_render.h"
#include "platform/window_speaker.h"

namespace platform {

namespace {

using namespace std::string_view_literals;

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

// The PC scan code of a key and whether it is one of the grey cursor keys. Keys that
// type a character are found by that character (SDL gives it for the user's layout), so
// "q" is "q" wherever it lies; the others by their place on the board.
struct PcKey {
    uint8_t scan = 0;
    bool grey = false;
};

std::optional<PcKey> pc_key(const SDL_Keysym& key) {
    // The unshifted characters of the US board by scan code.
    static constexpr std::string_view US_CHARS =
        "\0\0"
        "1234567890-=\0\0"
        "qwertyuiop[]\0\0"
        "asdfghjkl;'`\0\\"
        "zxcvbnm,./"sv;
    if (key.sym >= 0x21 && key.sym <= 0x7E) {
        const size_t at = US_CHARS.find(static_cast<char>(key.sym));
        if (at != std::string_view::npos && at >= 2) return PcKey{static_cast<uint8_t>(at), false};
    }
    switch (key.scancode) {
        case SDL_SCANCODE_ESCAPE:
            return PcKey{0x01};
        case SDL_SCANCODE_BACKSPACE:
            return PcKey{0x0E};
        case SDL_SCANCODE_TAB:
            return PcKey{0x0F};
        case SDL_SCANCODE_RETURN:
            return PcKey{0x1C};
        case SDL_SCANCODE_SPACE:
            return PcKey{0x39};
        case SDL_SCANCODE_NONUSBACKSLASH:
            return PcKey{0x56};
        case SDL_SCANCODE_KP_MULTIPLY:
            return PcKey{0x37};
        case SDL_SCANCODE_KP_MINUS:
            return PcKey{0x4A};
        case SDL_SCANCODE_KP_PLUS:
            return PcKey{0x4E};
        case SDL_SCANCODE_KP_7:
            return PcKey{0x47};
        case SDL_SCANCODE_KP_8:
            return PcKey{0x48};
        case SDL_SCANCODE_KP_9:
            return PcKey{0x49};
        case SDL_SCANCODE_KP_4:
            return PcKey{0x4B};
        case SDL_SCANCODE_KP_5:
            return PcKey{0x4C};
        case SDL_SCANCODE_KP_6:
            return PcKey{0x4D};
        case SDL_SCANCODE_KP_1:
            return PcKey{0x4F};
        case SDL_SCANCODE_KP_2:
            return PcKey{0x50};
        case SDL_SCANCODE_KP_3:
            return PcKey{0x51};
        case SDL_SCANCODE_KP_0:
            return PcKey{0x52};
        case SDL_SCANCODE_KP_PERIOD:
            return PcKey{0x53};
        case SDL_SCANCODE_KP_ENTER:
            return PcKey{0x1C, true};
        case SDL_SCANCODE_KP_DIVIDE:
            return PcKey{0x35, true};
        case SDL_SCANCODE_HOME:
            return PcKey{0x47, true};
        case SDL_SCANCODE_UP:
            return PcKey{0x48, true};
        case SDL_SCANCODE_PAGEUP:
            return PcKey{0x49, true};
        case SDL_SCANCODE_LEFT:
            return PcKey{0x4B, true};
        case SDL_SCANCODE_RIGHT:
            return PcKey{0x4D, true};
        case SDL_SCANCODE_END:
            return PcKey{0x4F, true};
        case SDL_SCANCODE_DOWN:
            return PcKey{0x50, true};
        case SDL_SCANCODE_PAGEDOWN:
            return PcKey{0x51, true};
        case SDL_SCANCODE_INSERT:
            return PcKey{0x52, true};
        case SDL_SCANCODE_DELETE:
            return PcKey{0x53, true};
        default:
            break;
    }
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F10) {
        return PcKey{static_cast<uint8_t>(0x3B + (key.scancode - SDL_SCANCODE_F1))};
    }
    // Letters, digits and punctuation of layouts whose keys give other characters: by
    // their place on the board.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        static constexpr std::string_view LETTERS = "abcdefghijklmnopqrstuvwxyz";
        const char c = LETTERS[key.scancode - SDL_SCANCODE_A];
        return PcKey{static_cast<uint8_t>(US_CHARS.find(c))};
    }
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_0) {
        return PcKey{static_cast<uint8_t>(0x02 + (key.scancode - SDL_SCANCODE_1))};
    }
    return std::nullopt;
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

int choose_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    // Leave room for the window's frame and title bar.
    const int by_width = (usable.w - 16) / SCREEN_WIDTH;
    const int by_height = (usable.h - 48) / SCREEN_HEIGHT;
    return std::max(1, std::min(by_width, by_height));
}

class SdlWindow final : public Frontend {
  public:
    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow() override;

    bool open(std::string_view title, bool held_keys, std::string& error);

    void pump(Machine& machine) override;
    void present(const Machine& machine) override;
    void sleep_until(Machine& machine, uint64_t tick) override;
    void speaker(bool on, uint16_t divisor) override;
    void keyboard_repeat(uint8_t delay, uint8_t rate) override;
    void keyboard_repeat_reset() override;

  private:
    void open_audio();
    void open_audio_device();
    static void audio_callback(void* self, Uint8* stream, int len);
    void handle(const SDL_Event& event, Machine& machine);
    void key_down(const SDL_KeyboardEvent& key, Machine& machine);
    void drain_events(Machine& machine);
    void repeat_keys(Machine& machine);
    void toggle_full_screen();
    void show(const Machine& machine);  // draws the screen if it changed
    void draw(const Machine& machine);
    SDL_Rect picture_rect() const;
    InputContext input_context(const Machine& machine) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    std::unique_ptr<SquareWave> wave_;
    std::vector<uint32_t> pixels_ = std::vector<uint32_t>(SCREEN_PIXELS);
    std::vector<uint8_t> shown_;  // what the window shows now
    std::vector<uint8_t> scratch_;
    bool exposed_ = true;     // the window needs drawing whatever the screen holds
    bool cursor_on_ = false;  // in the lit half of the text cursor's blink
    int64_t last_look_ns_ = 0;
    bool frame_wait_ = false;    // the next sleep ends a frame
    uint8_t keyboard_held_ = 0;  // the held keys as the keyboard last showed them
    uint64_t next_pump_tick_ = 0;
    uint64_t next_clock_tick_ = 0;
    Pacer pacer_;

    // Bindings and game controllers, from the player's settings.
    PlayerSettings player_;
    bool held_keys_ = false;  // the program reads held keys: bindings apply
    Controls controls_;
    Pads pads_;
    std::unique_ptr<VirtualPad> virtual_pad_;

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
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool SdlWindow::open(std::string_view title, bool held_keys, std::string& error) {
    held_keys_ = held_keys;
    virtual_pad_ = VirtualPad::from_environment();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    player_ = read_player_settings();
    controls_ = Controls(player_.settings.bindings);
    // Without game controller support the keyboard still plays.
    if (held_keys_) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    const int scale = choose_scale();
    const std::string name(title);
    const Uint32 full = player_.settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window_ =
        SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, SDL_WINDOW_RESIZABLE | full);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!texture_) {
        error = SDL_GetError();
        return false;
    }
    if (full) SDL_ShowCursor(SDL_DISABLE);
    SDL_StopTextInput();  // keys are translated here, not by an input method
    if (player_.settings.sound) open_audio();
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
    wave_->set_volume(player_.settings.volume / 100.0);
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

void SdlWindow::toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    exposed_ = true;
    player_.save("fullscreen", setting_text(!full));
}

void SdlWindow::key_down(const SDL_KeyboardEvent& key, Machine& machine) {
    const SDL_Keysym& sym = key.keysym;
    const bool alt = (sym.mod & KMOD_ALT) != 0;
    // F11 and Alt+Enter belong to the window, not to the program.
    if (sym.scancode == SDL_SCANCODE_F11 ||
        (alt && (sym.scancode == SDL_SCANCODE_RETURN || sym.scancode == SDL_SCANCODE_KP_ENTER))) {
        if (!key.repeat) toggle_full_screen();
        return;
    }
    const InputContext context = input_context(machine);
    // A bound key holds a key for the game and types nothing, not even repeats.
    if (controls_.key_down(key_code_name(sym.scancode), context)) return;
    if (is_modifier(sym.scancode)) return;  // held keys are read as a state
    if (key.repeat && own_repeat_) return;  // we repeat at the program's rate instead
    const auto pc = pc_key(sym);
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
            key_down(event.key, machine);
            break;
        case SDL_KEYUP:
            if (event.key.keysym.scancode == repeat_key_) repeat_key_ = SDL_SCANCODE_UNKNOWN;
            controls_.key_up(key_code_name(event.key.keysym.scancode));
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                repeat_key_ = SDL_SCANCODE_UNKNOWN;
                controls_.release_keys();
            }
            exposed_ = true;
            break;
        default:
            pads_.handle(event, controls_, input_context(machine), machine);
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
    // played in the window stay held.
    const uint8_t held = held_from_keyboard() | controls_.held(input_context(machine));
    if (held != keyboard_held_) {
        const uint8_t changed = held ^ keyboard_held_;
        keyboard_held_ = held;
        machine.set_held(static_cast<uint8_t>((machine.held_mask() & ~changed) | (held & changed)));
    }
}

void SdlWindow::pump(Machine& machine) {
    // The program may poll thousands of times a second; the window needs a look far less
    // often, and what a key press is stamped with is the virtual time either way.
    if (machine.now() < next_pump_tick_) return;
    next_pump_tick_ = machine.now() + POLL_PUMP_TICKS;
    drain_events(machine);
}

InputContext SdlWindow::input_context(const Machine& machine) const {
    if (!held_keys_) return InputContext::Off;
    // The game reads held keys in flight and on the screen between modules, the one
    // 40-column screen it shows; its other text screens are menus.
    const VideoMode mode = machine.mode();
    return mode == VideoMode::Graphics || mode == VideoMode::Text40 ? InputContext::Play
                                                                    : InputContext::Menus;
}

SDL_Rect SdlWindow::picture_rect() const {
    int width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // Whole-number scaling, so that every screen pixel is the same square of dots; only a
    // window made smaller than the screen shrinks the picture to fit.
    const int scale = std::min(width / SCREEN_WIDTH, height / SCREEN_HEIGHT);
    int w = SCREEN_WIDTH * scale, h = SCREEN_HEIGHT * scale;
    if (scale == 0) {
        const double fit = std::min(static_cast<double>(width) / SCREEN_WIDTH,
                                    static_cast<double>(height) / SCREEN_HEIGHT);
        w = static_cast<int>(SCREEN_WIDTH * fit);
        h = static_cast<int>(SCREEN_HEIGHT * fit);
    }
    return SDL_Rect{(width - w) / 2, (height - h) / 2, w, h};
}

void SdlWindow::draw(const Machine& machine) {
    render_screen(machine, std::span<uint32_t, SCREEN_PIXELS>(pixels_.data(), SCREEN_PIXELS),
                  cursor_on_);
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), SCREEN_WIDTH * sizeof(uint32_t));
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect target = picture_rect();
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    exposed_ = false;
}

void SdlWindow::show(const Machine& machine) {
    cursor_on_ = real_ns() / (CURSOR_BLINK_MS * 1'000'000LL) % 2 == 0;
    screen_signature(machine, cursor_on_, scratch_);
    if (!exposed_ && scratch_ == shown_) return;
    shown_.swap(scratch_);
    draw(machine);
}

void SdlWindow::present(const Machine& machine) {
    show(machine);
    frame_wait_ = true;  // the machine presents just before it waits for a frame's end
}

void SdlWindow::sleep_until(Machine& machine, uint64_t tick) {
    const bool frame = frame_wait_;
    frame_wait_ = false;
    if (!frame) {
        if (tick < next_clock_tick_) return;
        next_clock_tick_ = tick + POLL_CLOCK_TICKS;
    }
    const int64_t least = frame ? FRAME_SLACK_NS : POLL_LEAD_NS;
    for (;;) {
        const int64_t now = real_ns();
        // A program that waits for a key in a loop of polls never reaches a frame wait;
        // what it has printed still shows, looked at a few dozen times a second.
        if (now - last_look_ns_ >= REDRAW_INTERVAL_NS) {
            last_look_ns_ = now;
            show(machine);
        }
        const int64_t wait = pacer_.wait_ns(tick, now);
        if (wait < least) {
            pump(machine);
            return;
        }
        drain_events(machine);
        const int64_t chunk_ms = std::min<int64_t>(wait / 1'000'000, MAX_SLEEP_CHUNK_MS);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(chunk_ms))) handle(event, machine);
    }
}

}  // namespace

std::unique_ptr<Frontend> open_window(std::string_view title, bool held_keys) {
    auto window = std::make_unique<SdlWindow>();
    std::string error;
    if (!window->open(title, held_keys, error)) {
        std::cerr << title << ": cannot open a window (" << error
                  << "); run with --headless to play without one\n";
        return nullptr;
    }
    return window;
}

}  // namespace platform
