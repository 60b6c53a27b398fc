// The page's game controllers through the browser's Gamepad API (html5.h): the pads are
// looked at while the program takes its events, and only once a pad has shown itself, so
// that a page without one never polls. Each change goes through the controls as a window
// controller's does.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/browser/gamepads.h"

namespace platform {

class PageGamepads {
  public:
    PageGamepads();
    PageGamepads(const PageGamepads&) = delete;
    PageGamepads& operator=(const PageGamepads&) = delete;
    ~PageGamepads();

    // What the pads changed since the last look, at most once per SAMPLE_INTERVAL_NS.
    std::vector<PadChange> sample(int64_t now_ns);
    // Whether a pad is being followed: the program then looks this often, as the browser
    // tells of a pad's buttons only when asked.
    bool watching() const { return watching_; }
    static constexpr int64_t SAMPLE_INTERVAL_NS = 8'000'000;

  private:
    BrowserPads pads_;
    // A pad has been seen, or has come or gone, since the pads were last all away.
    bool watching_ = false;
    int64_t next_ns_ = 0;
};

}  // namespace platform
