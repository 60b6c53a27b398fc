// A sound landscape with a bit of everything, for the tests and the fuzz targets: hills, a
// gun, a silo, 120 columns, drawn as the editor's cursor leaves them.
#pragma once

#include <memory>

#include "common/landscape.h"
#include "tests/support/landscape_builder.h"

namespace sample {

inline std::unique_ptr<common::Landscape> varied() {
    test_support::LandscapeBuilder b;
    b.draw().draw(5).draw(-12).draw(30).draw().gun().draw().draw(-4).silo();
    for (int i = 0; i < 20; ++i) b.draw(i % 5 - 2);
    return b.close(120);
}

}  // namespace sample
