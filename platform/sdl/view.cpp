/*
 * Keeps one SDL window and paints the machine's picture into its surface in software. show()
 * fetches the surface, paint_to() has the painter bring it up to date, and the rectangles that
 * come back decide what goes to the display. whole_ links the rest: a resize, an expose, a
 * full-screen switch or a new surface sets it, and the next paint redraws everything and clears
 * it. open() has to succeed before the calls that draw or resize. On X11 the waiting calls
 * question the connection itself; elsewhere they give fixed answers.
 */
#include "platform/sdl/view.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <vector>

#include "platform/frontend/icon.h"
#include "platform/frontend/screenshot.h"

#if defined(ORB_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

namespace {

constexpr int ICON_SIZE = 64;
constexpr int TITLE_BAR = 40;
constexpr int64_t POINTER_REST_NS = 1'000'000'000;  // a still pointer hides after this

#if defined(ORB_X11)
// The X connection the window is on; none where SDL drives another window system.
Display* x_display(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version to learn which layout of the struct the caller was built with, so it
    // is filled in before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}
#endif

// Whether a window manager runs on the window's X display. Without one nobody answers a
// full-screen request, so the window covers the screen by itself instead.
bool window_manager_present(SDL_Window* window) {
#if defined(ORB_X11)
    Display* display = x_display(window);
    // No X display means another window system, where SDL's own full-screen request is used.
    if (!display) return true;
    // True asks only for an existing atom. None means no client of this X server has ever used the
    // name, so no manager has announced itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    // A missing property also returns Success, with type None and count 0, so the status alone
    // proves nothing.
    const bool present = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return present;
#else
    (void)window;
    return true;
#endif
}

}  // namespace

WindowView::~WindowView() {
    close();
}

// May run twice, once by hand before SDL_Quit and again from the destructor: the nulled pointers
// make the second run do nothing. surface_ is only borrowed, from the window or from shadow_, so
// it is forgotten and not freed.
void WindowView::close() {
    if (shadow_) SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    surface_ = nullptr;
}

bool WindowView::open(std::string_view title, const WindowSettings& settings,
                      WindowSettingsChanged changed, std::string& error) {
    // The window's own pixels, never a texture through (often software) OpenGL: the
    // picture is a page of bits, and expanding it in place costs far less.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    changed_ = std::move(changed);
    SDL_Rect usable{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    // Room for a title bar; side frames are thin or none.
    const int fits = opening_scale(usable.w, usable.h - TITLE_BAR);
    // A stored scale is capped by what fits the display now: with room for 3, a stored 4 opens at
    // 3, and a stored 0 means no choice and also opens at 3.
    const int scale = settings.scale > 0 ? std::min(settings.scale, fits) : fits;
    windowed_w_ = SCREEN_WIDTH * scale;
    windowed_h_ = SCREEN_HEIGHT * scale;
    const std::string name(title);
    window_ = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               windowed_w_, windowed_h_, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, BYTES_PER_ROW, SCREEN_HEIGHT / 8);
    set_icon();
    // full_screen_ starts false, so one toggle turns it on. This already reports through changed_,
    // which is why that is set earlier.
    if (settings.full_screen) toggle_full_screen();
    return true;
}

void WindowView::set_icon() {
    std::vector<uint32_t> pixels = icon_pixels(ICON_SIZE);
    // The surface borrows the vector's memory, so pixels must outlive it. A row is 64 * 4 = 256
    // bytes.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), ICON_SIZE, ICON_SIZE, 32,
                                                           ICON_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void WindowView::toggle_full_screen() {
    full_screen_ = !full_screen_;
    if (window_manager_present(window_)) {
        SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (full_screen_) {
        // No window manager: the window itself covers the display, without a border.
        SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
        SDL_Rect bounds;
        // A negative display index signals an error and becomes display 0. If the bounds cannot be
        // read either, the window keeps its size.
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
            bounds = {0, 0, windowed_w_, windowed_h_};
        }
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    whole_ = true;
    report_settings();
}

void WindowView::resized() {
    whole_ = true;
    // The full-screen size must not replace the remembered windowed size, which is needed for the
    // way back and for the reported scale.
    if (full_screen_) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // One resize can arrive as two SDL events; the second finds the size unchanged and reports
    // nothing.
    if (w == windowed_w_ && h == windowed_h_) return;
    windowed_w_ = w;
    windowed_h_ = h;
    report_settings();
}

void WindowView::report_settings() {
    if (!changed_) return;
    WindowSettings settings;
    settings.full_screen = full_screen_;
    // Worked out from the windowed size even in full screen, so switching does not alter the
    // stored scale. It stays at least 1 because open() reads 0 as no choice.
    settings.scale = std::max(1, fit_layout(windowed_w_, windowed_h_).whole_scale());
    changed_(settings);
}

bool WindowView::events_may_wait() const {
#if defined(ORB_X11)
    Display* display = x_display(window_);
    if (!display) return true;
    // Events Xlib has read already, or bytes waiting on the connection.
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    // A zero timeout returns at once. An error (-1) also counts as "may wait", which costs no more
    // than one needless look.
    return poll(&connection, 1, 0) != 0;
#else
    return true;
#endif
}

bool WindowView::wait_for_events(int ms) const {
#if defined(ORB_X11)
    Display* display = x_display(window_);
    if (!display) return false;
    // Events already read into either queue no longer show on the socket, so poll alone would
    // sleep through them.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XEventsQueued(display, QueuedAlready) > 0) {
        return true;
    }
    // Requests still in Xlib's buffer would otherwise stay unsent during the sleep.
    XFlush(display);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, ms);
    // True says the wait was done here, even if it timed out; false tells the caller to wait some
    // other way.
    return true;
#else
    (void)ms;
    return false;
#endif
}

void WindowView::pointer_moved(int64_t now_ns) {
    pointer_moved_ns_ = now_ns;
    show_pointer();
}

void WindowView::show_pointer() {
    if (pointer_shown_) return;
    SDL_ShowCursor(SDL_ENABLE);
    pointer_shown_ = true;
}

void WindowView::rest_pointer(int64_t now_ns) {
    // Both times must come from the same clock. Moved at 5.0 s, the pointer still shows at 5.9 s
    // and may hide from 6.0 s.
    if (!pointer_shown_ || now_ns - pointer_moved_ns_ < POINTER_REST_NS) return;
    if (SDL_GetMouseFocus() != window_) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetMouseState(&x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    const Layout layout = fit_layout(w, h);
    // Right and bottom edges are exclusive: left 10 and width 640 cover x from 10 to 649. Over the
    // border the pointer stays visible.
    if (x < layout.left || y < layout.top || x >= layout.left + layout.width() ||
        y >= layout.top + layout.height()) {
        return;
    }
    SDL_ShowCursor(SDL_DISABLE);
    pointer_shown_ = false;
}

std::vector<PaintedRect> WindowView::paint_to(SDL_Surface* surface, const Machine& machine,
                                              bool cursor_on, const Overlay& overlay) {
    // The painter is made with colours mapped for one pixel format, so a new format needs a new
    // painter and a full repaint.
    if (!painter_ || surface->format->format != surface_format_) {
        surface_format_ = surface->format->format;
        colours_ = surface_colours([format = surface->format](uint32_t rgb) {
            return SDL_MapRGB(format, static_cast<uint8_t>(rgb >> 16),
                              static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
        });
        painter_ = std::make_unique<Painter>(colours_);
        whole_ = true;
    }
    // A new surface (the window was resized) holds nothing yet.
    if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_) whole_ = true;
    surface_ = surface;
    surface_w_ = surface->w;
    surface_h_ = surface->h;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    // SDL gives the pitch in bytes and the painter gets it in pixels: 2560 becomes 640. It can
    // exceed the width, so rows must be stepped by pitch.
    const Pixels pixels{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                        surface->pitch / 4};
    const Layout layout = fit_layout(surface->w, surface->h);
    std::vector<PaintedRect> painted =
        painter_->paint(machine, cursor_on, layout, pixels, whole_, overlay);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    whole_ = false;
    return painted;
}

void WindowView::show(const Machine& machine, bool cursor_on, const Overlay& overlay) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // Leaving here does not clear whole_, so a full repaint that was due still happens at the next
    // successful call.
    if (!surface) return;
    const bool direct = surface->format->BytesPerPixel == 4;
    if (!direct && (!shadow_ || shadow_->w != surface->w || shadow_->h != surface->h)) {
        // Another pixel format: paint a 32-bit copy and let SDL convert it.
        if (shadow_) SDL_FreeSurface(shadow_);
        shadow_ =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
        if (!shadow_) return;
    }
    const std::vector<PaintedRect> painted =
        paint_to(direct ? surface : shadow_, machine, cursor_on, overlay);
    if (painted.empty()) return;
    if (!direct) {
        // The copy is converted and sent whole; the painted rectangles only decide whether to send
        // at all.
        SDL_BlitSurface(shadow_, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(window_);
        return;
    }
    // Only the rows that changed go to the display.
    std::vector<SDL_Rect> rects;
    rects.reserve(painted.size());
    for (const PaintedRect& r : painted) rects.push_back({r.x, r.y, r.w, r.h});
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void WindowView::screenshot(std::string_view stem) {
    // The picture comes from the painter, which does not exist before the first paint.
    if (!painter_) return;
    std::string error;
    std::error_code ec;
    const auto dir = std::filesystem::current_path(ec);
    // If the current folder cannot be named, the relative "." stands in for it.
    const auto path = save_screenshot(painter_->shown(), ec ? "." : dir, stem, error);
    if (path) {
        std::cout << "screenshot saved as " << path->filename().string() << std::endl;
    } else {
        std::cout << "no screenshot: " << error << std::endl;
    }
}

}  // namespace platform
