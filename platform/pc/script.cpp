/*
 * Turns script text into a list of timed keyboard events, and writes a run's keyboard events back
 * out as such text. The parser goes through the lines once with a running tick: wait and ticks
 * lines move it on, and key, text, hold and release lines become events stamped with its current
 * value. The recorder does the reverse, writing the time since its last line before each event.
 * Both use the same name tables and directive words, so a change to one side must still suit the
 * other. Recorder calls have to come in order of time, with finish() last.
 */
#include "platform/pc/script.h"

#include <cstdio>
#include <iterator>
#include <span>
#include <utility>

#include "platform/pc/scan_codes.h"

namespace platform {

namespace {

// An extended key stands for two bytes, 0 and then the code; any other for the code alone.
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

// Words are separated as a stream reads them: by any white space.
constexpr std::string_view SPACES = " \t\n\v\f\r";
// The space is part of the match: a line with only "text", or with a tab after it, is taken as an
// ordinary directive and refused as unknown.
constexpr std::string_view TEXT_DIRECTIVE = "text ";
constexpr std::string_view RECORDING_DIRECTIVE = "recording";
constexpr std::string_view FORMAT_WORD = "format";
constexpr std::string_view END_DIRECTIVE = "end";

// The words of a line up to its comment, into `out`; no copies, no stream.
void split_words(std::string_view line, std::vector<std::string_view>& out) {
    // The vector is reused from line to line. Its views point into the caller's text, which must
    // outlive them.
    out.clear();
    // A '#' starts a comment even inside a word, so a script has to give that key as 0x23 or in a
    // text line.
    line = line.substr(0, line.find('#'));
    size_t at = line.find_first_not_of(SPACES);
    while (at != std::string_view::npos) {
        const size_t end = line.find_first_of(SPACES, at);
        out.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
        at = end == std::string_view::npos ? end : line.find_first_not_of(SPACES, end);
    }
}

// Accepts decimal digits only, with no sign. The limit of 12 digits, leading zeros included, keeps
// the value below 10^12, so the sum in the loop cannot overflow.
std::optional<uint64_t> parse_count(std::string_view word) {
    if (word.empty() || word.size() > 12) return std::nullopt;
    uint64_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string text_of(std::string_view s) {
    return std::string(s);
}

}  // namespace

// A token is a name in angle brackets, a byte in hex, or else characters typed as they stand:
// "<Up>" gives 0 and 0x48, "0x1B" gives 27, and "abc" gives three bytes.
std::optional<std::vector<uint8_t>> key_token_bytes(std::string_view token) {
    // The length test leaves "<" and "<>" to be typed as plain characters.
    if (token.size() > 2 && token.front() == '<' && token.back() == '>') {
        const std::string_view name = token.substr(1, token.size() - 2);
        for (const auto& key : NAMED_KEYS) {
            if (name == key.name) {
                if (key.extended) return std::vector<uint8_t>{0, key.code};
                return std::vector<uint8_t>{key.code};
            }
        }
        // An unknown name is an error and is not typed letter by letter, so a misspelt key stops
        // the script.
        return std::nullopt;
    }
    // Exactly two hex digits are needed; "0x1" and "0x123" are typed as characters.
    if (token.size() == 4 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X') &&
        hex_digit(token[2]) >= 0 && hex_digit(token[3]) >= 0) {
        return std::vector<uint8_t>{
            static_cast<uint8_t>(hex_digit(token[2]) * 16 + hex_digit(token[3]))};
    }
    return std::vector<uint8_t>(token.begin(), token.end());
}

std::optional<Script> parse_script(std::istream& in, std::string& error) {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parse_script(text, error);
}

std::optional<Script> parse_script(std::string_view text, std::string& error) {
    Script script;
    int number = 0;
    // The tick reached so far, counted from the script's start. It never goes back, so events are
    // stored in order of time, as the machine's replay needs.
    uint64_t now = 0;
    bool recording = false;
    bool ended = false;
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        const size_t newline = text.find('\n', at);
        std::string_view raw =
            text.substr(at, (newline == std::string_view::npos ? text.size() : newline) - at);
        // Moved on before the line is handled, so the continue statements below cannot repeat it.
        // A last line without a newline ends the loop here.
        at = newline == std::string_view::npos ? text.size() : newline + 1;
        ++number;
        // Takes off the carriage return of a CR LF line end, which a text line would otherwise
        // type.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        // "text" types the rest of its line as it stands, '#' and spaces included.
        const size_t lead = raw.find_first_not_of(" \t");
        const bool typed =
            lead != std::string_view::npos && raw.substr(lead).starts_with(TEXT_DIRECTIVE);
        if (!typed) split_words(raw, words);
        // A text line leaves the previous line's words in place, so typed is tested first here and
        // below. Blank lines and comments may still follow the end.
        if (ended && (typed || !words.empty())) return fail("a line after the end");
        if (typed) {
            const std::string_view rest = raw.substr(lead + TEXT_DIRECTIVE.size());
            script.events.push_back({now, ScriptEvent::Kind::Keys, {rest.begin(), rest.end()}, 0});
            continue;
        }
        if (words.empty()) continue;
        const std::string_view directive = words[0];
        const auto args = std::span<const std::string_view>(words).subspan(1);
        // Only the very first line can make this a recording, not even a comment may precede it.
        // In other scripts "end" is an unknown directive.
        if (number == 1 && directive == RECORDING_DIRECTIVE) {
            // The recorder's first line: the program, and the format it wrote.
            if (args.size() != 3 || args[1] != FORMAT_WORD || !parse_count(args[2])) {
                return fail(
                    "expected a recording's first line, such as: recording orbiment "
                    "format " +
                    std::to_string(RECORDING_FORMAT));
            }
            if (*parse_count(args[2]) != RECORDING_FORMAT) {
                return fail("a recording in format " + text_of(args[2]) +
                            ", which this program cannot read (it reads format " +
                            std::to_string(RECORDING_FORMAT) + ")");
            }
            recording = true;
            script.program = args[0];
        } else if (recording && directive == END_DIRECTIVE) {
            if (!args.empty()) return fail("end takes nothing");
            ended = true;
        } else if (directive == "key") {
            // All keys of one line form a single event and so arrive at the same tick.
            ScriptEvent event{now, ScriptEvent::Kind::Keys, {}, 0};
            for (const std::string_view token : args) {
                const auto bytes = key_token_bytes(token);
                if (!bytes) return fail("unknown key " + text_of(token));
                event.bytes.insert(event.bytes.end(), bytes->begin(), bytes->end());
            }
            script.events.push_back(std::move(event));
        } else if (directive == "hold" || directive == "release") {
            uint8_t mask = 0;
            for (const std::string_view name : args) {
                bool found = false;
                for (const auto& [held_name, bit] : HELD_NAMES) {
                    if (name == held_name) {
                        mask |= bit;
                        found = true;
                    }
                }
                if (!found) return fail("unknown held key " + text_of(name));
            }
            script.events.push_back(
                {now,
                 directive == "hold" ? ScriptEvent::Kind::Hold : ScriptEvent::Kind::Release,
                 {},
                 mask});
        } else if (directive == "wait" || directive == "ticks") {
            if (args.size() != 1) return fail(text_of(directive) + " takes one count");
            const auto count = parse_count(args[0]);
            if (!count) return fail("bad count " + text_of(args[0]));
            // Hardened: the script's time is bounded far below the clock's range, so no
            // sum of waits can wrap it round and replay a different run.
            const uint64_t step = directive == "wait" ? *count * FRAME_TICKS : *count;
            // Compared by subtraction because now + step might wrap. This same test keeps now at
            // or below MAX_SCRIPT_TICKS, so the right side cannot wrap either.
            if (step > MAX_SCRIPT_TICKS - now) {
                return fail("the waits add up to more than " + std::to_string(MAX_SCRIPT_TICKS) +
                            " ticks");
            }
            now += step;
        } else {
            return fail("unknown directive " + text_of(directive));
        }
    }
    // Mended: a recording that stops before its end line was cut short (a full disk, a
    // killed recorder, a copy broken off); replayed, it would be a shorter game.
    if (recording && !ended) {
        error = "ends early after line " + std::to_string(number);
        return std::nullopt;
    }
    // Waits after the last event count too, so a script can let the program run on after its last
    // key.
    script.end_tick = now;
    return script;
}

// The program name must be a single word without '#', or parse_script() will not find the three
// words it expects after the directive.
ScriptRecorder::ScriptRecorder(std::ostream& out, std::string_view program) : out_(out) {
    out_ << RECORDING_DIRECTIVE << ' ' << program << ' ' << FORMAT_WORD << ' ' << RECORDING_FORMAT
         << '\n';
    out_.flush();
}

// Writes the time since last_ as whole frames and a remainder: two frames and 5 ticks become "wait
// 2" and "ticks 5", which add up to the exact tick again. Events at the same tick get no wait line
// between them.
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
        // A 0 and the byte after it are written as one name if the table has it: 0, 0x48, 'a'
        // becomes "key <Up> a". Otherwise the 0 is written as 0x00 and the next byte is handled by
        // itself, which replays the same bytes.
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
        // A space would be read back as a separator and '#' as a comment, so these go out in hex,
        // as do control codes and bytes from 127 up.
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
    // Only the changes are written: going from LCTRL to LALT gives "hold LALT" and then "release
    // LCTRL", both at the same tick.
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
    // A second call must write nothing, since the parser refuses any line after the end.
    if (finished_) return;
    finished_ = true;
    // Records the quiet time after the last event, so that the replay's end_tick is the tick at
    // which the run finished.
    wait_until(tick);
    out_ << END_DIRECTIVE << '\n';
    out_.flush();
}

}  // namespace platform
