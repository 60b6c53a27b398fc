/*
 * Resets a whole landscape block to a blank description and a one-pixel outline.
 */
#include "common/landscape.h"

namespace common {

void Landscape::START_NEW_LANDSCAPE() {
    // Must come first, since it also zeroes the description and record written below.
    clear();
    const auto description = DESCRIPTION();
    description[0] = uint8_t(DESCRIPTION_LENGTH);
    description[1] = uint8_t(DESCRIPTION_LENGTH >> 8);
    for (int i = 0; i < DESCRIPTION_LENGTH; ++i) set_description_char(i, ' ');
    set_max_off(0);
    set_first_landscape_table(0, 0);
    set_record_top(0, NEW_LANDSCAPE_TOP);
    set_record_row_count(0, 1);
    set_main_landscape_table(RECORD_HEADER, 0x80);
}

}  // namespace common
