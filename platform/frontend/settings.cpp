#include "platform/frontend/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <utility>

#include "platform/frontend/data_folder.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view KEY_PREFIX = "key.";
constexpr std::string_view PAD_PREFIX = "pad.";
constexpr std::string_view BLANKS = " \t";

// How long a change waits for another program's change to the file to finish.
constexpr auto LOCK_PATIENCE = std::chrono::seconds(3);
constexpr auto LOCK_RETRY = std::chrono::milliseconds(10);

std::string_view trim(std::string_view s) {
    const size_t first = s.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(BLANKS) - first + 1);
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < s.size()) {
        const size_t start = s.find_first_not_of(" \t,", at);
        if (start == std::string_view::npos) break;
        const size_t end = s.find_first_of(" \t,", start);
        out.push_back(
            s.substr(start, end == std::string_view::npos ? s.size() - start : end - start));
        at = end == std::string_view::npos ? s.size() : end;
    }
    return out;
}

template <typename List, typename Name>
std::string join(const List& items, Name name) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ' ';
        out += name(item);
    }
    return out.empty() ? "none" : out;
}

// "none" alone is the empty list.
bool is_none(const std::vector<std::string_view>& list) {
    return list.size() == 1 && list[0] == "none";
}

// The bad value, repeated in a problem's message.
std::string not_(std::string_view value) {
    return " (not '" + std::string(value) + "')";
}

std::optional<int> parse_number(std::string_view value, int least, int most) {
    if (value.empty() || value.size() > 4) return std::nullopt;
    int n = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < least || n > most) return std::nullopt;
    return n;
}

std::optional<bool> parse_switch(std::string_view value) {
    for (const std::string_view on :
         {SWITCH_ON, std::string_view("yes"), std::string_view("true"), std::string_view("1")}) {
        if (value == on) return true;
    }
    for (const std::string_view off :
         {SWITCH_OFF, std::string_view("no"), std::string_view("false"), std::string_view("0")}) {
        if (value == off) return false;
    }
    return std::nullopt;
}

std::string write_switch(bool on) {
    return std::string(on ? SWITCH_ON : SWITCH_OFF);
}

// A switch of the settings, by its member.
SettingRow switch_row(std::string name, std::string help, bool new_section,
                      bool Settings::*member) {
    return {std::move(name),
            std::move(help),
            new_section,
            [member](std::string_view value, Settings& into) -> std::optional<std::string> {
                const auto on = parse_switch(value);
                if (!on)
                    return std::string(SWITCH_ON) + " or " + std::string(SWITCH_OFF) + not_(value);
                into.*member = *on;
                return std::nullopt;
            },
            [member](const Settings& s) { return write_switch(s.*member); },
            {}};
}

SettingRow key_row(Action action, std::string help, bool new_section) {
    const size_t index = static_cast<size_t>(action);
    // The held actions have the PC's own keys besides; a typed one has only its binding.
    const bool typed = index >= HELD_ACTION_COUNT;
    return {
        std::string(KEY_PREFIX) + std::string(action_name(action)),
        std::move(help),
        new_section,
        [index, typed](std::string_view value, Settings& into) -> std::optional<std::string> {
            std::vector<std::string> keys;
            const auto list = words(value);
            for (const std::string_view w : list) {
                if (is_none(list) && !typed) break;
                const auto key = canonical_key_name(w);
                if (!key) {
                    return std::string("key names such as ArrowUp, KeyJ, Numpad8 or ShiftRight") +
                           (typed ? "" : ", or none") + not_(w);
                }
                keys.push_back(*key);
            }
            if (keys.empty() && typed) return "at least one key" + not_(value);
            into.bindings.keys[index] = std::move(keys);
            return std::nullopt;
        },
        [index](const Settings& s) {
            return join(s.bindings.keys[index], [](const std::string& k) { return k; });
        },
        {}};
}

SettingRow pad_row(Action action, std::string help, bool new_section) {
    const size_t index = static_cast<size_t>(action);
    return {std::string(PAD_PREFIX) + std::string(action_name(action)),
            std::move(help),
            new_section,
            [index](std::string_view value, Settings& into) -> std::optional<std::string> {
                std::vector<PadButton> buttons;
                const auto list = words(value);
                for (const std::string_view w : list) {
                    if (is_none(list)) break;
                    const auto button = pad_button_by_name(w);
                    if (!button) {
                        return "pad buttons such as A, Start, DPadLeft or LeftStickLeft, or none" +
                               not_(w);
                    }
                    buttons.push_back(*button);
                }
                into.bindings.pad[index] = std::move(buttons);
                return std::nullopt;
            },
            [index](const Settings& s) { return join(s.bindings.pad[index], pad_button_name); },
            {}};
}

