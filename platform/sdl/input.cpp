/*
 * Puts SDL's key and controller input into the program's own terms, and can play a timed text file
 * as if it were a controller. VirtualPad::from_environment loads the file, read turns it into
 * steps stamped in timer ticks, and play carries out the steps that are due. Those go into an SDL
 * virtual joystick, so SDL can report them as ordinary controller events, the kind Pads::handle
 * takes. Pads owns the controllers it opens, keyed by instance id, and turns their events into
 * PadChange values.
 */
#include "platform/sdl/input.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace platform {

namespace {

// Both orders agree: SDL's controller buttons and axes are the first of ours.
static_assert(int{SDL_CONTROLLER_BUTTON_DPAD_RIGHT} == int(PadButton::DPadRight));
// Pads::handle casts SDL's numbers straight to our enums, and VirtualPad::set passes button
// numbers the other way, so a changed order would mix up the controls without any error.
static_assert(int{SDL_CONTROLLER_AXIS_TRIGGERRIGHT} == int(PadAxis::RightTrigger));

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned view
// stays valid. A key without an entry gives an empty view.
std::string_view key_code_name(SDL_Scancode sc) {
    static const std::map<SDL_Scancode, std::string> names = [] {
        std::map<SDL_Scancode, std::string> m;
        for (int i = 0; i < 26; ++i) {
            m[static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)] = std::string("Key") + char('A' + i);
        }
        // SDL numbers the digits 1 to 9 and then 0, on the main row and on the keypad alike, so 0
        // can't be part of this loop and is added after it.
        for (int i = 0; i < 9; ++i) {
            m[static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)] = std::string("Digit") + char('1' + i);
            m[static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i)] =
                std::string("Numpad") + char('1' + i);
        }
        m[SDL_SCANCODE_0] = "Digit0";
        m[SDL_SCANCODE_KP_0] = "Numpad0";
        for (int i = 0; i < 12; ++i) {
            m[static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)] =
                std::string("F").append(std::to_string(i + 1));
        }
        const std::pair<SDL_Scancode, const char*> others[] = {
            {SDL_SCANCODE_UP, "ArrowUp"},
            {SDL_SCANCODE_DOWN, "ArrowDown"},
            {SDL_SCANCODE_LEFT, "ArrowLeft"},
            {SDL_SCANCODE_RIGHT, "ArrowRight"},
            {SDL_SCANCODE_SPACE, "Space"},
            {SDL_SCANCODE_RETURN, "Enter"},
            {SDL_SCANCODE_TAB, "Tab"},
            {SDL_SCANCODE_BACKSPACE, "Backspace"},
            {SDL_SCANCODE_ESCAPE, "Escape"},
            {SDL_SCANCODE_LSHIFT, "ShiftLeft"},
            {SDL_SCANCODE_RSHIFT, "ShiftRight"},
            {SDL_SCANCODE_LCTRL, "ControlLeft"},
            {SDL_SCANCODE_RCTRL, "ControlRight"},
            {SDL_SCANCODE_LALT, "AltLeft"},
            {SDL_SCANCODE_RALT, "AltRight"},
            {SDL_SCANCODE_LGUI, "MetaLeft"},
            {SDL_SCANCODE_RGUI, "MetaRight"},
            {SDL_SCANCODE_APPLICATION, "ContextMenu"},
            {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
            {SDL_SCANCODE_INSERT, "Insert"},
            {SDL_SCANCODE_DELETE, "Delete"},
            {SDL_SCANCODE_HOME, "Home"},
            {SDL_SCANCODE_END, "End"},
            {SDL_SCANCODE_PAGEUP, "PageUp"},
            {SDL_SCANCODE_PAGEDOWN, "PageDown"},
            {SDL_SCANCODE_MINUS, "Minus"},
            {SDL_SCANCODE_EQUALS, "Equal"},
            {SDL_SCANCODE_LEFTBRACKET, "BracketLeft"},
            {SDL_SCANCODE_RIGHTBRACKET, "BracketRight"},
            {SDL_SCANCODE_BACKSLASH, "Backslash"},
            {SDL_SCANCODE_SEMICOLON, "Semicolon"},
            {SDL_SCANCODE_APOSTROPHE, "Quote"},
            {SDL_SCANCODE_GRAVE, "Backquote"},
            {SDL_SCANCODE_COMMA, "Comma"},
            {SDL_SCANCODE_PERIOD, "Period"},
            {SDL_SCANCODE_SLASH, "Slash"},
            {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
            {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
            {SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
            {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
            {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
            {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
            {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
        };
        for (const auto& [code, name] : others) m[code] = name;
        return m;
    }();
    const auto it = names.find(sc);
    return it == names.end() ? std::string_view{} : std::string_view(it->second);
}

// Returns null when the variable is unset or empty, which means no virtual pad. A file that can't
// be opened or parsed ends the program with status 1, so a run never goes on without the input it
// was asked to play.
std::unique_ptr<VirtualPad> VirtualPad::from_environment() {
    const char* file = std::getenv("ORB_VIRTUAL_PAD");
    if (!file || !*file) return nullptr;
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A failed open sets the fail bit without the end-of-file bit. An empty file passes and gives
    // a pad with no steps.
    if (!in && !in.eof()) {
        std::cerr << "cannot read the virtual pad's file " << file << "\n";
        std::exit(1);
    }
    std::string error;
    auto pad = read(text, file, error);
    if (!pad) {
        std::cerr << error << "\n";
        std::exit(1);
    }
    // Presses come even when the window is not in front: the test's display has no one
    // to put it there.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return pad;
}

// Reads one command a line and keeps a running tick that only wait moves forward, so the steps
// come out in time order, as play needs. The first bad line gives null and an error of the form
// file:line: why.
std::unique_ptr<VirtualPad> VirtualPad::read(std::string_view text, std::string_view file,
                                             std::string& error) {
    auto pad = std::make_unique<VirtualPad>();
    uint64_t tick = 0;
    int number = 0;
    size_t at = 0;
    while (at < text.size()) {
        // find gives npos when the last line has no newline; the minimum turns that into the end
        // of the text, so the line is still read.
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        std::istringstream words{std::string(line.substr(0, line.find('#')))};
        at = end + 1;
        // Blank and comment lines count as well, so that the number in an error matches the one in
        // an editor.
        ++number;
        std::string word, arg;
        if (!(words >> word)) continue;
        words >> arg;
        const auto fail = [&](const std::string& why) {
            error = std::string(file) + ":" + std::to_string(number) + ": " + why;
            return nullptr;
        };
        // Empty for words that are no button, such as a wait's count; only press and release need
        // it to hold a value.
        const auto button = pad_button_by_name(arg);
        if (word == "wait") {
            // Mended: a count of any length is told with its line, never thrown out of the
            // start-up; the pad's time is bounded as a script's is.
            if (arg.empty() || arg.size() > 12 || arg.find_first_not_of("0123456789") != arg.npos) {
                return fail("expected wait and a count of frames, of at most 12 digits (not '" +
                            arg + "')");
            }
            // Twelve digits times 32,768 stays below 2^55, so neither the conversion nor the
            // product can overflow. "wait 2" adds 65,536 ticks.
            const uint64_t step = std::stoull(arg) * FRAME_TICKS;
            // Comparing with what is left avoids a sum that could overflow; tick never passes the
            // limit, so the subtraction can't wrap.
            if (step > MAX_SCRIPT_TICKS - tick) {
                return fail("the waits add up to more than " + std::to_string(MAX_SCRIPT_TICKS) +
                            " ticks");
            }
            tick += step;
        } else if (word == "attach" || word == "detach") {
            pad->steps_.push_back(
                {tick, word == "attach" ? Step::Kind::Attach : Step::Kind::Detach});
        } else if ((word == "press" || word == "release") && button) {
            pad->steps_.push_back(
                {tick, word == "press" ? Step::Kind::Press : Step::Kind::Release, *button});
        } else {
            return fail("expected attach, detach, press BUTTON, release BUTTON or wait N");
        }
    }
    return pad;
}

// Without an open joystick the change is dropped, not kept for a later attach. Buttons up to
// DPadRight go in by number; stick directions and triggers become axis positions.
void VirtualPad::set(PadButton button, bool down) {
    if (!joystick_) return;
    const int b = static_cast<int>(button);
    if (b < SDL_CONTROLLER_BUTTON_MAX && button <= PadButton::DPadRight) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
        return;
    }
    // Left and up are the negative ends of SDL's axes. The two directions of an axis share one
    // value, so the latest step decides it, and a release sets it to 0.
    const int16_t full = 32767;
    switch (button) {
        case PadButton::LeftStickLeft:
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, down ? -full : 0);
            break;
        case PadButton::LeftStickRight:
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, down ? full : 0);
            break;
        case PadButton::LeftStickUp:
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, down ? -full : 0);
            break;
        case PadButton::LeftStickDown:
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, down ? full : 0);
            break;
        case PadButton::LeftTrigger:
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, down ? full : 0);
            break;
        case PadButton::RightTrigger:
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                                       down ? full : 0);
            break;
        default:
            break;
    }
}

