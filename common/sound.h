// Speaker sounds: the game's tunes, one word a frame, and the editor's click and bell.
#pragma once

#include <cstdint>
#include <span>

#include "platform/pc/machine.h"

namespace common {

constexpr uint16_t TUNE_END = 0;
constexpr uint16_t TUNE_SIREN = 0xFFFF;
constexpr uint16_t CLICK_DIVISOR = 750;  // about 1,591 Hz

// Where the tunes live: the block of words that SOUND_DATA points into (the game data
// block), and the offset of the siren that 0xFFFF continues with.
struct TuneBank {
    std::span<const uint8_t> block;
    uint16_t siren;
};

struct TuneState {
    uint16_t SOUND_DATA = 0;  // offset of the next word in the bank, 0 when none
    uint8_t SOUND_FLAG = 1;   // 1 sound on, 0xFF sound off

    void start(uint16_t tune) { SOUND_DATA = tune; }
    // True when SOUND_DATA lies within the words [first, end).
    bool playing(uint16_t first, uint16_t end) const {
        return SOUND_DATA >= first && SOUND_DATA < end;
    }
    // One step of the current tune, after each frame's wait.
    void PLAY_SOUND(platform::Machine& machine, const TuneBank& bank);
};

void SPEAKER_OFF(platform::Machine& machine);

// The editor's click: a tone for three frame periods.
void SOUND_EFFECTS(platform::Machine& machine, uint16_t divisor);
// The editor's warning: the system bell, lower than the click.
void BEEP(platform::Machine& machine);

}  // namespace common
