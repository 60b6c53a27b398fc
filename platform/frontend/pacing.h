// Pacing of the virtual clock against the real one: a virtual tick is due at a real time
// fixed by one anchor pair. Sleeping to that time keeps the program at the PC's speed
// without drift; when the real clock has fallen far behind (the process was stopped, or
// the machine is too slow for a while) the anchor moves rather than letting the program
// race to catch up.
#pragma once

#include <cstdint>

namespace platform {

constexpr int64_t NS_PER_SECOND = 1'000'000'000;
constexpr int64_t MAX_LAG_NS = 250'000'000;  // further behind than this: start afresh

class Pacer {
  public:
    // Nanoseconds from real time `now_ns` until `tick` is due; 0 when it is due already.
    // Re-anchors when the tick is more than MAX_LAG_NS overdue, or on the first call.
    int64_t wait_ns(uint64_t tick, int64_t now_ns);
    // The real time at which the tick is due.
    int64_t due_ns(uint64_t tick) const;

  private:
    bool anchored_ = false;
    uint64_t base_tick_ = 0;
    int64_t base_ns_ = 0;
};

}  // namespace platform
