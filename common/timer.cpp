/*
 * Computes when a frame's wait ends and waits until that tick.
 */
#include "common/timer.h"

namespace common {

uint64_t frame_deadline(uint64_t start, uint64_t now) {
    const uint64_t elapsed = now - start;
    if (elapsed % TIMER_CYCLE >= platform::FRAME_TICKS) return now;
    // With 70,000 ticks elapsed, one whole cycle has passed and the deadline is start + 65,536 +
    // 32,768.
    return start + elapsed / TIMER_CYCLE * TIMER_CYCLE + platform::FRAME_TICKS;
}

void FrameTimer::TIMERON() {
    start_ = machine_.now();
}

void FrameTimer::DELAY_LOOP() {
    machine_.wait_until(frame_deadline(start_, machine_.now()));
}

}  // namespace common