std::vector<SettingRow> make_table() {
    std::vector<SettingRow> rows;
    rows.push_back(
        key_row(Action::RotateLeft,
                "Keys that work as the game's held keys (left Ctrl, left Alt, right Alt and\n"
                "right Ctrl, which always work themselves). Several keys may be given,\n"
                "separated by spaces, or none. Keys are named by their place on the board,\n"
                "whatever your layout prints on them: KeyA to KeyZ, Digit0 to Digit9,\n"
                "Numpad0 to Numpad9, ArrowUp, ArrowDown, ArrowLeft, ArrowRight, Space, Enter,\n"
                "ShiftLeft, ShiftRight, ControlRight, AltRight, Comma, Period, Slash, and so on.\n"
                "They act only while the game is in play (the flight and the screen between\n"
                "modules); on the menus the arrows still choose, and the editor has none.\n"
                "Rotate anticlockwise (as left Ctrl):",
                true));
    rows.push_back(key_row(Action::RotateRight, "Rotate clockwise (as left Alt):", false));
    rows.push_back(
        key_row(Action::Thrust,
                "Thrust (as right Alt); after a crash, press it for the next module:", false));
    rows.push_back(
        key_row(Action::Bomb,
                "Drop bombs (as right Ctrl); then press it to start the next module:", false));
    rows.push_back(
        key_row(Action::CutThrust,
                "The game's typed keys in play, at least one key each. A key moved away from\n"
                "one of them is free in play. A key has one action in play: a line that would\n"
                "give a key a second one is reported and not applied.\n"
                "Cut the thrust to a gentle level, or restore it:",
                false));
    rows.push_back(key_row(Action::Pause, "Pause (any key goes on):", false));
    rows.push_back(key_row(Action::Sound, "Sound off or on:", false));
    rows.push_back(key_row(Action::Quit, "End the game and show the report card:", false));

    rows.push_back(
        pad_row(Action::RotateLeft,
                "Game controller buttons: A B X Y Back Guide Start LeftStick RightStick\n"
                "LeftShoulder RightShoulder DPadUp DPadDown DPadLeft DPadRight, the left stick\n"
                "pushed to one side LeftStickLeft LeftStickRight LeftStickUp LeftStickDown,\n"
                "and the triggers LeftTrigger RightTrigger. Several may be given, or none.\n"
                "In play: held like the keys above,",
                true));
    for (const Action a : {Action::RotateRight, Action::Thrust, Action::Bomb}) {
        rows.push_back(pad_row(a, "", false));
    }
    rows.push_back(pad_row(Action::CutThrust,
                           "and pressed for the typed keys: space (cut the thrust), p (pause), s "
                           "(sound\n"
                           "off or on) and q (end the game and show the report card).",
                           false));
    for (const Action a : {Action::Pause, Action::Sound, Action::Quit}) {
        rows.push_back(pad_row(a, "", false));
    }
    rows.push_back(pad_row(Action::MenuUp,
                           "On the menus and the report card: Up, Down, Tab (next section), Enter\n"
                           "(start) and q (leave).",
                           false));
    for (const Action a :
         {Action::MenuDown, Action::MenuNext, Action::MenuStart, Action::MenuQuit}) {
        rows.push_back(pad_row(a, "", false));
    }

    rows.push_back({"window",
                    "The window: the picture's whole-number scale, or auto for the largest that\n"
                    "fits the screen.",
                    true,
                    [](std::string_view value, Settings& into) -> std::optional<std::string> {
                        if (value == "auto") {
                            into.window_scale = 0;
                            return std::nullopt;
                        }
                        const auto n = parse_number(value, 1, MAX_WINDOW_SCALE);
                        if (!n) {
                            return "auto or a scale from 1 to " + std::to_string(MAX_WINDOW_SCALE) +
                                   not_(value);
                        }
                        into.window_scale = *n;
                        return std::nullopt;
                    },
                    [](const Settings& s) {
                        const int scale = std::clamp(s.window_scale, 0, MAX_WINDOW_SCALE);
                        return scale == 0 ? std::string("auto") : std::to_string(scale);
                    },
                    {}});
    rows.push_back(switch_row("fullscreen",
                              "Start in full screen: on or off. F11 or Alt+Enter switches, and "
                              "the programs\n"
                              "remember the choice here.",
                              false, &Settings::fullscreen));
    rows.push_back(switch_row("sound", "Sound: on or off, and its volume from 0 to 100.", true,
                              &Settings::sound));
    rows.push_back({"volume",
                    "",
                    false,
                    [](std::string_view value, Settings& into) -> std::optional<std::string> {
                        const auto n = parse_number(value, 0, 100);
                        if (!n) return "a volume from 0 to 100" + not_(value);
                        into.volume = *n;
                        return std::nullopt;
                    },
                    [](const Settings& s) { return std::to_string(std::clamp(s.volume, 0, 100)); },
                    {}});

    const Settings defaults;
    for (SettingRow& row : rows) row.default_value = row.write(defaults);
    return rows;
}