// Carries out, in file order, each step due by the tick. next_ only moves forward, so a step is
// played once, and a late call catches up on all it missed. After "attach" and "wait 2", a press
// waits for tick 65,536: play(65535) attaches the pad but doesn't press.
void VirtualPad::play(uint64_t tick) {
    while (next_ < steps_.size() && steps_[next_].tick <= tick) {
        const Step& step = steps_[next_++];
        switch (step.kind) {
            case Step::Kind::Attach:
                // A second attach without a detach between them does nothing, so the open handle
                // isn't overwritten and lost.
                if (joystick_) break;
                // The button count is the last button's number plus one, as numbering starts at 0.
                // The final 0 means no hats: the directional pad is sent as four buttons.
                device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                    SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
                if (device_ >= 0) joystick_ = SDL_JoystickOpen(device_);
                break;
            case Step::Kind::Detach:
                if (!joystick_) break;
                // The handle is closed before its device goes away, and cleared so that later
                // presses are dropped and a new attach can work.
                SDL_JoystickClose(joystick_);
                joystick_ = nullptr;
                SDL_JoystickDetachVirtual(device_);
                device_ = -1;
                break;
            case Step::Kind::Press:
            case Step::Kind::Release:
                set(step.button, step.kind == Step::Kind::Press);
                break;
        }
    }
}

