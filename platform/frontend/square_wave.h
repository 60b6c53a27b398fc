// The PC speaker as a sound: a square wave of 1,193,182 / divisor Hz, made sample by
// sample in the audio callback. It is kept quiet, and the level glides over a few
// milliseconds when the speaker goes on or off, so starts and stops do not click; the
// phase runs on across changes of pitch.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

constexpr int16_t SPEAKER_LEVEL = 2400;  // peak amplitude, well below full scale
constexpr double SPEAKER_RAMP_MS = 4.0;

class SquareWave {
  public:
    explicit SquareWave(int sample_rate);
    // The speaker's state as the program sets it; divisor 0 counts as 65,536.
    void set(bool on, uint16_t divisor);
    // The next samples of the sound.
    void render(std::span<int16_t> out);
    // The player's volume, 0 to 1 of the usual level.
    void set_volume(double volume) { volume_ = volume; }

    double frequency() const { return frequency_; }

  private:
    double sample_rate_;
    double phase_ = 0;      // 0 to 1 over one period
    double frequency_ = 0;  // of the wave that is sounding or fading
    double level_ = 0;      // 0 to 1
    double target_ = 0;
    double ramp_step_;
    double volume_ = 1.0;
};

}  // namespace platform
