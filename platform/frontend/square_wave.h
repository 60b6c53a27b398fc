// The PC speaker as a sound: a square wave of 1,193,182 / divisor Hz, made sample by
// sample in the audio callback. It is kept quiet, and the level glides over a few
// milliseconds when the speaker goes on or off, so starts and stops do not click; the
// phase runs on across changes of pitch.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

constexpr double SPEAKER_PEAK = 0.5;  // of full scale at volume 100: -6 dBFS
constexpr int16_t SPEAKER_LEVEL = static_cast<int16_t>(32767 * SPEAKER_PEAK + 0.5);
// The volume a new player hears, in per cent of the full level: 6 dB below it (-12 dBFS),
// as loud as a desktop's other sounds, with room to turn it up.
constexpr int DEFAULT_VOLUME = 50;
constexpr double SPEAKER_RAMP_MS = 4.0;

class SquareWave {
  public:
    explicit SquareWave(int sample_rate);
    // The speaker's state as the program sets it; divisor 0 counts as 65,536.
    void set(bool on, uint16_t divisor);
    // The next samples of the sound.
    void render(std::span<int16_t> out);
    // The player's volume, 0 to 1 of the full level.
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
