// The landscape of the recorded flight: flat ground with a gun and a silo near the start.
#pragma once

#include <memory>

#include "common/landscape.h"
#include "tests/support/landscape_builder.h"

namespace flight {

constexpr int GUN = 11;   // the gun's left column, under the module's start
constexpr int SILO = 16;  // the silo's left column
constexpr int GROUND = common::NEW_LANDSCAPE_TOP;

inline std::unique_ptr<common::Landscape> landscape() {
    test_support::LandscapeBuilder b;
    while (b.cursor_column() < GUN) b.draw();
    b.gun();
    while (b.cursor_column() < SILO) b.draw();
    b.silo();
    return b.close(120);
}

}  // namespace flight