// What a name that is no setting was perhaps meant to be.
std::string unknown_setting(std::string_view name) {
    if (name.starts_with(KEY_PREFIX)) {
        return "a key binding of rotate_left, rotate_right, thrust, bomb, cut_thrust, pause, "
               "sound or quit" +
               not_(name);
    }
    if (name.starts_with(PAD_PREFIX)) {
        return "a pad binding such as pad.thrust or pad.menu_start" + not_(name);
    }
    return "a setting such as key.thrust, pad.thrust, window, fullscreen, sound or volume" +
           not_(name);
}

// One line split into its parts: the name, whether it has its '=', and the value with
// where it stands. Only what comes before a '#' counts: an '=' in a comment is no
// separator. Blanks are spaces and tabs; a line's CR LF ending is taken off before.
struct Line {
    std::string_view name;
    bool has_equals = false;
    std::string_view value;
    size_t value_start = 0, value_end = 0;
};

std::optional<Line> split_line(std::string_view line) {
    const std::string_view body = line.substr(0, line.find('#'));
    if (trim(body).empty()) return std::nullopt;
    Line out;
    const size_t eq = body.find('=');
    out.name = trim(body.substr(0, eq));
    out.has_equals = eq != std::string_view::npos;
    if (!out.has_equals) {
        out.value_start = out.value_end = body.size();
        return out;
    }
    out.value = trim(body.substr(eq + 1));
    const size_t first = body.find_first_not_of(BLANKS, eq + 1);
    out.value_start = first == std::string_view::npos ? body.size() : first;
    out.value_end = out.value_start + out.value.size();
    return out;
}

// Calls `each(line, start)` for every line of the text, without its LF or CR LF.
template <typename Each>
void for_each_line(std::string_view text, Each each) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t newline = text.find('\n', at);
        const size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        each(line, at);
        at = end + 1;
    }
}

// The length of the UTF-8 character at the start of `s` that a terminal shows as text,
// or 0: a control character (C0, DEL or C1), a broken or overlong sequence, a surrogate.
size_t printable_char(std::string_view s) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t b = byte(0);
    if (b >= 0x20 && b < 0x7F) return 1;
    size_t length = 0;
    uint32_t code = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        code = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        code = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        code = b & 0x07u;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF) return 0;
    if (code >= 0xD800 && code <= 0xDFFF) return 0;
    if (code <= 0x9F) return 0;  // the C1 controls
    return length;
}

// A file descriptor closed when it goes.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes it now, for its error.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_;
};

std::string reason(int error) {
    return std::strerror(error);
}

fs::path with_suffix(const fs::path& path, const std::string& suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

// The file a change is written to: the path itself, or the file a link there points to,
// so that the player's link stays and the file it names is the one that changes.
std::optional<fs::path> write_target(const fs::path& path, std::string& error) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path target = fs::canonical(path, ec);
    if (ec) {
        error = "it is a link that cannot be followed (" + ec.message() + ")";
        return std::nullopt;
    }
    return target;
}

// The lock of a settings file: an advisory lock on NAME.lock beside it, held while the
// file is read and replaced, so that two programs' changes come one after the other.
// The lock file stays; it holds nothing.
std::optional<Fd> take_lock(const fs::path& target, std::string& error) {
    const fs::path name = with_suffix(target, ".lock");
    Fd fd(::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                 0600));
    if (!fd) {
        error = "cannot open its lock " + name.filename().string() + ": " + reason(errno);
        return std::nullopt;
    }
    const auto give_up = std::chrono::steady_clock::now() + LOCK_PATIENCE;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > give_up) {
            error = errno == EWOULDBLOCK
                        ? "another program holds its lock " + name.filename().string() +
                              " and does not let go"
                        : "cannot lock " + name.filename().string() + ": " + reason(errno);
            return std::nullopt;
        }
        std::this_thread::sleep_for(LOCK_RETRY);
    }
    return fd;
}

