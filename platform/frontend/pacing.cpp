/*
 * Turns virtual ticks into real deadlines from one anchor pair, which wait_ns sets and due_ns
 * reads.
 */
#include "platform/frontend/pacing.h"

#include "platform/pc/script.h"

namespace platform {

int64_t Pacer::due_ns(uint64_t tick) const {
    // Ticks before the anchor (not expected) count as the anchor itself.
    const uint64_t ticks = tick > base_tick_ ? tick - base_tick_ : 0;
    // Splitting off whole seconds keeps the product below NS_PER_SECOND times TIMER_HZ, however
    // long the run has lasted.
    const uint64_t seconds = ticks / TIMER_HZ;
    const uint64_t rest = ticks % TIMER_HZ;
    return base_ns_ + static_cast<int64_t>(seconds) * NS_PER_SECOND +
           static_cast<int64_t>(rest * NS_PER_SECOND / TIMER_HZ);
}

int64_t Pacer::wait_ns(uint64_t tick, int64_t now_ns) {
    if (!anchored_ || now_ns - due_ns(tick) > MAX_LAG_NS) {
        anchored_ = true;
        base_tick_ = tick;
        base_ns_ = now_ns;
        return 0;
    }
    const int64_t wait = due_ns(tick) - now_ns;
    return wait > 0 ? wait : 0;
}

}  // namespace platform
