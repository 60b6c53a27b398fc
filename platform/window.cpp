#include <iostream>

#include "platform/runner.h"

namespace platform {

std::unique_ptr<Frontend> open_window(std::string_view title) {
    std::cerr << title << ": no window backend yet; run with --headless\n";
    return nullptr;
}

}  // namespace platform
