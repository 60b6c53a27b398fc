// Tunes: one speaker divisor a frame, written as notes, glides and noise bursts.
#include <cmath>
#include <sstream>

#include "tools/mkgamedata/mkgamedata.h"

namespace mkgamedata {

namespace {

// Input clock of the PC's timer chip; the speaker sounds at this rate divided by the divisor.
constexpr double TIMER_HZ = 1193182.0;
// Both end marks share the word stream with the divisors, so divisor() must never return either of
// them.
constexpr int TUNE_END = 0;
constexpr int TUNE_SIREN = 0xFFFF;

// "A4", "C#5", "Bb3" or "440Hz".
double pitch(const std::string& text, const std::string& where) {
    // A plain frequency may have a fraction, as in 32.5Hz.
    if (text.size() > 2 && text.substr(text.size() - 2) == "Hz") {
        return std::stod(text.substr(0, text.size() - 2));
    }
    // A letter's position is its number of semitones above C, with dots standing for the black
    // keys: C is 0, E is 4, F is 5, A is 9.
    static const std::string letters = "C.D.EF.G.A.B";
    const size_t letter = text.empty() ? std::string::npos : letters.find(text[0]);
    // The dots are found in the string like any letter, so they have to be turned away separately.
    if (letter == std::string::npos || text[0] == '.')
        throw BuildError(where + ": bad note " + text);
    int semitone = static_cast<int>(letter);
    size_t at = 1;
    if (at < text.size() && text[at] == '#')
        ++semitone, ++at;
    else if (at < text.size() && text[at] == 'b')
        --semitone, ++at;
    const int octave = std::stoi(text.substr(at));
    // Numbers notes as MIDI does, with A4 at 69. For C#5 the semitone is 1, giving 12 * 6 + 1 =
    // 73, four semitones above A4, or about 554 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A4 gives 1193182 / 440, rounded to 2712. Results run from 1 to 65534, which keeps them clear of
// both end marks and puts the lowest pitch a little above 18 Hz.
int divisor(double hz, const std::string& where) {
    const long value = std::lround(TIMER_HZ / hz);
    if (value < 1 || value >= TUNE_SIREN) throw BuildError(where + ": pitch out of range");
    return static_cast<int>(value);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

}  // namespace

void build_tunes(Block& block, const std::filesystem::path& file) {
    std::istringstream in(read_file(file));
    std::string line;
    int number = 0;
    // The start value is fixed, so every run builds the same tunes. It must not be 0, which the
    // shifts below would never leave. The state carries on from line to line, so adding or
    // lengthening a noise burst changes all the later ones.
    uint32_t noise = 0x2545F491;
    while (std::getline(in, line)) {
        ++number;
        if (line.find_first_not_of(' ') == std::string::npos || line[0] == '#') continue;
        const std::string where = file.filename().string() + ":" + std::to_string(number);
        const size_t equals = line.find('=');
        if (equals == std::string::npos) throw BuildError(where + ": expected NAME = ...");
        std::string name = line.substr(0, equals);
        name.erase(name.find_last_not_of(' ') + 1);
        const Item item = item_by_name(name);
        Bytes words;
        bool ended = false;
        std::istringstream items(line.substr(equals + 1));
        std::string token;
        while (items >> token) {
            // An end mark must be the last word on its line.
            if (ended) throw BuildError(where + ": words after the end of " + name);
            if (token == "end" || token == "siren") {
                append_word(words, token == "end" ? TUNE_END : TUNE_SIREN);
                ended = true;
                continue;
            }
            const size_t slash = token.find('/');
            if (slash == std::string::npos)
                throw BuildError(where + ": " + token + " has no /frames");
            // A4/12 becomes twelve equal words, one for each frame.
            const int frames = std::stoi(token.substr(slash + 1));
            const std::vector<std::string> parts = split(token.substr(0, slash), ':');
            for (int f = 0; f < frames; ++f) {
                double hz = 0;
                if (parts.size() == 1) {
                    hz = pitch(parts[0], where);
                } else if (parts.size() == 3 && parts[0] == "slide") {
                    // An even glide in pitch, from the first to the last frame.
                    const double from = pitch(parts[1], where), to = pitch(parts[2], where);
                    // Dividing by frames - 1 makes the last frame land exactly on the second
                    // pitch. A glide of one frame has no such step and plays the first pitch.
                    const double t = frames > 1 ? static_cast<double>(f) / (frames - 1) : 0.0;
                    // Equal ratios sound like equal steps: slide:A3:A5/5 gives about 220, 311,
                    // 440, 622 and 880 Hz.
                    hz = from * std::pow(to / from, t);
                } else if (parts.size() == 3 && parts[0] == "noise") {
                    // A random pitch each frame between the two: a rumble on the speaker.
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    const double low = pitch(parts[1], where), high = pitch(parts[2], where);
                    // The remainder runs from 0 to 999, so the exponent covers 0 to 1 and both end
                    // pitches can occur.
                    hz = low * std::pow(high / low, (noise % 1000) / 999.0);
                } else {
                    throw BuildError(where + ": cannot read " + token);
                }
                append_word(words, divisor(hz, where));
            }
        }
        if (!ended) throw BuildError(where + ": " + name + " must end with end or siren");
        block.put_exact(item, words);
    }
}

}  // namespace mkgamedata
