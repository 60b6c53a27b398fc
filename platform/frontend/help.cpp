/*
 * Turns the player's current bindings into the text of the help box. help_place picks a page from
 * the program and the video mode; help_lines then gathers a label, keys and controller buttons for
 * each row of that page and hands them to add_row, which lays them out in columns. A last pass
 * cuts and pads the finished lines to one width, so rows need not agree on a length before it.
 * Nothing is kept between calls: lines built earlier do not follow a later change of bindings.
 */
#include "platform/frontend/help.h"

#include <algorithm>

namespace platform {

namespace {

constexpr size_t LABEL_WIDTH = 24;  // the action's name, then its keys
constexpr size_t KEYS_WIDTH = 22;   // then the controller's buttons

// One entry before layout. An empty `keys` is shown as "none", while an empty `pad` leaves the
// controller part out altogether.
struct Row {
    std::string_view label;
    std::vector<std::string> keys;
    std::vector<std::string> pad;
};

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::vector<std::string> labels(const std::vector<std::string>& codes) {
    std::vector<std::string> out;
    for (const std::string& c : codes) out.push_back(key_label(c));
    return out;
}

std::vector<std::string> pad_labels(const Bindings& bindings, Action action) {
    std::vector<std::string> out;
    for (const PadButton b : bindings.pad[static_cast<size_t>(action)]) out.push_back(pad_label(b));
    return out;
}

// An action's keys: the PC key it stands for (for the held ones), then the bound keys.
std::vector<std::string> play_keys(const Bindings& bindings, Action action) {
    // Indexed by the action's value, so the order must follow the first values of Action, and
    // there must be a name for each value below HELD_ACTION_COUNT. The spelling has to match
    // key_label's for the search below to find duplicates.
    static constexpr std::string_view PC_KEYS[] = {"Left Ctrl", "Left Alt", "Right Alt",
                                                   "Right Ctrl"};
    std::vector<std::string> out;
    const size_t a = static_cast<size_t>(action);
    if (a < HELD_ACTION_COUNT) out.emplace_back(PC_KEYS[a]);
    for (const std::string& k : labels(bindings.keys[a])) {
        // Compares labels, not codes: if the action at index 0 is also bound to ControlLeft, "Left
        // Ctrl" is listed once.
        if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
    }
    return out;
}

// A row as one line, or two when the buttons do not fit beside the keys.
void add_row(const Row& row, std::vector<std::string>& lines) {
    std::string line(row.label);
    // resize cuts as well as pads, so a label must stay under 24 characters to keep a space before
    // the keys. "Pause (any key goes on)" has 23.
    line.resize(LABEL_WIDTH, ' ');
    line += row.keys.empty() ? "none" : joined(row.keys);
    const std::string pad = row.pad.empty() ? std::string() : "pad " + joined(row.pad);
    if (pad.empty()) {
        lines.push_back(line);
        return;
    }
    // The strict test keeps at least one space between keys and buttons, so the keys may take 21
    // characters. The buttons get 72 - 46 = 26: "pad D-pad left, stick left" is exactly 26 and
    // stays beside them, while "pad D-pad right, stick right" is 28 and moves to a second line.
    if (line.size() < LABEL_WIDTH + KEYS_WIDTH &&
        LABEL_WIDTH + KEYS_WIDTH + pad.size() <= HELP_WIDTH) {
        line.resize(LABEL_WIDTH + KEYS_WIDTH, ' ');
        lines.push_back(line + pad);
        return;
    }
    lines.push_back(line);
    // Indented to the key column, the buttons have 48 characters here; help_lines cuts what runs
    // past that.
    lines.push_back(std::string(LABEL_WIDTH, ' ') + pad);
}

}  // namespace

HelpPlace help_place(bool game, VideoMode mode) {
    // Tested before the mode, because the editor has one page whatever the screen shows.
    if (!game) return HelpPlace::Editor;
    switch (mode) {
        case VideoMode::Graphics:
            return HelpPlace::Flight;
        case VideoMode::Text40:
            return HelpPlace::BetweenModules;
        case VideoMode::Text80:
            break;
    }
    return HelpPlace::Menus;
}

// The table is searched first, then the prefixes: "Digit5" gives "5" and "Numpad7" gives "Keypad
// 7". A code that fits neither comes back unchanged, so an unfamiliar key still has a name in the
// box.
std::string key_label(std::string_view code) {
    struct Named {
        std::string_view code, label;
    };
    static constexpr Named NAMED[] = {
        {"ArrowLeft", "Left"},
        {"ArrowRight", "Right"},
        {"ArrowUp", "Up"},
        {"ArrowDown", "Down"},
        {"ControlLeft", "Left Ctrl"},
        {"ControlRight", "Right Ctrl"},
        {"AltLeft", "Left Alt"},
        {"AltRight", "Right Alt"},
        {"ShiftLeft", "Left Shift"},
        {"ShiftRight", "Right Shift"},
        {"PageUp", "PgUp"},
        {"PageDown", "PgDn"},
        {"Escape", "Esc"},
        {"NumpadEnter", "Keypad Enter"},
    };
    for (const Named& n : NAMED) {
        if (n.code == code) return std::string(n.label);
    }
    // The exact length limits this to one character after the prefix; a longer code starting with
    // "Key" is shown whole.
    if (code.starts_with("Key") && code.size() == 4) return std::string(code.substr(3));
    if (code.starts_with("Digit") && code.size() == 6) return std::string(code.substr(5));
    if (code.starts_with("Numpad")) return "Keypad " + std::string(code.substr(6));
    return std::string(code);
}

std::string pad_label(PadButton button) {
    switch (button) {
        case PadButton::DPadUp:
            return "D-pad up";
        case PadButton::DPadDown:
            return "D-pad down";
        case PadButton::DPadLeft:
            return "D-pad left";
        case PadButton::DPadRight:
            return "D-pad right";
        case PadButton::LeftStickLeft:
            return "stick left";
        case PadButton::LeftStickRight:
            return "stick right";
        case PadButton::LeftStickUp:
            return "stick up";
        case PadButton::LeftStickDown:
            return "stick down";
        case PadButton::LeftShoulder:
            return "left shoulder";
        case PadButton::RightShoulder:
            return "right shoulder";
        case PadButton::LeftTrigger:
            return "left trigger";
        case PadButton::RightTrigger:
            return "right trigger";
        case PadButton::LeftStick:
            return "left stick press";
        case PadButton::RightStick:
            return "right stick press";
        // Buttons without a wording of their own here keep the name that pad_button_name gives
        // them.
        default:
            return std::string(pad_button_name(button));
    }
}

std::vector<std::string> help_lines(HelpPlace place, const Bindings& b) {
    std::vector<std::string> lines;
    // Three kinds of row follow. This one takes both keys and buttons from the bindings, so it
    // changes when the player rebinds the action.
    const auto play = [&](std::string_view label, Action action) {
        add_row({label, play_keys(b, action), pad_labels(b, action)}, lines);
    };
    // Here the keys are written out by the caller and only the controller buttons come from the
    // bindings.
    const auto menu = [&](std::string_view label, std::vector<std::string> keys, Action action) {
        add_row({label, std::move(keys), pad_labels(b, action)}, lines);
    };
    // No bindings at all: the text is passed as a single key, so commas inside it stay as written,
    // and with no buttons the row is always one line.
    const auto fixed = [&](std::string_view label, std::string keys) {
        add_row({label, {std::move(keys)}, {}}, lines);
    };
    switch (place) {
        case HelpPlace::Flight:
            lines.emplace_back("KEYS IN FLIGHT");
            lines.emplace_back();
            play("Turn anticlockwise", Action::RotateLeft);
            play("Turn clockwise", Action::RotateRight);
            play("Thrust", Action::Thrust);
            play("Drop bombs", Action::Bomb);
            play("Cut thrust, restore it", Action::CutThrust);
            play("Pause (any key goes on)", Action::Pause);
            play("Sound off or on", Action::Sound);
            play("End the game", Action::Quit);
            lines.emplace_back();
            lines.emplace_back("After a crash: thrust, then the bomb key for the next module.");
            break;
        case HelpPlace::BetweenModules:
            lines.emplace_back("KEYS BETWEEN MODULES");
            lines.emplace_back();
            play("The next module", Action::Bomb);
            play("The report card", Action::Quit);
            break;
        case HelpPlace::Menus:
            lines.emplace_back("KEYS ON THE MENU AND THE REPORT CARD");
            lines.emplace_back();
            {
                // Two actions share this row, so the buttons for up are listed first and those for
                // down are added behind them.
                std::vector<std::string> pad = pad_labels(b, Action::MenuUp);
                for (std::string& p : pad_labels(b, Action::MenuDown)) pad.push_back(std::move(p));
                add_row({"Choose", {"Up", "Down"}, pad}, lines);
            }
            menu("Next section", {"Tab"}, Action::MenuNext);
            menu("Start the game", {"Enter"}, Action::MenuStart);
            menu("Leave the program", {"Q"}, Action::MenuQuit);
            lines.emplace_back();
            lines.emplace_back("On the report card, Enter plays again and Q leaves.");
            break;
        case HelpPlace::Editor:
            lines.emplace_back("KEYS IN THE EDITOR");
            lines.emplace_back();
            fixed("Draw right", "Right");
            fixed("Draw up, down", "Up, Down");
            fixed("Draw up or down, right", "PgUp, PgDn");
            fixed("Erase back a column", "Backspace");
            fixed("Gun, missile silo", "G, M");
            fixed("Look around", "I, J, K, L (or 8, 4, 2, 6)");
            fixed("Overview", "Tab, and Tab again");
            fixed("Instructions", "Esc");
            fixed("Quit and save", "Q (80 columns wide at least)");
            break;
    }
    lines.emplace_back();
    lines.emplace_back("F1 or Esc closes this.");
    // The width is known only once every line has been cut to HELP_WIDTH and measured, hence two
    // passes. The flight page is at least 61 wide, from its line about a crash, and shorter lines
    // are filled with spaces to match.
    size_t width = 0;
    for (std::string& l : lines) {
        if (l.size() > HELP_WIDTH) l.resize(HELP_WIDTH);
        width = std::max(width, l.size());
    }
    for (std::string& l : lines) l.resize(width, ' ');
    return lines;
}

}  // namespace platform
