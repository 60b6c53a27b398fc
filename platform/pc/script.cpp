#include "platform/pc/script.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <utility>

#include "platform/pc/scan_codes.h"

namespace platform {

namespace {

struct NamedKey {
    const char* name;
    bool extended;
    uint8_t code;
};

// The names a script gives keys: characters by their ASCII code, the others by the
// extended code that follows a 0.
constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", false, ascii::ENTER},
    {"Esc", false, ascii::ESC},
    {"Tab", false, ascii::TAB},
    {"Backspace", false, ascii::BACKSPACE},
    {"Space", false, ' '},
    {"Up", true, extended::UP},
    {"Down", true, extended::DOWN},
    {"Left", true, extended::LEFT},
    {"Right", true, extended::RIGHT},
    {"PgUp", true, extended::PAGE_UP},
    {"PgDn", true, extended::PAGE_DOWN},
    {"Home", true, extended::HOME},
    {"End", true, extended::END},
    {"Ins", true, extended::INSERT},
    {"Del", true, extended::DELETE},
    {"F1", true, extended::F1},
    {"F2", true, extended::F2},
    {"F3", true, extended::F3},
    {"F4", true, extended::F4},
    {"F5", true, extended::F5},
    {"F6", true, extended::F6},
    {"F7", true, extended::F7},
    {"F8", true, extended::F8},
    {"F9", true, extended::F9},
    {"F10", true, extended::F10},
    {"AltF10", true, extended::ALT_F10},
};

constexpr std::pair<const char*, uint8_t> HELD_NAMES[] = {
    {"LCTRL", LCTRL}, {"LALT", LALT}, {"RCTRL", RCTRL}, {"RALT", RALT}};

std::string strip_comment(const std::string& line) {
    const auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

std::optional<uint64_t> parse_count(const std::string& word) {
    if (word.empty() || word.size() > 12) return std::nullopt;
    uint64_t value = 0;
    for (const char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

std::optional<std::vector<uint8_t>> key_token_bytes(const std::string& token) {
    if (token.size() > 2 && token.front() == '<' && token.back() == '>') {
        const std::string name = token.substr(1, token.size() - 2);
        for (const auto& key : NAMED_KEYS) {
            if (name == key.name) {
                if (key.extended) return std::vector<uint8_t>{0, key.code};
                return std::vector<uint8_t>{key.code};
            }
        }
        return std::nullopt;
    }
    if (token.size() == 4 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(token[2])) &&
        std::isxdigit(static_cast<unsigned char>(token[3]))) {
        return std::vector<uint8_t>{static_cast<uint8_t>(std::stoi(token.substr(2), nullptr, 16))};
    }
    return std::vector<uint8_t>(token.begin(), token.end());
}

std::optional<Script> parse_script(std::istream& in, std::string& error) {
    Script script;
    std::string raw;
    int number = 0;
    uint64_t now = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        // "text" types the rest of its line as it stands, '#' and spaces included.
        const std::string text_directive = "text ";
        size_t lead = raw.find_first_not_of(" \t");
        if (lead != std::string::npos &&
            raw.compare(lead, text_directive.size(), text_directive) == 0) {
            const std::string rest = raw.substr(lead + text_directive.size());
            script.events.push_back({now, ScriptEvent::Kind::Keys, {rest.begin(), rest.end()}, 0});
            continue;
        }
        std::istringstream words(strip_comment(raw));
        std::string directive;
        if (!(words >> directive)) continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        if (directive == "key") {
            ScriptEvent event{now, ScriptEvent::Kind::Keys, {}, 0};
            for (const auto& token : args) {
                const auto bytes = key_token_bytes(token);
                if (!bytes) return fail("unknown key " + token);
                event.bytes.insert(event.bytes.end(), bytes->begin(), bytes->end());
            }
            script.events.push_back(std::move(event));
        } else if (directive == "hold" || directive == "release") {
            uint8_t mask = 0;
            for (const auto& name : args) {
                bool found = false;
                for (const auto& [held_name, bit] : HELD_NAMES) {
                    if (name == held_name) {
                        mask |= bit;
                        found = true;
                    }
                }
                if (!found) return fail("unknown held key " + name);
            }
            script.events.push_back(
                {now,
                 directive == "hold" ? ScriptEvent::Kind::Hold : ScriptEvent::Kind::Release,
                 {},
                 mask});
        } else if (directive == "wait" || directive == "ticks") {
            if (args.size() != 1) return fail(directive + " takes one count");
            const auto count = parse_count(args[0]);
            if (!count) return fail("bad count " + args[0]);
            // Hardened: the script's time is bounded far below the clock's range, so no
            // sum of waits can wrap it round and replay a different run.
            const uint64_t step = directive == "wait" ? *count * FRAME_TICKS : *count;
            if (step > MAX_SCRIPT_TICKS - now) {
                return fail("the waits add up to more than " + std::to_string(MAX_SCRIPT_TICKS) +
                            " ticks");
            }
            now += step;
        } else {
            return fail("unknown directive " + directive);
        }
    }
    script.end_tick = now;
    return script;
}

void ScriptRecorder::wait_until(uint64_t tick) {
    if (tick <= last_) return;
    const uint64_t delta = tick - last_;
    if (delta / FRAME_TICKS) out_ << "wait " << delta / FRAME_TICKS << '\n';
    if (delta % FRAME_TICKS) out_ << "ticks " << delta % FRAME_TICKS << '\n';
    last_ = tick;
}

void ScriptRecorder::keys(uint64_t tick, const std::vector<uint8_t>& bytes) {
    wait_until(tick);
    out_ << "key";
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = bytes[i];
        if (b == 0 && i + 1 < bytes.size()) {
            bool named = false;
            for (const auto& key : NAMED_KEYS) {
                if (key.extended && key.code == bytes[i + 1]) {
                    out_ << " <" << key.name << '>';
                    named = true;
                    break;
                }
            }
            if (named) {
                ++i;
                continue;
            }
        }
        if (b > 32 && b < 127 && b != '#' && b != '<') {
            out_ << ' ' << static_cast<char>(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X", b);
            out_ << hex;
        }
    }
    out_ << '\n';
}

void ScriptRecorder::held(uint64_t tick, uint8_t before, uint8_t after) {
    wait_until(tick);
    const uint8_t pressed = static_cast<uint8_t>(after & ~before);
    const uint8_t released = static_cast<uint8_t>(before & ~after);
    for (const auto& [directive, mask] :
         {std::pair{"hold", pressed}, std::pair{"release", released}}) {
        if (!mask) continue;
        out_ << directive;
        for (const auto& [name, bit] : HELD_NAMES) {
            if (mask & bit) out_ << ' ' << name;
        }
        out_ << '\n';
    }
}

void ScriptRecorder::finish(uint64_t tick) {
    wait_until(tick);
    out_.flush();
}

}  // namespace platform