// Removes what an earlier change, stopped before it finished, left beside the file: its
// new files, NAME.new<process number>. Only under the lock, when no change is under way.
void remove_leftovers(const fs::path& target) {
    const std::string prefix = target.filename().string() + ".new";
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || !name.starts_with(prefix)) continue;
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        ::unlink(it->path().c_str());
    }
}

bool sync_folder(const fs::path& folder) {
    Fd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd && ::fsync(fd.get()) == 0;
}

// Puts the text in the file whole: it goes to a new file beside it that is written and
// synced, then takes the name, and the folder is synced. `replace`: it takes the old
// file's place and its permission bits; otherwise it takes the name only while there is
// nothing there (a file another program made meanwhile is left as it is).
bool install(const fs::path& target, std::string_view text, bool replace, std::string& error) {
    struct stat old {};
    const bool keep_mode = replace && ::stat(target.c_str(), &old) == 0;
    const fs::path temporary = with_suffix(target, ".new" + std::to_string(::getpid()));
    const auto fail = [&](const std::string& what, int code) {
        ::unlink(temporary.c_str());
        error = what + ": " + reason(code);
        return false;
    };
    // The new file is made here and now, never one already at that name, and a link
    // there is not followed.
    Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 keep_mode ? 0600 : 0666));
    if (!fd) {
        error = "cannot make " + temporary.filename().string() + ": " + reason(errno);
        return false;
    }
    if (keep_mode && ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
        return fail("cannot set the mode of " + temporary.filename().string(), errno);
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            return fail("cannot write " + temporary.filename().string(), n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd.get()) != 0) return fail("cannot write " + temporary.filename().string(), errno);
    if (!fd.close()) return fail("cannot write " + temporary.filename().string(), errno);
    if (replace) {
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            return fail("cannot replace " + target.filename().string(), errno);
        }
    } else if (::link(temporary.c_str(), target.c_str()) == 0 || errno == EEXIST) {
        ::unlink(temporary.c_str());
    } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
        // A file system without hard links: under the lock, and with nothing there when
        // it was looked at, the rename is as good.
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            return fail("cannot name " + target.filename().string(), errno);
        }
    } else {
        return fail("cannot name " + target.filename().string(), errno);
    }
    // The new name reaches the disk with the folder.
    sync_folder(target.parent_path());
    return true;
}

}  // namespace

const std::vector<SettingRow>& settings_table() {
    static const std::vector<SettingRow> table = make_table();
    return table;
}

