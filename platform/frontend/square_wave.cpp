#include "platform/frontend/square_wave.h"

#include <algorithm>
#include <cmath>

#include "platform/pc/script.h"

namespace platform {

namespace {

// The band-limited correction of a step at phase 0 (polyBLEP): it rounds the corners of
// the square so that high notes do not alias into a hiss.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

SquareWave::SquareWave(int sample_rate)
    : sample_rate_(sample_rate), ramp_step_(1000.0 / (SPEAKER_RAMP_MS * sample_rate)) {}

void SquareWave::set(bool on, uint16_t divisor) {
    if (!on) {
        target_ = 0;  // the old pitch fades out
        return;
    }
    const double frequency = static_cast<double>(TIMER_HZ) / (divisor == 0 ? 65536 : divisor);
    frequency_ = frequency;
    // A tone above what the output can carry is as inaudible as it was on the speaker.
    target_ = frequency < sample_rate_ / 2 ? 1.0 : 0.0;
}

void SquareWave::render(std::span<int16_t> out) {
    const double dt = std::min(frequency_ / sample_rate_, 0.5);
    for (int16_t& sample : out) {
        if (level_ < target_) level_ = std::min(target_, level_ + ramp_step_);
        if (level_ > target_) level_ = std::max(target_, level_ - ramp_step_);
        double value = 0;
        if (level_ > 0 && dt > 0) {
            value = phase_ < 0.5 ? 1.0 : -1.0;
            value += blep(phase_, dt);
            value -= blep(std::fmod(phase_ + 0.5, 1.0), dt);
        }
        sample = static_cast<int16_t>(std::lround(value * level_ * volume_ * SPEAKER_LEVEL));
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}

}  // namespace platform
