// The frame timer: TIMERON restarts the interval timer's 65,536-tick cycle and
// DELAY_LOOP waits until bit 15 of the elapsed count is set.
#pragma once

#include <cstdint>

#include "platform/pc/machine.h"

namespace common {

constexpr uint64_t TIMER_CYCLE = 65536;

// The tick at which DELAY_LOOP returns, for a frame started at `start` and polled first
// at `now`: 32,768 ticks after the start, at once when between 32,768 and 65,535 ticks
// have passed.
// Kept: half-way into the current cycle when a whole cycle has passed, so a frame that
// overran a whole cycle waits again.
uint64_t frame_deadline(uint64_t start, uint64_t now);

class FrameTimer {
  public:
    explicit FrameTimer(platform::Machine& machine) : machine_(machine) {}
    void TIMERON();
    void DELAY_LOOP();

  private:
    platform::Machine& machine_;
    uint64_t start_ = 0;
};

}  // namespace common