// The map owns its handles, so this must run while SDL's controller support is still up. Emptying
// the map makes a second call harmless.
void Pads::close_all() {
    for (const auto& [id, controller] : open_) SDL_GameControllerClose(controller);
    open_.clear();
}

// Gives a change for a removal, a button or an axis; an added controller is opened here but
// reported as nothing.
std::optional<PadChange> Pads::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller) {
                // An added event carries a device index, which can shift as devices come and go,
                // while later events carry the instance id. The map therefore needs the id.
                const SDL_JoystickID id =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                // SDL hands back the same controller with one more reference when it is already
                // open. Closing once drops that extra reference and leaves ours working.
                if (open_.contains(id)) {
                    SDL_GameControllerClose(controller);  // already ours
                } else {
                    open_[id] = controller;
                }
            }
            return std::nullopt;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto it = open_.find(event.cdevice.which);
            if (it != open_.end()) {
                SDL_GameControllerClose(it->second);
                open_.erase(it);
            }
            // Reported even if the controller was not in the map.
            return PadChange{.kind = PadChange::Kind::Removed};
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Newer SDL versions have buttons past the directional pad. The order check at the top
            // doesn't cover them, so casting one could name the wrong PadButton.
            if (event.cbutton.button > SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return std::nullopt;
            return PadChange{.kind = PadChange::Kind::Button,
                             .button = static_cast<PadButton>(event.cbutton.button),
                             .down = event.type == SDL_CONTROLLERBUTTONDOWN};
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return std::nullopt;
            // The value is passed on as SDL gives it, with no dead zone applied here.
            return PadChange{.kind = PadChange::Kind::Axis,
                             .axis = static_cast<PadAxis>(event.caxis.axis),
                             .value = event.caxis.value};
        default:
            return std::nullopt;
    }
}

}  // namespace platform
