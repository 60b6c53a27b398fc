// The settings file's reader and its one-line rewrite on any text: what the program writes
// reads back to the values it holds. With one setting changed, the text read again gives
// that setting its new value and every other setting the value it had; it brings no new
// problem; only that setting's line changes, or one line is added. Every problem is told
// with its control bytes escaped.
//
// The first byte picks the setting, the second the values it is written from, and the
// rest is the file's text.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/settings.h"

namespace {

using platform::SettingRow;
using platform::Settings;

std::map<std::string, std::string> written(const Settings& s) {
    std::map<std::string, std::string> out;
    for (const SettingRow& row : platform::settings_table()) out[row.name] = row.write(s);
    return out;
}

// Values a program may hold: the defaults, every switch turned and numbers at their
// ends, bindings emptied or given several names.
const std::vector<Settings>& held_values() {
    static const std::vector<Settings> values = [] {
        std::vector<Settings> v(4);
        v[1].fullscreen = true;
        v[1].sound = false;
        v[1].volume = 0;
        v[1].window_scale = platform::MAX_WINDOW_SCALE;
        for (auto& keys : v[2].bindings.keys) keys.clear();
        for (auto& buttons : v[2].bindings.pad) buttons.clear();
        v[2].window_scale = 1;
        v[2].volume = 100;
        v[3].bindings.keys[2] = {"KeyW", "ShiftRight"};
        v[3].bindings.pad[4] = {platform::PadButton::LeftTrigger, platform::PadButton::Y};
        return v;
    }();
    return values;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > platform::MAX_SETTINGS_BYTES) return 0;
    const auto& table = platform::settings_table();
    const SettingRow& row = table[data[0] % table.size()];
    const Settings& values = held_values()[data[1] % held_values().size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::vector<std::string> problems;
    const Settings before = platform::parse_settings(text, "settings.conf", problems);
    for (const std::string& p : problems) {
        if (platform::printable(p) != p) std::abort();
    }

    const std::string value = row.write(values);
    const std::string changed = platform::with_setting(text, row.name, value);
    std::vector<std::string> problems_after;
    const Settings after = platform::parse_settings(changed, "settings.conf", problems_after);
    auto expected = written(before);
    expected[row.name] = value;
    if (written(after) != expected) std::abort();
    for (const std::string& p : problems_after) {
        if (std::find(problems.begin(), problems.end(), p) == problems.end()) std::abort();
    }
    const auto old_lines = lines_of(text), new_lines = lines_of(changed);
    if (new_lines.size() > old_lines.size() + 1) std::abort();
    size_t differ = new_lines.size() - std::min(new_lines.size(), old_lines.size());
    for (size_t i = 0; i < std::min(old_lines.size(), new_lines.size()); ++i) {
        differ += old_lines[i] != new_lines[i];
    }
    if (differ > 2) std::abort();
    return 0;
}
