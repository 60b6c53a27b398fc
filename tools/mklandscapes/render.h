// A picture of a whole landscape, shrunk to fit: the outline, the ground below it dotted,
// the silos as filled squares, the guns as crosses and the first module's start as a
// ring. Written as a PBM (P4) in which lit pixels are black, as on paper.
#pragma once

#include <string>

#include "common/landscape.h"

namespace mklandscapes {

std::string render_pbm(const common::Landscape& tables, int max_width = 1800);

}  // namespace mklandscapes
