// The window's side of the controls: SDL's keys and game controllers turned into the
// portable names and calls of platform/frontend/controls.h, and a virtual pad that tests drive.
// Talks to SDL; the rules live in controls.cpp.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/frontend/controls.h"
#include "platform/frontend/paced_frontend.h"

namespace platform {

// The portable name of a key by its place on the board, or empty for one bindings do not
// know.
std::string_view key_code_name(SDL_Scancode scancode);

// A pad played from a file, for tests: the environment variable ORB_VIRTUAL_PAD names a
// file of lines "attach", "detach", "press BUTTON", "release BUTTON" and "wait FRAMES",
// timed on the machine's clock like an input script. The pad is SDL's virtual game
// controller, so its presses take the same road as a real pad's.
class VirtualPad {
  public:
    // Nothing when the variable is not set; exits with a message when its file is bad.
    static std::unique_ptr<VirtualPad> from_environment();
    // The pad of a file's text; nothing, and `error` ("FILE:LINE: why"), when it is bad.
    static std::unique_ptr<VirtualPad> read(std::string_view text, std::string_view file,
                                            std::string& error);
    // Acts on the lines due by the tick.
    void play(uint64_t tick);

  private:
    struct Step {
        uint64_t tick;
        enum class Kind { Attach, Detach, Press, Release } kind;
        PadButton button = PadButton::A;
    };
    void set(PadButton button, bool down);

    std::vector<Step> steps_;
    size_t next_ = 0;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// The game controllers plugged in, opened as they come and closed as they go; their
// buttons and sticks in the portable form.
class Pads {
  public:
    Pads() = default;
    Pads(const Pads&) = delete;
    Pads& operator=(const Pads&) = delete;
    ~Pads() { close_all(); }
    void close_all();
    // A controller event as a change of the pads; nothing for any other event, and for
    // one that only opens a controller.
    std::optional<PadChange> handle(const SDL_Event& event);
    bool any_open() const { return !open_.empty(); }

  private:
    std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace platform
