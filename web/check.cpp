// The landscape check the site's pages run on a file before it goes into a slot: the
// rules of the programs' own loader, compiled for the browser.
#include <emscripten.h>

#include <cstdint>
#include <span>
#include <string>

#include "common/landscape.h"
#include "common/validate.h"

// An empty string for a sound landscape file, else what is wrong with it. The text lives
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* orb_check_landscape(const uint8_t* bytes, int size) {
    static std::string why;
    const std::span<const uint8_t> file(bytes, static_cast<size_t>(size < 0 ? 0 : size));
    // A landscape file is the tables' image, no more and no less.
    if (file.size() > common::LANDSCAPE_BYTES) {
        why = "longer than 51,040 bytes";
        return why.c_str();
    }
    const common::LandscapeCheck check = common::check_landscape(file);
    why = check.sound() ? "" : check.describe();
    return why.c_str();
}
