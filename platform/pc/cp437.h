// Code page 437, the PC's text-mode character set, as Unicode.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

// The Unicode character shown for each of the 256 codes; code 0 shows as a space.
extern const std::array<char32_t, 256> CP437_TO_UNICODE;

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace platform
