#include "common/sound.h"

#include "common/bytes.h"
#include "common/timer.h"

namespace common {

namespace {

// Hardened: past the end of the block reads as the end of the tune.
uint16_t word_at(std::span<const uint8_t> block, uint32_t offset) {
    return word_or(block, offset, TUNE_END);
}

}  // namespace

void TuneState::PLAY_SOUND(platform::Machine& machine, const TuneBank& bank) {
    if (SOUND_DATA == 0 || SOUND_FLAG == 0xFF) return;
    uint16_t word = word_at(bank.block, SOUND_DATA);
    if (word == TUNE_END) {
        machine.speaker_off();
        SOUND_DATA = 0;
        return;
    }
    if (word == TUNE_SIREN) {
        SOUND_DATA = bank.siren;
        word = word_at(bank.block, SOUND_DATA);
        // Hardened: a siren that itself starts with 0xFFFF (a damaged data file) would jump to
        // itself for ever; it ends the tune instead.
        if (word == TUNE_END || word == TUNE_SIREN) {
            machine.speaker_off();
            SOUND_DATA = 0;
            return;
        }
    }
    machine.speaker_on(word);
    SOUND_DATA = static_cast<uint16_t>(SOUND_DATA + 2);
}

void SPEAKER_OFF(platform::Machine& machine) {
    machine.speaker_off();
}

void SOUND_EFFECTS(platform::Machine& machine, uint16_t divisor) {
    machine.speaker_on(divisor);
    FrameTimer timer(machine);
    for (int i = 0; i < 3; ++i) {
        timer.TIMERON();
        timer.DELAY_LOOP();
    }
    machine.speaker_off();
}

void BEEP(platform::Machine& machine) {
    machine.dos_putchar(platform::BEL);
}

}  // namespace common
