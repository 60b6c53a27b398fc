/*
 * Turns key, pad and touch events into the two things the machine sees: a mask of held-key bits
 * and bytes for the keyboard buffer. Bindings map actions to keys and buttons, while Controls
 * remembers what is down. Presses return typed bytes at the moment they happen, and held() works
 * out the mask afresh from the remembered state when asked. The input context decides what counts,
 * so one button can serve one action in play and another on the menus. The name lookups translate
 * between bindings as text and the enums.
 */
#include "platform/frontend/controls.h"

#include <algorithm>
#include <cctype>

#include "platform/pc/scan_codes.h"
#include "platform/pc/script.h"

namespace platform {

namespace {

// Indexed by the Action value, so the order must follow the enum: "rotate_left" is 0 and
// "menu_quit" is 12.
constexpr std::array<std::string_view, ACTION_COUNT> ACTION_NAMES{
    "rotate_left", "rotate_right", "thrust",    "bomb",      "cut_thrust", "pause",    "sound",
    "quit",        "menu_up",      "menu_down", "menu_next", "menu_start", "menu_quit"};

// Indexed by the PadButton value. The stick halves and triggers come last, as in the enum, and can
// be bound by name like real buttons.
constexpr std::array<std::string_view, PAD_BUTTON_COUNT> PAD_BUTTON_NAMES{"A",
                                                                          "B",
                                                                          "X",
                                                                          "Y",
                                                                          "Back",
                                                                          "Guide",
                                                                          "Start",
                                                                          "LeftStick",
                                                                          "RightStick",
                                                                          "LeftShoulder",
                                                                          "RightShoulder",
                                                                          "DPadUp",
                                                                          "DPadDown",
                                                                          "DPadLeft",
                                                                          "DPadRight",
                                                                          "LeftStickLeft",
                                                                          "LeftStickRight",
                                                                          "LeftStickUp",
                                                                          "LeftStickDown",
                                                                          "LeftTrigger",
                                                                          "RightTrigger"};

// The keys a binding may name, beyond the letters, digits, keypad digits and F-keys.
constexpr std::string_view OTHER_KEYS[] = {
    "ArrowUp",        "ArrowDown",     "ArrowLeft",    "ArrowRight",   "Space",
    "Enter",          "Tab",           "Backspace",    "Escape",       "ShiftLeft",
    "ShiftRight",     "ControlLeft",   "ControlRight", "AltLeft",      "AltRight",
    "MetaLeft",       "MetaRight",     "ContextMenu",  "CapsLock",     "Insert",
    "Delete",         "Home",          "End",          "PageUp",       "PageDown",
    "Minus",          "Equal",         "BracketLeft",  "BracketRight", "Backslash",
    "Semicolon",      "Quote",         "Backquote",    "Comma",        "Period",
    "Slash",          "IntlBackslash", "NumpadEnter",  "NumpadAdd",    "NumpadSubtract",
    "NumpadMultiply", "NumpadDivide",  "NumpadDecimal"};

struct HeldRow {
    std::string_view code;
    uint8_t held;
};

// Codes missing here have no held bit. Shift and Meta are modifiers below but have no row, so they
// give 0.
constexpr std::array HELD_TABLE = {
    HeldRow{"ControlLeft", LCTRL},
    HeldRow{"AltLeft", LALT},
    HeldRow{"ControlRight", RCTRL},
    HeldRow{"AltRight", RALT},
};

constexpr std::string_view MODIFIER_KEYS[] = {"ShiftLeft",    "ShiftRight", "ControlLeft",
                                              "ControlRight", "AltLeft",    "AltRight",
                                              "MetaLeft",     "MetaRight"};

// The length check comes first because std::equal reads as many characters of `b` as `a` has. The
// casts keep tolower away from negative values, which it does not accept.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Builds "KeyA" to "KeyZ", "Digit0" and "Numpad0" to "Digit9" and "Numpad9", "F1" to "F12", then
// the names listed above. The spelling made here is the one canonical_key_name hands back.
std::vector<std::string> all_key_names() {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string("Key") + c);
    for (char c = '0'; c <= '9'; ++c) {
        names.push_back(std::string("Digit") + c);
        names.push_back(std::string("Numpad") + c);
    }
    for (int f = 1; f <= 12; ++f) names.push_back(std::string("F").append(std::to_string(f)));
    for (const std::string_view name : OTHER_KEYS) names.emplace_back(name);
    return names;
}

// The list is built on the first call and kept for the rest of the program, so the reference stays
// valid.
const std::vector<std::string>& key_names() {
    static const std::vector<std::string> names = all_key_names();
    return names;
}

// The two buttons an axis's halves count as (the negative side first); a trigger has
// only its pulled side.
std::pair<std::optional<PadButton>, PadButton> axis_buttons(PadAxis axis) {
    switch (axis) {
        case PadAxis::LeftX:
            return {PadButton::LeftStickLeft, PadButton::LeftStickRight};
        case PadAxis::LeftY:
            return {PadButton::LeftStickUp, PadButton::LeftStickDown};
        case PadAxis::LeftTrigger:
            return {std::nullopt, PadButton::LeftTrigger};
        case PadAxis::RightTrigger:
            return {std::nullopt, PadButton::RightTrigger};
        // pad_axis returns before asking about the right stick, so its movement does not reach
        // this fallback and press the right trigger.
        default:
            break;
    }
    return {std::nullopt, PadButton::RightTrigger};  // the right stick is not used
}

}  // namespace

