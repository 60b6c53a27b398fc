// Pacing the virtual clock against the real one.
#include "platform/frontend/pacing.h"

#include <gtest/gtest.h>

#include "platform/pc/script.h"

namespace platform {
namespace {

constexpr int64_t MS = 1'000'000;
constexpr int64_t FRAME_NS =
    static_cast<int64_t>(FRAME_TICKS) * NS_PER_SECOND / TIMER_HZ;  // 27.46 ms

TEST(Pacer, FramesFollowTheRealClockWithoutDrift) {
    Pacer pacer;
    const int64_t start = 5'000 * MS;
    EXPECT_EQ(pacer.wait_ns(0, start), 0);  // the first tick anchors the clock
    EXPECT_EQ(pacer.wait_ns(FRAME_TICKS, start), FRAME_NS);
    // Woken a little late for one frame, the next is due on the original schedule, not
    // a whole frame after the late wake-up.
    EXPECT_NEAR(pacer.wait_ns(2 * FRAME_TICKS, start + FRAME_NS + 3 * MS), FRAME_NS - 3 * MS, 1);
    // A thousand frames on, still exact to the nanosecond.
    const int64_t due = start + 1000 * static_cast<int64_t>(FRAME_TICKS) * NS_PER_SECOND / TIMER_HZ;
    EXPECT_NEAR(static_cast<double>(pacer.due_ns(1000 * FRAME_TICKS)), static_cast<double>(due),
                1.0);
}

TEST(Pacer, KeyPollsSleepOnlyWhenAhead) {
    Pacer pacer;
    pacer.wait_ns(0, 0);
    // 40 empty polls of 25 ticks are under a millisecond of virtual time.
    EXPECT_LT(pacer.wait_ns(40 * 25, 0), MS);
    EXPECT_EQ(pacer.wait_ns(40 * 25, 2 * MS), 0);
}

TEST(Pacer, FallingFarBehindStartsAfresh) {
    Pacer pacer;
    pacer.wait_ns(0, 0);
    // Up to a quarter second late: no sleep, the program catches up.
    EXPECT_EQ(pacer.wait_ns(FRAME_TICKS, FRAME_NS + 200 * MS), 0);
    EXPECT_EQ(pacer.wait_ns(2 * FRAME_TICKS, 2 * FRAME_NS + 200 * MS), 0);
    // Stopped for a second: the tick becomes "now", and the next frame is a frame later.
    const int64_t resumed = 3 * FRAME_NS + 1000 * MS;
    EXPECT_EQ(pacer.wait_ns(3 * FRAME_TICKS, resumed), 0);
    EXPECT_NEAR(pacer.wait_ns(4 * FRAME_TICKS, resumed), FRAME_NS, 1);
}

}  // namespace
}  // namespace platform
