// The browser backend: the screen drawn into the page's canvas, the keyboard from the
// canvas's key events, the speaker through Web Audio, and the virtual clock paced against
// the browser's own. The program's waits hand control back to the browser (Asyncify's
// emscripten_sleep), so the page stays alive while the program runs as it always does.
// The only file that talks to the browser; the page's script (web/) gives the hooks
// called here.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser/keys.h"
#include "platform/browser/page_controls.h"
#include "platform/frontend/controls.h"
#include "platform/frontend/paced_frontend.h"
#include "platform/frontend/picture.h"
#include "platform/frontend/runner.h"

namespace platform {

namespace {

// The page's hooks (web/pre.js).
EM_JS(void, page_show, (const uint8_t* rgba, int width, int height),
      { Module.orbShow(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
EM_JS(void, page_speaker, (int on, double frequency), { Module.orbSpeaker(on != 0, frequency); });

constexpr const char* CANVAS = "#screen";

// What the picture is made of, to tell cheaply whether it has changed since it was drawn.
void screen_signature(const Machine& machine, bool cursor_on, std::vector<uint8_t>& out) {
    out.clear();
    out.push_back(static_cast<uint8_t>(machine.mode()));
    if (machine.mode() == VideoMode::Graphics) {
        const auto page = machine.vga().page();
        out.insert(out.end(), page.begin(), page.end());
        return;
    }
    const TextScreen& text = machine.text();
    out.push_back(static_cast<uint8_t>(text.columns()));
    out.push_back(cursor_on);
    out.push_back(static_cast<uint8_t>(text.cursor_row()));
    out.push_back(static_cast<uint8_t>(text.cursor_col()));
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int col = 0; col < text.columns(); ++col) {
            const Cell cell = text.cell(row, col);
            out.push_back(cell.ch);
            out.push_back(cell.attr);
        }
    }
}

class BrowserScreen final : public PacedFrontend, PageControls {
  public:
    BrowserScreen(const Settings& player, bool held_keys);
    BrowserScreen(const BrowserScreen&) = delete;
    BrowserScreen& operator=(const BrowserScreen&) = delete;
    ~BrowserScreen() override;

    void speaker(bool on, uint16_t divisor) override;

  private:
    void control_action(Action action, bool down) override;
    void control_key(std::string_view code, std::string_view key, bool down) override;
    int64_t real_ns() const override { return static_cast<int64_t>(emscripten_get_now() * 1e6); }
    void draw(const Machine& machine, bool cursor_on) override;
    void take_events(Machine& machine) override;
    uint8_t keyboard_held() const override { return keyboard_held_; }
    void rest(Machine& machine, int64_t ms) override;

    static EM_BOOL on_key_down(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL on_key_up(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL on_blur(int type, const EmscriptenFocusEvent* event, void* self);
    void key_down(const EmscriptenKeyboardEvent& event);
    void key_up(const EmscriptenKeyboardEvent& event);
    void toggle_full_screen();

    VideoMode mode_ = VideoMode::Text80;  // the screen as the program last showed it

    std::vector<uint32_t> pixels_ = std::vector<uint32_t>(SCREEN_PIXELS);
    std::vector<uint8_t> rgba_ = std::vector<uint8_t>(SCREEN_PIXELS * 4);
    std::vector<uint8_t> shown_;
    std::vector<uint8_t> scratch_;

    // What the key events brought since the program last looked.
    std::vector<uint8_t> typed_;
    uint8_t keyboard_held_ = 0;  // the held keys as the keyboard shows them now
};

BrowserScreen::BrowserScreen(const Settings& player, bool held_keys) {
    held_keys_ = held_keys;
    controls_ = Controls(player.bindings);
    emscripten_set_keydown_callback(CANVAS, this, EM_TRUE, &BrowserScreen::on_key_down);
    emscripten_set_keyup_callback(CANVAS, this, EM_TRUE, &BrowserScreen::on_key_up);
    emscripten_set_blur_callback(CANVAS, this, EM_TRUE, &BrowserScreen::on_blur);
    take_page_controls(this);
}

BrowserScreen::~BrowserScreen() {
    take_page_controls(nullptr);
    emscripten_set_keydown_callback(CANVAS, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(CANVAS, nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(CANVAS, nullptr, EM_TRUE, nullptr);
    // The program may have been woken last by the browser's storage (a saved file is
    // written through to IndexedDB when it is synced); one more turn of the page's own
    // event loop lets the program's end be handled there, as the page expects.
    emscripten_sleep(0);
}

// Every key that reaches the canvas is the program's: returning true keeps the browser's
// own use of it (scrolling, find, reload...) from happening while the game has focus.
EM_BOOL BrowserScreen::on_key_down(int, const EmscriptenKeyboardEvent* event, void* self) {
    static_cast<BrowserScreen*>(self)->key_down(*event);
    return EM_TRUE;
}

EM_BOOL BrowserScreen::on_key_up(int, const EmscriptenKeyboardEvent* event, void* self) {
    static_cast<BrowserScreen*>(self)->key_up(*event);
    return EM_TRUE;
}

EM_BOOL BrowserScreen::on_blur(int, const EmscriptenFocusEvent*, void* self) {
    // Keys let go while the page had no focus never send their key-up.
    auto* screen = static_cast<BrowserScreen*>(self);
    screen->keyboard_held_ = 0;
    screen->controls_.release_keys();
    screen->repeat_.stop();
    return EM_FALSE;
}

void BrowserScreen::toggle_full_screen() {
    EmscriptenFullscreenChangeEvent status{};
    emscripten_get_fullscreen_status(&status);
    if (status.isFullscreen) {
        emscripten_exit_fullscreen();
        return;
    }
    EmscriptenFullscreenStrategy strategy{};
    strategy.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_ASPECT;
    strategy.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_NONE;
    strategy.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_NEAREST;
    emscripten_request_fullscreen_strategy(CANVAS, EM_TRUE, &strategy);
}

void BrowserScreen::key_down(const EmscriptenKeyboardEvent& event) {
    const std::string_view code = event.code;
    // F11 and Alt+Enter belong to the page, as they belong to the window.
    if (code == "F11" || (event.altKey && (code == "Enter" || code == "NumpadEnter"))) {
        if (!event.repeat) toggle_full_screen();
        return;
    }
    if (const uint8_t held = held_key_of_code(code)) {
        keyboard_held_ |= held;
        return;
    }
    // A bound key holds a key for the game and types nothing, not even repeats.
    const InputContext context = input_context(mode_);
    if (controls_.key_down(code, context)) return;
    if (event.repeat && repeat_.own()) return;  // we repeat at the program's rate instead
    BrowserKeyEvent key;
    key.key = event.key;
    key.code = code;
    key.shift = event.shiftKey;
    // Mended: in play Ctrl and Alt are the game's held keys, so p and q still pause and
    // quit while the player thrusts or turns, as in the window.
    key.ctrl = event.ctrlKey && context != InputContext::Play;
    key.alt = event.altKey && context != InputContext::Play;
    const std::vector<uint8_t> bytes = browser_key_bytes(key);
    typed_.insert(typed_.end(), bytes.begin(), bytes.end());
    // Like the keyboard's typematic action: the last key pressed repeats while held, and a
    // new key ends the old one's repeat.
    if (!event.repeat) repeat_.pressed(code, bytes, real_ns());
}

void BrowserScreen::key_up(const EmscriptenKeyboardEvent& event) {
    const std::string_view code = event.code;
    keyboard_held_ &= static_cast<uint8_t>(~held_key_of_code(code));
    controls_.key_up(code);
    repeat_.released(code);
}

// The page's touch buttons: an action goes through the controls as a pad button's does, a
// key as the keyboard's.
void BrowserScreen::control_action(Action action, bool down) {
    if (!down) {
        controls_.action_up(action);
        return;
    }
    const std::vector<uint8_t> bytes = controls_.action_down(action, input_context(mode_));
    typed_.insert(typed_.end(), bytes.begin(), bytes.end());
}

void BrowserScreen::control_key(std::string_view code, std::string_view key, bool down) {
    if (!down) {
        controls_.key_up(code);
        repeat_.released(code);
        return;
    }
    if (controls_.key_down(code, input_context(mode_))) return;
    BrowserKeyEvent event;
    event.key = key;
    event.code = code;
    const std::vector<uint8_t> bytes = browser_key_bytes(event);
    typed_.insert(typed_.end(), bytes.begin(), bytes.end());
    if (!code.empty()) repeat_.pressed(code, bytes, real_ns());
}

void BrowserScreen::speaker(bool on, uint16_t divisor) {
    page_speaker(on, static_cast<double>(TIMER_HZ) / (divisor == 0 ? 65536 : divisor));
}

void BrowserScreen::take_events(Machine& machine) {
    mode_ = machine.mode();
    if (!typed_.empty()) {
        machine.type_keys(typed_);
        typed_.clear();
    }
}

void BrowserScreen::draw(const Machine& machine, bool cursor_on) {
    mode_ = machine.mode();
    show_page_controls(input_context(mode_), mode_);
    screen_signature(machine, cursor_on, scratch_);
    if (scratch_ == shown_) return;
    shown_.swap(scratch_);
    render_screen(machine, std::span<uint32_t, SCREEN_PIXELS>(pixels_.data(), SCREEN_PIXELS),
                  cursor_on);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const uint32_t rgb = pixels_[i];
        rgba_[i * 4 + 0] = static_cast<uint8_t>(rgb >> 16);
        rgba_[i * 4 + 1] = static_cast<uint8_t>(rgb >> 8);
        rgba_[i * 4 + 2] = static_cast<uint8_t>(rgb);
        rgba_[i * 4 + 3] = 0xFF;
    }
    page_show(rgba_.data(), SCREEN_WIDTH, SCREEN_HEIGHT);
}

void BrowserScreen::rest(Machine&, int64_t ms) {
    // The browser runs its events and draws the page while the program sleeps.
    emscripten_sleep(static_cast<unsigned>(std::max<int64_t>(ms, 1)));
}

}  // namespace

// The page is the window: its size, full screen and title are the page's; the player's
// bindings are the window's.
std::unique_ptr<Frontend> open_window(std::string_view, std::string_view, const WindowSettings&,
                                      WindowSettingsChanged, const Settings& player,
                                      bool held_keys) {
    return std::make_unique<BrowserScreen>(player, held_keys);
}

}  // namespace platform
