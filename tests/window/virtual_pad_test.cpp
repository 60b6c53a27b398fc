// The virtual pad's file, read without SDL: every line it cannot take is told with the
// file and the line, and nothing is thrown out of the start-up.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/input.h"

namespace platform {
namespace {

TEST(VirtualPadFile, EveryErrorNamesTheFileAndTheLine) {
    struct Case {
        const char* text;
        const char* error;  // empty: read
    };
    const Case cases[] = {
        {"attach\nwait 3  # a comment\npress A\nrelease A\ndetach\n", ""},
        {"attach\nwait 12345678901234567890123\n",
         "pad.txt:2: expected wait and a count of frames, of at most 12 digits (not "
         "'12345678901234567890123')"},
        {"wait -1\n",
         "pad.txt:1: expected wait and a count of frames, of at most 12 digits (not "
         "'-1')"},
        {"wait\n", "pad.txt:1: expected wait and a count of frames, of at most 12 digits (not '')"},
        {"attach\n\npress Z\n",
         "pad.txt:3: expected attach, detach, press BUTTON, release BUTTON or wait N"},
        {"jump\n", "pad.txt:1: expected attach, detach, press BUTTON, release BUTTON or wait N"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto pad = VirtualPad::read(c.text, "pad.txt", error);
        EXPECT_EQ(pad != nullptr, *c.error == '\0') << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // Each wait in range, together past the clock's: told, not wrapped round.
    std::string waits;
    for (int i = 0; i < 200; ++i) waits += "wait 999999999999\n";
    std::string error;
    EXPECT_EQ(VirtualPad::read(waits, "pad.txt", error), nullptr);
    EXPECT_EQ(error.substr(0, 45), "pad.txt:141: the waits add up to more than 46");
}

}  // namespace
}  // namespace platform
