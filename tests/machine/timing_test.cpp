// The frame timer, the tunes and the random bytes.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/random.h"
#include "common/sound.h"
#include "common/timer.h"

namespace common {
namespace {

using platform::FRAME_TICKS;

// The deadline is the first moment, not before the work ends, at which bit 15 of the ticks since
// the frame began is set. Work of 50000 ticks already has the bit set and returns at once; 65536
// has it clear and waits until 98304.
TEST(FrameTimer, DeadlineFollowsBitFifteenOfTheCycle) {
    struct Case {
        const char* name;
        uint64_t work;
        uint64_t frame;
    } cases[] = {
        {"no work", 0, 32768},
        {"short work", 1000, 32768},
        {"just under a half cycle", 32767, 32768},
        {"exactly a half cycle", 32768, 32768},
        {"longer than a frame returns at once", 50000, 50000},
        {"just under a whole cycle", 65535, 65535},
        {"a whole cycle waits half of the next", 65536, 65536 + 32768},
        // 60 ms of work: 71,591 ticks, the frame ends 32,768 into the second cycle.
        {"much longer work", 71591, 65536 + 32768},
        {"past one and a half cycles", 65536 + 40000, 65536 + 40000},
    };
    for (const auto& c : cases) {
        // A start of 1000 shows that the cycle is counted from the first argument and not from the
        // clock's own zero.
        EXPECT_EQ(frame_deadline(1000, 1000 + c.work) - 1000, c.frame) << c.name;
    }
}

TEST(FrameTimer, ThreeFramesOfTheEditorClickLast98304Ticks) {
    platform::Machine machine;
    // The machine takes ownership of the stream; the raw pointer is kept only to read the log
    // while the machine lives.
    std::ostringstream* log = new std::ostringstream;
    machine.set_sound_log(std::unique_ptr<std::ostream>(log));
    SOUND_EFFECTS(machine, CLICK_DIVISOR);
    EXPECT_EQ(machine.now(), 3 * FRAME_TICKS);
    EXPECT_EQ(log->str(), "0 on 750\n98304 off\n");
}

TEST(Bell, IsATimedToneLowerThanTheClick) {
    platform::Machine machine;
    std::ostringstream* log = new std::ostringstream;
    machine.set_sound_log(std::unique_ptr<std::ostream>(log));
    BEEP(machine);
    // A larger divisor gives a lower pitch: 1331 for the bell against 750 * 3 / 2 = 1125.
    EXPECT_GT(platform::BELL_DIVISOR, CLICK_DIVISOR * 3 / 2);  // clearly lower in pitch
    EXPECT_EQ(log->str(), "0 on 1331\n" + std::to_string(platform::BELL_TICKS) + " off\n");
}

// A little bank of tunes: a two-note tune, a tune that runs into the siren, the siren.
class Tunes : public ::testing::Test {
  protected:
    // Byte offsets into the block, twice the index in words below: the siren's 2000 is word 7, so
    // 14.
    static constexpr uint16_t SHORT_TUNE = 2, TO_SIREN = 8, SIREN = 14;
    Tunes() {
        // The unused first word keeps the tunes away from offset 0, which in SOUND_DATA means that
        // nothing plays.
        const uint16_t words[] = {0,    1000,   1100,  0,  // the short tune at 2
                                  900,  0xFFFF,            // into the siren at 8
                                  3000,                    // no tune's word
                                  2000, 2200,   0xFFFF};   // the siren at 14
        for (const uint16_t w : words) {
            block.push_back(static_cast<uint8_t>(w & 0xFF));
            block.push_back(static_cast<uint8_t>(w >> 8));
        }
        machine.set_sound_log(std::unique_ptr<std::ostream>(log));
    }
    // The clock moves before the sound step, so the first tone is logged at 32768. The log
    // returned is the whole one since the start, not just what these steps added.
    std::string steps(int count) {
        for (int i = 0; i < count; ++i) {
            machine.wait_until(machine.now() + FRAME_TICKS);
            state.PLAY_SOUND(machine, TuneBank{block, SIREN});
        }
        return log->str();
    }
    std::vector<uint8_t> block;
    platform::Machine machine;
    std::ostringstream* log = new std::ostringstream;
    TuneState state;
};

TEST_F(Tunes, ATuneOfTwoTonesSoundsTwoFramesAndEnds) {
    state.start(SHORT_TUNE);
    EXPECT_EQ(steps(4), "32768 on 1000\n65536 on 1100\n98304 off\n");
    EXPECT_EQ(state.SOUND_DATA, 0);
}

TEST_F(Tunes, ContinueWordGoesIntoTheSirenInTheSameStep) {
    state.start(TO_SIREN);
    // The second step reads 0xFFFF at offset 10 and sounds the siren's 2000 without losing a
    // frame. The siren's own 0xFFFF at 18 leads back to 14 in the fourth step.
    EXPECT_EQ(steps(5),
              "32768 on 900\n65536 on 2000\n98304 on 2200\n131072 on 2000\n163840 on 2200\n");
    EXPECT_EQ(state.SOUND_DATA, SIREN + 4);
}

TEST_F(Tunes, SoundOffFreezesTheTuneWhereItStands) {
    state.start(SHORT_TUNE);
    steps(1);
    state.SOUND_FLAG = 0xFF;
    SPEAKER_OFF(machine);
    steps(3);
    EXPECT_EQ(state.SOUND_DATA, SHORT_TUNE + 2);
    state.SOUND_FLAG = 1;
    // The clock ran on while the tune stood still: 1 + 3 + 1 frames make 163840, yet the next tone
    // is the second one, 1100.
    EXPECT_EQ(steps(1), "32768 on 1000\n32768 off\n163840 on 1100\n");
}

TEST_F(Tunes, StartingATuneReplacesTheOneThatPlays) {
    state.start(TO_SIREN);
    steps(2);
    state.start(SHORT_TUNE);
    EXPECT_TRUE(state.playing(SHORT_TUNE, TO_SIREN));
    steps(1);
    EXPECT_EQ(state.SOUND_DATA, SHORT_TUNE + 2);
}

TEST_F(Tunes, ASirenThatContinuesIntoItselfEndsInsteadOfHanging) {
    // The start below is the continue word at 10, which leads to another one at 14. Following it
    // again would never reach a tone, so the step must end the tune.
    block[SIREN] = 0xFF;
    block[SIREN + 1] = 0xFF;
    state.start(TO_SIREN + 2);
    steps(1);
    EXPECT_EQ(state.SOUND_DATA, 0);
}

// The sum of the spins is not reset when a byte is fixed, so key 2 stores (1 + 2 + 3) * 11 = 66 in
// byte 2.
TEST(Random, FixRandomCyclesThroughTheFourBytes) {
    RandomState random;
    for (int key = 0; key < 5; ++key) {
        for (int poll = 0; poll <= key; ++poll) random.SPIN_RANDOM();
        random.FIX_RANDOM();
    }
    // Running sums of 1, 2, 3, 4, 5 spins of 11; the fifth overwrites byte 0.
    EXPECT_EQ(random.RANDOMNESS[0], static_cast<uint8_t>(15 * 11));
    EXPECT_EQ(random.RANDOMNESS[1], 3 * 11);
    EXPECT_EQ(random.RANDOMNESS[2], 6 * 11);
    EXPECT_EQ(random.RANDOMNESS[3], 10 * 11);
    EXPECT_EQ(random.RANDOMNESS_COUNTER, 1);
    // Word 1 is made of bytes 2 and 3, low byte first.
    EXPECT_EQ(random.randomness_word(1), 6 * 11 | (10 * 11) << 8);
}

TEST(Random, UntouchedPoolKeepsItsStartBytes) {
    const RandomState random;
    EXPECT_EQ(random.randomness_word(0), 0x639B);
    EXPECT_EQ(random.randomness_word(1), 0x94C4);
}

// The value is divided by 32, rounding towards zero, before it is multiplied, and any nonzero sign
// byte negates the result. So -500 gives -15 * 15 = -225, where an arithmetic shift would give -16
// * 15 = -240.
TEST(Random, ScaleByRandom) {
    struct Case {
        int16_t value;
        uint8_t sign, factor;
        int16_t expected;
    } cases[] = {
        {500, 1, 15, -225},    {500, 0, 15, 225},      {-500, 0, 15, -225}, {-500, 0x80, 1, 15},
        {31, 0, 15, 0},        {-31, 1, 15, 0},        {32, 0, 0, 0},       {-32768, 0, 1, -1024},
        {32767, 0, 15, 15345}, {-32768, 1, 15, 15360},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SCALE_BY_RANDOM(c.value, c.sign, c.factor), c.expected)
            << c.value << ' ' << int(c.sign) << ' ' << int(c.factor);
    }
}

}  // namespace
}  // namespace common
