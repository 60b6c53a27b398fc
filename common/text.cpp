/*
 * Builds text records from plain strings and prints a record's characters through the machine.
 */
#include "common/text.h"

namespace common {

std::vector<uint8_t> make_text_record(std::string_view text) {
    // The header's count has 16 bits, so a longer text is cut to its first 65,535 characters.
    const size_t count = std::min<size_t>(text.size(), 0xFFFF);
    std::vector<uint8_t> record(2 + count);
    const auto header = text_header(count);
    std::copy(header.begin(), header.end(), record.begin());
    std::copy_n(text.begin(), count, record.begin() + 2);
    return record;
}

void PRINT_TEXT(platform::Machine& machine, int row, int column, uint8_t attribute,
                std::span<const uint8_t> record) {
    machine.print_string(row, column, attribute, text_chars(record));
}

}  // namespace common
