// The speaker's square wave: its pitch, its level, and no clicks at its edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/frontend/square_wave.h"

namespace platform {
namespace {

constexpr int RATE = 48000;

std::vector<int16_t> render(SquareWave& wave, int samples) {
    std::vector<int16_t> out(samples);
    wave.render(out);
    return out;
}

// Upward crossings of zero: one per period of the wave.
int rising_edges(const std::vector<int16_t>& s) {
    int edges = 0;
    for (size_t i = 1; i < s.size(); ++i) edges += s[i - 1] < 0 && s[i] >= 0;
    return edges;
}

int peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    int most = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        most = std::max(most, std::abs(int{s[i]}));
    return most;
}

TEST(SquareWave, SoundsAtTheTimerFrequency) {
    for (const uint16_t divisor : {750, 1193, 4560}) {  // 1,591 Hz, 1,000 Hz, 262 Hz
        SquareWave wave(RATE);
        wave.set(true, divisor);
        const double hz = 1193182.0 / divisor;
        EXPECT_NEAR(rising_edges(render(wave, RATE)), hz, 2.0) << divisor;
    }
}

TEST(SquareWave, RampedAtBothEnds) {
    SquareWave wave(RATE);
    EXPECT_EQ(peak(render(wave, 100)), 0);  // silent until switched on
    wave.set(true, 1193);
    const auto start = render(wave, RATE / 10);
    const int ramp = static_cast<int>(SPEAKER_RAMP_MS * RATE / 1000);
    // The first millisecond stays well under full level; later the level is reached.
    EXPECT_LT(peak(start, 0, RATE / 1000), SPEAKER_LEVEL / 2);
    EXPECT_GE(peak(start, ramp, start.size()), SPEAKER_LEVEL * 9 / 10);
    wave.set(false, 0);
    const auto stop = render(wave, RATE / 10);
    EXPECT_GT(peak(stop, 0, ramp / 4), 0);  // fades rather than stopping dead
    EXPECT_EQ(peak(stop, ramp + 1, stop.size()), 0);
}

double dbfs(int sample_peak) {
    return 20 * std::log10(sample_peak / 32768.0);
}

// Full volume peaks near -6 dBFS at every pitch the programs play, from the lowest the
// timer gives (18 Hz) to 5 kHz, with no overshoot at the corners; the default volume sits
// 6 dB lower, and the volume scales the level. (Far higher, the band limit rounds the
// square towards its fundamental, as it should.)
TEST(SquareWave, PeaksNearMinusSixDecibelsAtFullVolume) {
    for (const uint16_t divisor : {0, 17045, 4560, 1193, 750, 300, 240}) {
        SquareWave wave(RATE);
        wave.set(true, divisor);
        const auto full = render(wave, RATE / 5);
        EXPECT_NEAR(dbfs(peak(full)), -6.0, 0.5) << "divisor " << divisor;
        for (const int volume : {DEFAULT_VOLUME, 10}) {
            SquareWave quieter(RATE);
            quieter.set_volume(volume / 100.0);
            quieter.set(true, divisor);
            EXPECT_NEAR(dbfs(peak(render(quieter, RATE / 5))),
                        dbfs(peak(full)) + 20 * std::log10(volume / 100.0), 0.1)
                << "divisor " << divisor << ", volume " << volume;
        }
    }
    EXPECT_LE(dbfs(SPEAKER_LEVEL * DEFAULT_VOLUME / 100), -11.5);
}

TEST(SquareWave, KeepsItsPhaseAcrossAChangeOfPitch) {
    // Half a period of 1,000 Hz is 24 samples. Change to 500 Hz a quarter of the way into
    // a period: the wave goes on from where it was, so the next edge comes a quarter of
    // the new period later (24 samples), not at once and not a whole half-period later.
    SquareWave wave(RATE);
    wave.set(true, 1193);
    render(wave, RATE / 100 + 12);  // whole periods, then a quarter of one
    wave.set(true, 2386);
    const auto after = render(wave, 100);
    int first_edge = -1;
    for (size_t i = 1; i < after.size(); ++i) {
        if ((after[i - 1] >= 0) != (after[i] >= 0)) {
            first_edge = static_cast<int>(i);
            break;
        }
    }
    EXPECT_NEAR(first_edge, 24, 2);
}

TEST(SquareWave, InaudiblePitchesAreSilent) {
    SquareWave wave(RATE);
    wave.set(true, 1);  // 1.19 MHz
    EXPECT_EQ(peak(render(wave, 1000)), 0);
    wave.set(true, 0);  // counts as 65,536: 18.2 Hz
    EXPECT_NEAR(wave.frequency(), 18.2, 0.05);
}

}  // namespace
}  // namespace platform
