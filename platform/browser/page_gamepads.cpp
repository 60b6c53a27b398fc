#include "platform/browser/page_gamepads.h"

#include <emscripten/html5.h>

#include <cstring>

namespace platform {

namespace {

EM_BOOL on_pad_event(int, const EmscriptenGamepadEvent*, void* self) {
    *static_cast<bool*>(self) = true;
    return EM_FALSE;
}

// The standard pads the browser shows now; pads of other mappings have buttons in no
// known places and are left out.
std::vector<GamepadState> standard_pads() {
    std::vector<GamepadState> pads;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return pads;
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent status{};
        if (emscripten_get_gamepad_status(i, &status) != EMSCRIPTEN_RESULT_SUCCESS) continue;
        if (!status.connected || std::strcmp(status.mapping, "standard") != 0) continue;
        GamepadState pad;
        for (size_t b = 0; b < STANDARD_BUTTONS && b < size_t(status.numButtons); ++b) {
            pad.pressed[b] = status.digitalButton[b] != 0;
            pad.values[b] = status.analogButton[b];
        }
        for (size_t a = 0; a < STANDARD_AXES && a < size_t(status.numAxes); ++a) {
            pad.axes[a] = status.axis[a];
        }
        pads.push_back(pad);
    }
    return pads;
}

}  // namespace

PageGamepads::PageGamepads() {
    emscripten_set_gamepadconnected_callback(&watching_, EM_TRUE, on_pad_event);
    emscripten_set_gamepaddisconnected_callback(&watching_, EM_TRUE, on_pad_event);
    // A pad that showed itself before the program started sends no new event.
    watching_ = !standard_pads().empty();
}

PageGamepads::~PageGamepads() {
    emscripten_set_gamepadconnected_callback(nullptr, EM_TRUE, nullptr);
    emscripten_set_gamepaddisconnected_callback(nullptr, EM_TRUE, nullptr);
}

std::vector<PadChange> PageGamepads::sample(int64_t now_ns) {
    if (!watching_ || now_ns < next_ns_) return {};
    next_ns_ = now_ns + SAMPLE_INTERVAL_NS;
    const std::vector<GamepadState> pads = standard_pads();
    // With every pad gone, what they held is let go and the polling stops until the next
    // one comes.
    if (pads.empty()) watching_ = false;
    return pads_.update(pads);
}

}  // namespace platform