const SettingRow* find_setting(std::string_view name) {
    for (const SettingRow& row : settings_table()) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

std::optional<fs::path> settings_path(const std::function<const char*(const char*)>& getenv) {
    const auto folder = xdg_folder(getenv, "XDG_CONFIG_HOME", ".config");
    if (!folder) return std::nullopt;
    return *folder / "settings.conf";
}

std::string default_settings_text() {
    std::string out =
        "# Settings of orbiment and cragsmith, one 'name = value' a line; '#' starts a\n"
        "# comment. Change what you like: the programs keep your lines and comments, and\n"
        "# when they change a setting themselves they rewrite only that setting's line.\n"
        "# A line they cannot understand is reported when they start, and the default\n"
        "# is used for it. Delete this file to get every default back.\n";
    for (const SettingRow& row : settings_table()) {
        if (row.new_section) out += '\n';
        for_each_line(row.help, [&](std::string_view line, size_t) {
            out.append("# ").append(line) += '\n';
        });
        out.append(row.name).append(" = ").append(row.default_value) += '\n';
    }
    return out;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const size_t length = printable_char(text);
        if (length == 0) {
            static constexpr char HEX[] = "0123456789ABCDEF";
            const auto b = static_cast<uint8_t>(text[0]);
            out.append("\\x").append(1, HEX[b >> 4]).append(1, HEX[b & 15]);
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

Settings parse_settings(std::string_view text, std::string_view file_name,
                        std::vector<std::string>& problems) {
    Settings settings;
    const auto report = [&](int number, const std::string& what) {
        problems.push_back(
            printable(std::string(file_name) + ":" + std::to_string(number) + ": " + what));
    };
    std::map<std::string, int, std::less<>> first_line;  // each setting's first line
    std::array<int, PLAY_ACTION_COUNT> key_line{};       // the line each key binding came from
    std::array<std::string, PLAY_ACTION_COUNT> key_value;
    int number = 0;
    for_each_line(text, [&](std::string_view raw, size_t) {
        ++number;
        const auto line = split_line(raw);
        if (!line) return;
        std::optional<std::string> expected;
        if (!line->has_equals) {
            expected = "'name = value'" + not_(trim(raw));
        } else if (const SettingRow* row = find_setting(line->name)) {
            // Hardened: a damaged line changes nothing, and the rest of the file still counts.
            expected = row->parse(line->value, settings);
        } else {
            expected = unknown_setting(line->name);
        }
        if (expected) {
            report(number, "expected " + *expected);
            return;
        }
        // The last line of a setting counts, as the programs rewrite the last one; one set
        // twice is most likely a mistake, so it is said.
        const auto [first, fresh] = first_line.emplace(std::string(line->name), number);
        if (!fresh) {
            report(number, std::string(line->name) + " is set again (first at line " +
                               std::to_string(first->second) + "); this line counts: '" +
                               std::string(line->value) + "'");
        }
        if (line->name.starts_with(KEY_PREFIX)) {
            const auto action = action_by_name(line->name.substr(KEY_PREFIX.size()));
            if (action && static_cast<size_t>(*action) < PLAY_ACTION_COUNT) {
                key_line[static_cast<size_t>(*action)] = number;
                key_value[static_cast<size_t>(*action)] = std::string(line->value);
            }
        }
    });
    // A key given two actions in play takes neither line's side: the later binding of the
    // two is not applied, its action keeps its default keys, and that is looked at again
    // until no key has two actions. The defaults give none, so it ends, and every action
    // keeps a key. The PC's own held keys (left Ctrl for rotate_left...) always act, as if
    // bound.
    Bindings& b = settings.bindings;
    static constexpr std::array<std::string_view, HELD_ACTION_COUNT> PC_KEYS = {
        "ControlLeft", "AltLeft", "AltRight", "ControlRight"};
    const auto keys_of = [&](size_t action) {
        std::vector<std::string> keys = b.keys[action];
        if (action < HELD_ACTION_COUNT) keys.emplace_back(PC_KEYS[action]);
        return keys;
    };
    for (bool clash = true; clash;) {
        clash = false;
        for (size_t x = 0; x < PLAY_ACTION_COUNT && !clash; ++x) {
            for (size_t y = x + 1; y < PLAY_ACTION_COUNT && !clash; ++y) {
                const std::vector<std::string> xs = keys_of(x), ys = keys_of(y);
                for (const std::string& key : xs) {
                    if (std::find(ys.begin(), ys.end(), key) == ys.end()) continue;
                    const size_t undone = key_line[x] > key_line[y] ? x : y;
                    const size_t other = undone == x ? y : x;
                    const std::string undone_name(action_name(static_cast<Action>(undone)));
                    report(key_line[undone],
                           "key." + undone_name + " = " + key_value[undone] +
                               " not applied: " + key + " is already a key of " +
                               std::string(action_name(static_cast<Action>(other))) +
                               ", and a key has one action in play; " + undone_name +
                               " keeps its default keys");
                    b.keys[undone] = Bindings::defaults().keys[undone];
                    key_line[undone] = 0;
                    clash = true;
                    break;
                }
            }
        }
    }
    return settings;
}

std::string with_setting(std::string_view text, std::string_view name, std::string_view value) {
    // The last line of that name is the one in force.
    std::optional<size_t> found_start;
    Line found;
    for_each_line(text, [&](std::string_view raw, size_t start) {
        const auto line = split_line(raw);
        if (line && line->has_equals && line->name == name) {
            found_start = start;
            found = *line;
        }
    });
    std::string out(text);
    if (!found_start) {
        // The new line ends as the file's lines do.
        const size_t first_newline = text.find('\n');
        const bool crlf = first_newline != std::string_view::npos && first_newline > 0 &&
                          text[first_newline - 1] == '\r';
        const std::string end = crlf ? "\r\n" : "\n";
        if (!out.empty() && out.back() != '\n') out += out.back() == '\r' ? "\n" : end;
        out.append(name).append(" = ").append(value) += end;
        return out;
    }
    const size_t value_at = *found_start + found.value_start;
    std::string replacement(value);
    // A comment right after the old value stays apart from the new one.
    if (found.value_start == found.value_end && value_at < out.size() && out[value_at] == '#') {
        replacement += ' ';
    }
    out.replace(value_at, found.value_end - found.value_start, replacement);
    return out;
}

SettingsText read_settings_text(const fs::path& path) {
    SettingsText out;
    const auto failed = [&](std::string why) {
        out.state = SettingsText::State::Failed;
        out.failure = std::move(why);
        out.text.clear();
        return out;
    };
    // Hardened: a FIFO or a device at the path neither blocks the start nor is read.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        const int code = errno;
        struct stat link {};
        if (code != ENOENT) return failed(reason(code));
        if (::lstat(path.c_str(), &link) == 0) return failed("a link to nothing");
        return out;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failed(reason(errno));
    if (!S_ISREG(st.st_mode)) return failed("not a regular file");
    const std::string too_large =
        "larger than " + std::to_string(MAX_SETTINGS_BYTES / 1024) + " KiB, so not a settings file";
    if (static_cast<uint64_t>(st.st_size) > MAX_SETTINGS_BYTES) return failed(too_large);
    // Read to its end, one byte past the limit, so that a file that grew is caught too.
    std::string text(MAX_SETTINGS_BYTES + 1, '\0');
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(reason(errno));
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    if (done > MAX_SETTINGS_BYTES) return failed(too_large);
    text.resize(done);
    out.state = SettingsText::State::Read;
    out.text = std::move(text);
    return out;
}

LoadedSettings load_settings(const fs::path& path, std::ostream& errors) {
    LoadedSettings loaded;
    const SettingsText file = read_settings_text(path);
    if (file.state == SettingsText::State::Failed) {
        // Mended: a file that could not be read whole is never written over with what
        // was read of it; the run goes on with the defaults and leaves the file alone.
        errors << "cannot read the settings file " << printable(path.string()) << ": "
               << printable(file.failure)
               << "; the defaults are used, and the file is left as it is\n";
        loaded.may_write = false;
        return loaded;
    }
    if (file.state == SettingsText::State::Missing) return loaded;
    std::vector<std::string> problems;
    loaded.settings = parse_settings(file.text, path.string(), problems);
    for (const std::string& p : problems) errors << p << "\n";
    return loaded;
}

void make_settings_file(const fs::path& path, std::ostream& errors) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return;
    std::string error;
    const bool made = [&] {
        fs::create_directories(path.parent_path(), ec);
        const auto lock = take_lock(path, error);
        if (!lock) return false;
        remove_leftovers(path);
        if (fs::exists(fs::symlink_status(path, ec))) return true;
        return install(path, default_settings_text(), false, error);
    }();
    if (!made) {
        errors << "cannot make the settings file " << printable(path.string()) << ": "
               << printable(error) << "\n";
    }
}

bool save_setting(const fs::path& path, std::string_view name, const Settings& values,
                  std::ostream& errors) {
    const SettingRow* row = find_setting(name);
    std::string error = "no setting " + std::string(name);
    const bool saved = row && [&] {
        const auto target = write_target(path, error);
        if (!target) return false;
        std::error_code ec;
        fs::create_directories(target->parent_path(), ec);
        const auto lock = take_lock(*target, error);
        if (!lock) return false;
        remove_leftovers(*target);
        // Mended: the file is read again under the lock, so a change another program
        // made since this one started stays.
        const SettingsText now = read_settings_text(*target);
        if (now.state == SettingsText::State::Failed) {
            error = "it cannot be read again (" + now.failure + ")";
            return false;
        }
        const bool there = now.state == SettingsText::State::Read;
        const std::string text = there ? now.text : default_settings_text();
        const std::string changed = with_setting(text, name, row->write(values));
        if (there && changed == text) return true;
        if (changed.size() > MAX_SETTINGS_BYTES) {
            error = "it would grow past " + std::to_string(MAX_SETTINGS_BYTES / 1024) + " KiB";
            return false;
        }
        return install(*target, changed, there, error);
    }();
    if (!saved) {
        errors << "cannot write the settings file " << printable(path.string()) << ": "
               << printable(error) << "\n";
    }
    return saved;
}

}  // namespace platform