// The index is not checked, so the value must be a real action, below ACTION_COUNT.
std::string_view action_name(Action action) {
    return ACTION_NAMES[static_cast<size_t>(action)];
}

// The match is exact, case included, unlike the one for pad buttons.
std::optional<Action> action_by_name(std::string_view name) {
    for (size_t i = 0; i < ACTION_COUNT; ++i) {
        if (ACTION_NAMES[i] == name) return static_cast<Action>(i);
    }
    return std::nullopt;
}

// Typed actions give 0, which adds nothing to a mask. The actions with a bit here must be the
// first HELD_ACTION_COUNT of the enum, since held() walks just those.
uint8_t action_held_bit(Action action) {
    switch (action) {
        case Action::RotateLeft:
            return LCTRL;
        case Action::RotateRight:
            return LALT;
        case Action::Thrust:
            return RALT;
        case Action::Bomb:
            return RCTRL;
        default:
            return 0;
    }
}

// Keys with a character give one byte. The arrows have none, so they give two: a zero, then the
// extended code. Held actions give no bytes, as they act through the mask.
std::vector<uint8_t> action_bytes(Action action) {
    switch (action) {
        case Action::CutThrust:
            return {' '};
        case Action::Pause:
            return {'p'};
        case Action::Sound:
            return {'s'};
        case Action::Quit:
        case Action::MenuQuit:
            return {'q'};
        case Action::MenuUp:
            return {0, extended::UP};
        case Action::MenuDown:
            return {0, extended::DOWN};
        case Action::MenuNext:
            return {ascii::TAB};
        case Action::MenuStart:
            return {ascii::ENTER};
        default:
            return {};
    }
}

std::string_view pad_button_name(PadButton button) {
    return PAD_BUTTON_NAMES[static_cast<size_t>(button)];
}

// Case is ignored, so "dpadleft" finds DPadLeft. An unknown name gives nothing.
std::optional<PadButton> pad_button_by_name(std::string_view name) {
    for (size_t i = 0; i < PAD_BUTTON_COUNT; ++i) {
        if (equal_ignoring_case(PAD_BUTTON_NAMES[i], name)) return static_cast<PadButton>(i);
    }
    return std::nullopt;
}

