// The browser backend: the screen drawn into the page's canvas, the keyboard from the
// canvas's key events, the speaker through Web Audio, saves kept in the browser's storage,
// and the virtual clock paced against the browser's own. The program's waits hand control
// back to the browser (Asyncify), so the page stays alive while the program runs as it
// always does. The only file that talks to the browser; the page's script (web/) gives
// the hooks called here.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/browser/keys.h"
#include "platform/browser/page_controls.h"
#include "platform/browser/page_gamepads.h"
#include "platform/frontend/paced_frontend.h"
#include "platform/frontend/painter.h"
#include "platform/frontend/runner.h"

namespace platform {

namespace {

// The page's hooks (web/pre.js). The picture goes to the canvas a band of rows at a time,
// straight from the program's memory.
EM_JS(void, page_show, (const uint8_t* rgba, int width, int height, int top, int rows),
      { Module.orbShow(rgba, width, height, top, rows); });
EM_JS(void, page_speaker, (int on, double frequency), { Module.orbSpeaker(on != 0, frequency); });
EM_JS(int, page_heard, (), { return Module.orbHeard() ? 1 : 0; });
// Full screen or back: the page shows the picture at its whole-pixel scale in either.
EM_JS(void, page_full_screen, (), {
    if (Module.orbFullScreen) Module.orbFullScreen();
});
// Sleeps for up to `ms` milliseconds; the page may wake the program sooner, even from
// inside one of its own event handlers (leaving the page).
EM_JS(void, page_rest, (int ms),
      { Asyncify.handleSleep(function(wake) { Module.orbRest(ms, wake); }); });
// Whether the device's pointer is a finger (the touch buttons show from the start).
EM_JS(int, page_touch_screen, (),
      { return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0; });
// Whether the picture has the keyboard: the canvas has the focus in a visible page.
EM_JS(int, page_has_keyboard, (), { return Module.orbHasKeyboard() ? 1 : 0; });
// The page's status line and sound follow the pause.
EM_JS(void, page_paused, (int paused), { Module.orbPaused(paused != 0); });
// Whether the player is leaving the page since the last look (once).
EM_JS(int, page_take_leave, (), { return Module.orbTakeLeave() ? 1 : 0; });
// Whether the run plays a recorded game for the player to watch (the page's own keys,
// buttons and pads then do nothing), and whether the page holds that game paused.
EM_JS(int, page_watching, (), { return Module.orbWatching ? 1 : 0; });
EM_JS(int, page_watch_paused, (), { return Module.orbWatchPaused ? 1 : 0; });
// The program goes on after it was told of the leave: it holds work it cannot save.
EM_JS(void, page_leave_refused, (), { Module.orbLeaveRefused(); });
// Whether the page knows already that a save of the file cannot be taken (another tab
// changed it since the program read it; or, the player leaving, the storage refused the
// run's last save): 1 with the reason in `error`, else 0.
EM_JS(int, page_keep_refused,
      (const char* name, const uint8_t* bytes, int size, char* error, int error_size), {
          const why = Module.orbKeepRefused(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
          if (!why) return 0;
          stringToUTF8(why, error, error_size);
          return 1;
      });
// Stores a saved file in the browser's storage and waits for the storage to confirm it.
// Returns 1, or 0 with the reason in `error`.
EM_ASYNC_JS(int, page_keep,
            (const char* name, const uint8_t* bytes, int size, char* error, int error_size), {
                const why =
                    await Module.orbKeepFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
                if (!why) return 1;
                stringToUTF8(why, error, error_size);
                return 0;
            });

constexpr const char* CANVAS = "#screen";

// Leaving the page, the program runs on without resting for up to this much of its own
// time (the quit's closing steps and their click) inside the page's leave event, so that
// a save starts before the page goes; a program still going then waits for the player,
// and the page asks the browser's question about leaving.
constexpr int64_t LEAVE_RUN_MS = 1000;

// The page wakes the program for every key and for focus, so a rest needs no look at the
// events: a frame wait is one rest, and a program waiting for a key wakes only for the
// text cursor's blink, its clock at most this far ahead of the real one.
constexpr int64_t BROWSER_POLL_LEAD_NS = 250'000'000;
// The box's words for the device: a finger taps where a mouse clicks.
inline const std::vector<std::string> PAGE_PAUSED_LINES = {"PAUSED",
                                                           "Click the picture to play on"};
inline const std::vector<std::string> TOUCH_PAUSED_LINES = {"PAUSED", "Tap the picture to play on"};

// The canvas's pixels hold their bytes in the order red, green, blue, alpha.
uint32_t canvas_colour(uint32_t rgb) {
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

class BrowserScreen final : public PacedFrontend, PageControls {
  public:
    BrowserScreen(const Settings& player, bool held_keys);
    BrowserScreen(const BrowserScreen&) = delete;
    BrowserScreen& operator=(const BrowserScreen&) = delete;
    ~BrowserScreen() override;

    DataDir::Keeper file_keeper() override;

  private:
    void control_action(Action action, bool down) override {
        if (watching_) return;
        back_on_picture();
        action_changed(action, down);
    }
    // A key or touch button on the picture goes on at once, before the paused program has
    // looked.
    void back_on_picture() {
        if (paused_ && page_has_keyboard() != 0) paused_ = false;
    }
    void control_key(std::string_view code, std::string_view key, bool down) override;
    int64_t real_ns() const override {
        return static_cast<int64_t>(emscripten_get_now() * 1e6) + skipped_ns_;
    }
    void draw(const Machine& machine, bool cursor_on, const Overlay& overlay) override;
    void sound(bool on, uint16_t divisor) override;
    // The page sounds once the player has pressed a key or clicked, as browsers allow.
    bool heard() const override { return page_heard() != 0; }
    // The key events come between the program's looks, while it sleeps; a look asks
    // whether the player is leaving, whether the picture still has the keyboard, and how
    // the game controllers stand.
    void take_events(Machine& machine) override;
    void take_page_events();
    void events_taken(Machine& machine) override;
    void hold_watched_game(Machine& machine);
    void toggle_full_screen() override;
    void rest(Machine& machine, int64_t ns) override;
    // Hands the page control for up to `ms`: it runs its events and draws meanwhile.
    void rest_in_page(int ms) {
        page_rest(ms);
        page_ran_ = true;
    }
    int64_t poll_lead_ns() const override { return BROWSER_POLL_LEAD_NS; }

    static EM_BOOL on_key_down(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL on_key_up(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL on_blur(int type, const EmscriptenFocusEvent* event, void* self);

    Painter painter_{surface_colours(canvas_colour)};
    std::vector<uint32_t> pixels_ = std::vector<uint32_t>(SCREEN_PIXELS);
    bool whole_ = true;         // the canvas holds nothing yet
    bool said_paused_ = false;  // the page's words say the program is paused
    PageGamepads gamepads_;
    // A recorded game is watched: only the recording plays, and the page pauses it.
    const bool watching_ = page_watching() != 0;
    bool speaker_on_ = false;
    uint16_t speaker_divisor_ = 0;
    // The page has run its events since the program last asked it about them.
    bool page_ran_ = true;

    // The player is leaving: the program runs on without resting, its rests counted here
    // and added to the real clock as if they had been slept.
    bool leaving_ = false;
    int64_t left_ms_ = 0;
    int64_t skipped_ns_ = 0;
};

BrowserScreen::BrowserScreen(const Settings& player, bool held_keys) {
    use_controls(held_keys, player.bindings);
    paused_lines_ = page_touch_screen() != 0 ? TOUCH_PAUSED_LINES : PAGE_PAUSED_LINES;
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
    // The program may have been woken last by the browser's storage (a save waits for
    // it); one more turn of the page's own event loop lets the program's end be handled
    // there, as the page expects.
    page_rest(0);
}

// Every key that reaches the canvas is the program's: returning true keeps the browser's
// own use of it (scrolling, find, reload...) from happening while the game has focus.
EM_BOOL BrowserScreen::on_key_down(int, const EmscriptenKeyboardEvent* event, void* self) {
    auto* screen = static_cast<BrowserScreen*>(self);
    if (screen->watching_) return EM_TRUE;
    screen->back_on_picture();
    KeyPress press;
    press.code = event->code;
    press.repeat = event->repeat;
    press.shifts.shift = event->shiftKey;
    press.shifts.ctrl = event->ctrlKey;
    press.shifts.alt = event->altKey;
    press.bytes = [event](const KeyShifts& shifts) {
        return browser_key_bytes({event->key, event->code, shifts.shift, shifts.ctrl, shifts.alt});
    };
    screen->key_pressed(press);
    return EM_TRUE;
}

EM_BOOL BrowserScreen::on_key_up(int, const EmscriptenKeyboardEvent* event, void* self) {
    if (static_cast<BrowserScreen*>(self)->watching_) return EM_TRUE;
    static_cast<BrowserScreen*>(self)->key_released(event->code);
    return EM_TRUE;
}

EM_BOOL BrowserScreen::on_blur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<BrowserScreen*>(self)->focus_lost();
    return EM_FALSE;
}

void BrowserScreen::toggle_full_screen() {
    page_full_screen();
}

DataDir::Keeper BrowserScreen::file_keeper() {
    return [this](std::string_view name, std::span<const uint8_t> bytes, std::string& error) {
        const std::string file(name);
        std::array<char, 512> why{};
        const int size = static_cast<int>(why.size());
        const int count = static_cast<int>(bytes.size());
        // A refusal known at once is given at once, so that the program goes on without
        // waiting for the storage (leaving the page, it then asks for a second leave).
        if (page_keep_refused(file.c_str(), bytes.data(), count, why.data(), size) != 0) {
            error = why.data();
            return false;
        }
        // The page runs its events while the storage is busy.
        const bool kept = page_keep(file.c_str(), bytes.data(), count, why.data(), size) != 0;
        page_ran_ = true;
        if (!kept) error = why.data();
        return kept;
    };
}

void BrowserScreen::take_events(Machine&) {
    // The page's events run only while the program has handed it control (a rest, a save's
    // wait); between two of those a look would find what the last one found, so it asks the
    // page nothing. The pads are the browser's to sample, and are sampled at every look.
    if (std::exchange(page_ran_, false)) take_page_events();
    if (watching_ || !gamepads_.watching()) return;
    for (const PadChange& change : gamepads_.sample(real_ns())) pad_changed(change);
}

void BrowserScreen::take_page_events() {
    // Leaving the page is closing the window: the program saves what it can, or says what
    // it cannot and waits for a second leave.
    if (page_take_leave() != 0) {
        leaving_ = true;
        left_ms_ = 0;
        throw WindowClosed{};
    }
    if (watching_) return;
    // As the window does when it loses the focus: keys let go meanwhile never report it,
    // and the game stops where it stands (until it has the keyboard again). A program that
    // is being left runs on to its close.
    const bool has_keyboard = page_has_keyboard() != 0;
    if (!paused_ && !has_keyboard && !leaving_) {
        focus_lost();
        paused_ = true;
    } else if (paused_ && has_keyboard) {
        paused_ = false;
    }
}

void BrowserScreen::events_taken(Machine& machine) {
    if (watching_ && page_watch_paused() != 0) hold_watched_game(machine);
}

// The watched game paused: the program stays inside this wait, so its clock stands still
// and the speaker is quiet, until the page lets it go on (or the player leaves).
void BrowserScreen::hold_watched_game(Machine& machine) {
    page_speaker(false, 0);
    while (page_watch_paused() != 0) {
        if (page_take_leave() != 0) {
            leaving_ = true;
            left_ms_ = 0;
            throw WindowClosed{};
        }
        show(machine);
        rest_in_page(static_cast<int>(REDRAW_INTERVAL_NS / 1'000'000));
    }
    sound(speaker_on_, speaker_divisor_);
    // The game goes on from the same tick, paced afresh from now.
    restart_pacing();
}

// A key of the page's touch buttons or of the device's on-screen keyboard, pressed as the
// keyboard's keys are.
void BrowserScreen::control_key(std::string_view code, std::string_view key, bool down) {
    if (watching_) return;
    back_on_picture();
    if (!down) {
        key_released(code);
        return;
    }
    KeyPress press;
    press.code = code;
    press.bytes = [code, key](const KeyShifts& shifts) {
        return browser_key_bytes({key, code, shifts.shift, shifts.ctrl, shifts.alt});
    };
    key_pressed(press);
}

void BrowserScreen::sound(bool on, uint16_t divisor) {
    speaker_on_ = on;
    speaker_divisor_ = divisor;
    page_speaker(on, static_cast<double>(TIMER_HZ) / (divisor == 0 ? 65536 : divisor));
}

void BrowserScreen::draw(const Machine& machine, bool cursor_on, const Overlay& overlay) {
    show_page_controls(input_context(), machine.mode());
    const Pixels pixels{pixels_.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH};
    // The page's words (and its sound) follow the pause; the box is the painter's.
    if (paused_ != said_paused_) {
        said_paused_ = paused_;
        page_paused(paused_ ? 1 : 0);
    }
    const std::vector<PaintedRect> painted = painter_.paint(
        machine, cursor_on, fit_layout(SCREEN_WIDTH, SCREEN_HEIGHT), pixels, whole_, overlay);
    whole_ = false;
    // Only the rows that changed go to the canvas.
    for (const PaintedRect& rows : painted) {
        page_show(reinterpret_cast<const uint8_t*>(pixels_.data()), SCREEN_WIDTH, SCREEN_HEIGHT,
                  rows.y, rows.h);
    }
}

void BrowserScreen::rest(Machine&, int64_t ns) {
    // The browser tells of a pad's buttons only when asked, so while a pad is followed the
    // program looks often enough for a short press.
    if (gamepads_.watching()) ns = std::min(ns, PageGamepads::SAMPLE_INTERVAL_NS);
    int64_t ms = std::max<int64_t>(ns / 1'000'000, 1);
    if (leaving_) {
        if (left_ms_ < LEAVE_RUN_MS) {
            left_ms_ += ms;
            skipped_ns_ += ms * 1'000'000;
            return;
        }
        leaving_ = false;
        page_leave_refused();
    }
    // The browser runs its events and draws the page while the program sleeps.
    rest_in_page(static_cast<int>(ms));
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
