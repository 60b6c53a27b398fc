// The page's own controls: the touch buttons it draws beside the picture and the device's
// on-screen keyboard. The page's script (web/touch.js) calls the functions exported by
// page_controls.cpp; they pass each press to the screen that runs, which feeds it through
// the same controls and keys as the keyboard's. The page is told in turn which of its
// buttons fit what the program shows.
#pragma once

#include <string_view>

#include "platform/frontend/controls.h"
#include "platform/pc/machine.h"

namespace platform {

class PageControls {
  public:
    // An action's button went down or up.
    virtual void control_action(Action action, bool down) = 0;
    // A key's button went down or up: `code` is its place as bindings name keys ("ArrowUp",
    // "KeyG"; empty for a character of the on-screen keyboard), `key` what it types, as
    // KeyboardEvent.key gives it ("g", "Enter", "ArrowUp").
    virtual void control_key(std::string_view code, std::string_view key, bool down) = 0;

  protected:
    ~PageControls() = default;
};

// The screen that takes the page's controls from now on; nullptr for none.
void take_page_controls(PageControls* screen);

// Tells the page which of its buttons fit the screen: the game's flight, its menus, or the
// editor's text or graphics screens. Only a change reaches the page.
void show_page_controls(InputContext context, VideoMode mode);

}  // namespace platform