// Compares exactly: "arrowup" is refused here, though canonical_key_name would turn it into a name
// this accepts.
bool is_key_name(std::string_view name) {
    const auto& names = key_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::optional<std::string> canonical_key_name(std::string_view name) {
    for (const std::string& known : key_names()) {
        if (equal_ignoring_case(known, name)) return known;
    }
    return std::nullopt;
}

uint8_t held_key_of_code(std::string_view code) {
    for (const HeldRow& row : HELD_TABLE) {
        if (row.code == code) return row.held;
    }
    return 0;
}

bool is_modifier_code(std::string_view code) {
    return std::find(std::begin(MODIFIER_KEYS), std::end(MODIFIER_KEYS), code) !=
           std::end(MODIFIER_KEYS);
}

Bindings Bindings::defaults() {
    Bindings b;
    // The arrows, and I J K L for a board whose arrows are awkward to reach. Neither
    // group types anything the game acts on in play.
    b.keys[size_t(Action::RotateLeft)] = {"ArrowLeft", "KeyJ"};
    b.keys[size_t(Action::RotateRight)] = {"ArrowRight", "KeyL"};
    b.keys[size_t(Action::Thrust)] = {"ArrowUp", "KeyI"};
    b.keys[size_t(Action::Bomb)] = {"ArrowDown", "KeyK"};
    using P = PadButton;
    // A button may stand under several actions, as long as the context tells them apart. DPadRight
    // turns the ship in play and is MenuNext on the menus; Start types 'p' in play and Enter on
    // the menus.
    b.pad[size_t(Action::RotateLeft)] = {P::DPadLeft, P::LeftStickLeft};
    b.pad[size_t(Action::RotateRight)] = {P::DPadRight, P::LeftStickRight};
    b.pad[size_t(Action::Thrust)] = {P::A, P::RightTrigger};
    b.pad[size_t(Action::Bomb)] = {P::B, P::RightShoulder};
    b.pad[size_t(Action::CutThrust)] = {P::X};
    b.pad[size_t(Action::Pause)] = {P::Start};
    b.pad[size_t(Action::Sound)] = {P::Y};
    b.pad[size_t(Action::Quit)] = {P::Back};
    b.pad[size_t(Action::MenuUp)] = {P::DPadUp, P::LeftStickUp};
    b.pad[size_t(Action::MenuDown)] = {P::DPadDown, P::LeftStickDown};
    b.pad[size_t(Action::MenuNext)] = {P::DPadRight, P::LeftStickRight, P::RightShoulder};
    b.pad[size_t(Action::MenuStart)] = {P::A, P::Start};
    b.pad[size_t(Action::MenuQuit)] = {P::Back};
    return b;
}

// Compares exactly, so bindings must hold key names in the spelling the frontend reports.
bool Controls::key_bound(std::string_view code) const {
    for (const auto& keys : bindings_.keys) {
        if (std::find(keys.begin(), keys.end(), code) != keys.end()) return true;
    }
    return false;
}

// A bound key is remembered on the menus too, so one still down when play begins counts at once.
// With the context Off nothing is recorded. Repeats of a held key change nothing, as the set holds
// each code once.
bool Controls::key_down(std::string_view code, InputContext context) {
    if (context == InputContext::Off || !key_bound(code)) return false;
    keys_down_.emplace(code);
    // On the menus a bound arrow is still the arrow the menu reads.
    return context == InputContext::Play;
}

// Takes no context, so a key pressed in play and let go elsewhere is still cleared. Releasing a
// key that was not recorded does nothing.
void Controls::key_up(std::string_view code) {
    const auto it = keys_down_.find(code);
    if (it != keys_down_.end()) keys_down_.erase(it);
}

namespace {

// Whether a press of the action types in this context: the typed actions of play in
// play, the menus' on the menus; held actions are read from the state instead.
bool types_in(Action action, InputContext context) {
    // These ranges rest on the order of the enum: 0 to 3 are held, 4 to 7 are typed in play, and 8
    // to 12 are typed on the menus. A new action must go into the right group.
    const auto a = static_cast<size_t>(action);
    switch (context) {
        case InputContext::Play:
            return a >= HELD_ACTION_COUNT && a < static_cast<size_t>(Action::MenuUp);
        case InputContext::Menus:
            return a >= static_cast<size_t>(Action::MenuUp);
        case InputContext::Off:
            break;
    }
    return false;
}

}  // namespace

// The one place where single button changes are recorded, shared by real buttons and by axis
// halves.
void Controls::set_pad(PadButton button, bool down, InputContext context,
                       std::vector<uint8_t>& typed) {
    bool& state = pad_down_[static_cast<size_t>(button)];
    // Only a change counts, so a button or stick reported down again and again types once per
    // press.
    if (state == down) return;
    // Recorded before the context is looked at, so a button pressed on the menus is already held
    // if play starts under it.
    state = down;
    if (!down) return;
    // A press types what its action types in this context.
    for (size_t a = 0; a < ACTION_COUNT; ++a) {
        const auto& buttons = bindings_.pad[a];
        if (!types_in(static_cast<Action>(a), context) ||
            std::find(buttons.begin(), buttons.end(), button) == buttons.end()) {
            continue;
        }
        // Bytes are appended in action order, so a button bound to two actions of the same context
        // types both.
        const auto bytes = action_bytes(static_cast<Action>(a));
        typed.insert(typed.end(), bytes.begin(), bytes.end());
    }
}

// Keeps its own state, apart from keys and pad. A second press without action_up between gives no
// bytes. A held action also returns none, and shows up in held() instead.
std::vector<uint8_t> Controls::action_down(Action action, InputContext context) {
    bool& state = actions_down_[static_cast<size_t>(action)];
    if (state) return {};
    state = true;
    return types_in(action, context) ? action_bytes(action) : std::vector<uint8_t>{};
}

void Controls::action_up(Action action) {
    actions_down_[static_cast<size_t>(action)] = false;
}

std::vector<uint8_t> Controls::pad_down(PadButton button, InputContext context) {
    std::vector<uint8_t> typed;
    set_pad(button, true, context, typed);
    return typed;
}

// A release types nothing, so the context passed on makes no difference and the byte list stays
// empty.
void Controls::pad_up(PadButton button) {
    std::vector<uint8_t> unused;
    set_pad(button, false, InputContext::Off, unused);
}

std::vector<uint8_t> Controls::pad_axis(PadAxis axis, int16_t value, InputContext context) {
    std::vector<uint8_t> typed;
    if (axis == PadAxis::RightX || axis == PadAxis::RightY) return typed;
    const auto [negative, positive] = axis_buttons(axis);
    // Pressed past AXIS_PRESS, released inside AXIS_RELEASE: a stick resting near the
    // threshold does not chatter.
    auto update = [&](PadButton button, int push) {
        const bool was = pad_down_[static_cast<size_t>(button)];
        // A push of 16000 presses; falling back to 12000 keeps it pressed, and 10000 releases it.
        // From rest, 12000 is not enough to press.
        const bool now = was ? push > AXIS_RELEASE : push >= AXIS_PRESS;
        set_pad(button, now, context, typed);
    };
    // The negative half sees the value turned round, so -20000 is a push of 20000 to the left or
    // up. The int matters: -32768 turned round is 32768, which does not fit in int16_t.
    if (negative) update(*negative, -int{value});
    // Both halves are updated from each value, so a stick thrown from one side to the other in a
    // single event lets go of the first side as well.
    update(positive, int{value});
    return typed;
}

void Controls::release_keys() {
    keys_down_.clear();
}

// Types nothing. A stick half held at 12000 when this runs stays released until it is pushed to
// AXIS_PRESS again.
void Controls::release_pad() {
    pad_down_.fill(false);
}

void Controls::release_actions() {
    actions_down_.fill(false);
}

// Computed from what is down now, without changing it, so leaving play hides the held keys and
// returning shows those still down.
uint8_t Controls::held(InputContext context) const {
    if (context != InputContext::Play) return 0;
    uint8_t mask = 0;
    for (size_t a = 0; a < HELD_ACTION_COUNT; ++a) {
        const uint8_t bit = action_held_bit(static_cast<Action>(a));
        for (const std::string& key : bindings_.keys[a]) {
            // Each source can only add its bit. With ArrowLeft and KeyJ both down, letting go of
            // one leaves left Ctrl held.
            if (keys_down_.contains(key)) mask |= bit;
        }
        for (const PadButton button : bindings_.pad[a]) {
            if (pad_down_[static_cast<size_t>(button)]) mask |= bit;
        }
        // The loop index is also the Action value, so this reads the touch state of the same held
        // action.
        if (actions_down_[a]) mask |= bit;
    }
    return mask;
}

}  // namespace platform
