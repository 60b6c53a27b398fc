#include "platform/browser/page_controls.h"

#include <emscripten.h>

#include <optional>

namespace platform {

namespace {

// The page has one picture, so one screen takes its controls at a time.
PageControls* current = nullptr;

struct Shown {
    InputContext context;
    VideoMode mode;
};
std::optional<Shown> shown;

// The page's hook (web/touch.js): which set of buttons to show.
EM_JS(void, page_fit_controls, (const char* context, int graphics), {
    if (Module['orbControls']) Module['orbControls'](UTF8ToString(context), graphics != 0);
});

const char* context_name(InputContext context) {
    switch (context) {
        case InputContext::Play:
            return "play";
        case InputContext::Menus:
            return "menus";
        case InputContext::Off:
            break;
    }
    return "keys";
}

}  // namespace

void take_page_controls(PageControls* screen) {
    current = screen;
    shown.reset();
}

void show_page_controls(InputContext context, VideoMode mode) {
    if (shown && shown->context == context && shown->mode == mode) return;
    shown = Shown{context, mode};
    page_fit_controls(context_name(context), mode == VideoMode::Graphics);
}

}  // namespace platform

// Called by the page's script with the action's name as the settings file gives it
// ("thrust", "menu_start"); an unknown name does nothing.
extern "C" EMSCRIPTEN_KEEPALIVE void orb_control_action(const char* name, int down) {
    if (!platform::current || !name) return;
    if (const auto action = platform::action_by_name(name)) {
        platform::current->control_action(*action, down != 0);
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void orb_control_key(const char* code, const char* key, int down) {
    if (!platform::current || !code || !key) return;
    platform::current->control_key(code, key, down != 0);
}
