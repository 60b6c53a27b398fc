// Controls outside the game's rules: keys and game-controller buttons that stand in for
// the four held keys the game reads (left Ctrl, left Alt, right Ctrl, right Alt) and for
// the keys it types. Plain code with portable names, so that every frontend (the SDL
// window, the browser) feeds its own key and pad events through the same rules.
//
// Keys are named by their place on the board as the web's KeyboardEvent.code names them
// ("ArrowUp", "KeyJ", "Numpad8", "ShiftRight"), whatever the layout prints on them. Pad
// buttons are named as on the standard pad ("A", "DPadLeft", "LeftStickLeft").
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a bound key or button does.
enum class Action : uint8_t {
    // Held while the game plays: the held keys of the PC.
    RotateLeft,   // left Ctrl: anticlockwise
    RotateRight,  // left Alt: clockwise
    Thrust,       // right Alt
    Bomb,         // right Ctrl
    // Typed while the game plays.
    CutThrust,  // space
    Pause,      // p
    Sound,      // s
    Quit,       // q
    // Typed on the menus, the report card and every other text screen.
    MenuUp,     // Up
    MenuDown,   // Down
    MenuNext,   // Tab
    MenuStart,  // Enter
    MenuQuit,   // q
};
constexpr size_t ACTION_COUNT = 13;
constexpr size_t HELD_ACTION_COUNT = 4;  // the first four; the keyboard binds only these

// The name of an action in the settings file ("thrust", "menu_up").
std::string_view action_name(Action action);
std::optional<Action> action_by_name(std::string_view name);
// The held-key bit (LCTRL...) of a held action, or the bytes a typed one puts in the
// keyboard buffer.
uint8_t action_held_bit(Action action);
std::vector<uint8_t> action_bytes(Action action);

// The buttons of a standard game controller, in the order of SDL's game controller and
// of the web's standard gamepad where they share one. The sticks and triggers count as
// buttons too: a stick pushed well to one side, a trigger pulled half way.
enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    LeftStickLeft,
    LeftStickRight,
    LeftStickUp,
    LeftStickDown,
    LeftTrigger,
    RightTrigger,
};
constexpr size_t PAD_BUTTON_COUNT = 21;

std::string_view pad_button_name(PadButton button);
std::optional<PadButton> pad_button_by_name(std::string_view name);

// The stick and trigger axes, and which of their halves count as which button.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
constexpr int16_t AXIS_PRESS = 16000;    // pushed this far, a stick half is pressed
constexpr int16_t AXIS_RELEASE = 10000;  // and released once back inside this

// Whether a name is one of the key names that bindings use.
bool is_key_name(std::string_view name);
// The known name that matches regardless of case ("arrowup" gives "ArrowUp").
std::optional<std::string> canonical_key_name(std::string_view name);
// The held key of the PC (LCTRL, LALT, RCTRL, RALT) that the key at this place is, or 0.
uint8_t held_key_of_code(std::string_view code);
// Whether the key at this place is a Shift, Ctrl, Alt or Meta key: read as a state, it
// types nothing by itself.
bool is_modifier_code(std::string_view code);

struct Bindings {
    // Keys for the held actions, by action.
    std::array<std::vector<std::string>, HELD_ACTION_COUNT> keys;
    // Pad buttons for every action.
    std::array<std::vector<PadButton>, ACTION_COUNT> pad;

    static Bindings defaults();
};

// Where the player is, as far as the controls care.
enum class InputContext : uint8_t {
    Play,   // the game's graphics page and its between-modules screen: held keys count
    Menus,  // the game's other text screens: the pad walks them
    Off,    // a program that reads no held keys (the editor): no bindings at all
};

// The state of the bound keys and buttons. The frontend reports every key and button
// change; the controls say what the machine sees.
class Controls {
  public:
    explicit Controls(Bindings bindings = Bindings::defaults()) : bindings_(std::move(bindings)) {}

    // A key went down. Returns true when the key belongs to a binding in this context,
    // so that it types nothing (held, it would fill the keyboard buffer with repeats).
    bool key_down(std::string_view code, InputContext context);
    void key_up(std::string_view code);
    // A pad button went down or up; a press may type bytes (returned).
    std::vector<uint8_t> pad_down(PadButton button, InputContext context);
    void pad_up(PadButton button);
    // A stick or trigger moved (-32768 to 32767): pressed or released halves, as above.
    std::vector<uint8_t> pad_axis(PadAxis axis, int16_t value, InputContext context);
    // A control that names its action went down or up (a touch button): a held action
    // holds in play, a typed one types what it types in this context (returned), and
    // nothing elsewhere.
    std::vector<uint8_t> action_down(Action action, InputContext context);
    void action_up(Action action);
    // Everything let go: the window lost the keyboard, or the pad went away.
    void release_keys();
    void release_pad();
    void release_actions();

    // The held-key bits that the bound keys and buttons now hold down.
    uint8_t held(InputContext context) const;

    const Bindings& bindings() const { return bindings_; }

  private:
    bool key_bound(std::string_view code) const;
    void set_pad(PadButton button, bool down, InputContext context, std::vector<uint8_t>& typed);

    Bindings bindings_;
    std::set<std::string, std::less<>> keys_down_;  // bound keys that are down
    std::array<bool, PAD_BUTTON_COUNT> pad_down_{};
    std::array<bool, ACTION_COUNT> actions_down_{};
};

}  // namespace platform
