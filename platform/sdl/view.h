// The window's picture: an SDL window whose own surface is painted in software (no GPU
// path: the one-bit page is expanded straight into the window's pixels, only the rows
// that changed), at the largest whole scale that fits, windowed or full screen; the
// pause banner over it; the pointer hidden while it rests on the picture; screenshots.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/painter.h"
#include "platform/frontend/view_settings.h"
#include "platform/pc/machine.h"

namespace platform {

class WindowView {
  public:
    WindowView() = default;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;
    ~WindowView();

    void close();
    bool open(std::string_view title, const WindowSettings& settings, WindowSettingsChanged changed,
              std::string& error);

    // Paints what changed since the last call (everything after a resize or expose), the
    // overlay over it, and puts it on the screen.
    void show(const Machine& machine, bool cursor_on, const Overlay& overlay);
    void expose() { whole_ = true; }
    void resized();  // the window's size changed
    void toggle_full_screen();

    // The pointer shows when moved and hides once it has rested over the picture a while.
    void pointer_moved(int64_t now_ns);
    void rest_pointer(int64_t now_ns);
    void show_pointer();
    // Whether the window system may have something new for the program: always, unless
    // the X connection shows that nothing has come since the last look.
    bool events_may_wait() const;
    // Waits up to `ms` for the X connection to bring something (or a signal), unless SDL
    // or Xlib hold an event already; false where there is no X connection to wait on.
    bool wait_for_events(int ms) const;

    // Writes what the window shows into the current folder; says so in one line.
    void screenshot(std::string_view stem);

    SDL_Window* window() const { return window_; }

  private:
    std::vector<PaintedRect> paint_to(SDL_Surface* surface, const Machine& machine, bool cursor_on,
                                      const Overlay& overlay);
    void set_icon();
    void report_settings();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Painter> painter_;
    SDL_Surface* shadow_ = nullptr;  // for a window whose pixels are not 32-bit
    SurfaceColours colours_{};
    uint32_t surface_format_ = 0;
    SDL_Surface* surface_ = nullptr;  // the surface last painted, to tell a new one
    int surface_w_ = 0, surface_h_ = 0;
    bool whole_ = true;
    bool full_screen_ = false;
    int windowed_w_ = SCREEN_WIDTH, windowed_h_ = SCREEN_HEIGHT;
    bool pointer_shown_ = true;
    int64_t pointer_moved_ns_ = 0;
    WindowSettingsChanged changed_;
};

}  // namespace platform
