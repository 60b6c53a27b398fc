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
#include "platform/frontend/paced_frontend.h"
#include "platform/frontend/painter.h"
#include "platform/frontend/runner.h"

namespace platform {

namespace {

// The page's hooks (web/pre.js). The picture goes to the canvas a band of rows at a time.
EM_JS(void, page_show, (const uint8_t* rgba, int width, int height, int top, int rows), {
    Module.orbShow(HEAPU8.subarray(rgba + top * width * 4, rgba + (top + rows) * width * 4), width,
                   height, top, rows);
});
EM_JS(void, page_speaker, (int on, double frequency), { Module.orbSpeaker(on != 0, frequency); });

constexpr const char* CANVAS = "#screen";

// The canvas's pixels hold their bytes in the order red, green, blue, alpha.
uint32_t canvas_colour(uint32_t rgb) {
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

class BrowserScreen final : public PacedFrontend {
  public:
    BrowserScreen(const Settings& player, bool held_keys);
    BrowserScreen(const BrowserScreen&) = delete;
    BrowserScreen& operator=(const BrowserScreen&) = delete;
    ~BrowserScreen() override;

    void speaker(bool on, uint16_t divisor) override;

  private:
    int64_t real_ns() const override { return static_cast<int64_t>(emscripten_get_now() * 1e6); }
    void draw(const Machine& machine, bool cursor_on) override;
    // The key events come between the program's looks, while it sleeps.
    void take_events(Machine&) override {}
    void toggle_full_screen() override;
    void rest(Machine& machine, int64_t ms) override;

    static EM_BOOL on_key_down(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL on_key_up(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL on_blur(int type, const EmscriptenFocusEvent* event, void* self);

    Painter painter_{surface_colours(canvas_colour)};
    std::vector<uint32_t> pixels_ = std::vector<uint32_t>(SCREEN_PIXELS);
    bool whole_ = true;  // the canvas holds nothing yet
};

BrowserScreen::BrowserScreen(const Settings& player, bool held_keys) {
    use_controls(held_keys, player.bindings);
    emscripten_set_keydown_callback(CANVAS, this, EM_TRUE, &BrowserScreen::on_key_down);
    emscripten_set_keyup_callback(CANVAS, this, EM_TRUE, &BrowserScreen::on_key_up);
    emscripten_set_blur_callback(CANVAS, this, EM_TRUE, &BrowserScreen::on_blur);
}

BrowserScreen::~BrowserScreen() {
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
    KeyPress press;
    press.code = event->code;
    press.repeat = event->repeat;
    press.shifts.shift = event->shiftKey;
    press.shifts.ctrl = event->ctrlKey;
    press.shifts.alt = event->altKey;
    press.bytes = [event](const KeyShifts& shifts) {
        return browser_key_bytes({event->key, event->code, shifts.shift, shifts.ctrl, shifts.alt});
    };
    static_cast<BrowserScreen*>(self)->key_pressed(press);
    return EM_TRUE;
}

EM_BOOL BrowserScreen::on_key_up(int, const EmscriptenKeyboardEvent* event, void* self) {
    static_cast<BrowserScreen*>(self)->key_released(event->code);
    return EM_TRUE;
}

EM_BOOL BrowserScreen::on_blur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<BrowserScreen*>(self)->focus_lost();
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

void BrowserScreen::speaker(bool on, uint16_t divisor) {
    page_speaker(on, static_cast<double>(TIMER_HZ) / (divisor == 0 ? 65536 : divisor));
}

void BrowserScreen::draw(const Machine& machine, bool cursor_on) {
    const Pixels pixels{pixels_.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH};
    const std::vector<PaintedRect> painted =
        painter_.paint(machine, cursor_on, fit_layout(SCREEN_WIDTH, SCREEN_HEIGHT), pixels, whole_);
    whole_ = false;
    // Only the rows that changed go to the canvas.
    for (const PaintedRect& rows : painted) {
        page_show(reinterpret_cast<const uint8_t*>(pixels_.data()), SCREEN_WIDTH, SCREEN_HEIGHT,
                  rows.y, rows.h);
    }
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
