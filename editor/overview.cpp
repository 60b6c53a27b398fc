// The overview: every column of the landscape at a 32nd of its size, the editing window's
// frame, the world's borders and the data meter.
#include "editor/overview.h"

#include <algorithm>

#include "common/menu.h"
#include "editor/editor.h"

namespace editor {

Next Editor::OVERVIEW() {
    // The window's rows about 250 rows down the overview, as far as the world allows.
    const int offset = view.Y_OFFSET / OVERVIEW_SCALE - OVERVIEW_ABOVE;
    view.OVERVIEW_Y_OFFSET = uint16_t(std::clamp<int>(offset, 0, OVERVIEW_LOWEST));
    DRAW_OVERVIEW();
    for (;;) {
        switch (wait_key()) {
            case common::KEY_Q:
                // Kept: the full-pool rule of the key loop does not apply here. A refused quit
                // goes back to the editing window.
                return EXIT();
            case common::KEY_TAB:
                return Next::Edit;
            case common::KEY_ESC:
                INSTRUCTIONS();
                DRAW_OVERVIEW();
                break;
            case common::KEY_DOWN:
                if (view.OVERVIEW_Y_OFFSET == OVERVIEW_LOWEST) break;
                view.OVERVIEW_Y_OFFSET = uint16_t(
                    std::min<int>(view.OVERVIEW_Y_OFFSET + OVERVIEW_STEP, OVERVIEW_LOWEST));
                DRAW_OVERVIEW();
                break;
            case common::KEY_UP:
                if (view.OVERVIEW_Y_OFFSET == 0) break;
                view.OVERVIEW_Y_OFFSET =
                    uint16_t(std::max<int>(view.OVERVIEW_Y_OFFSET - OVERVIEW_STEP, 0));
                DRAW_OVERVIEW();
                break;
            default:
                break;
        }
    }
}

void Editor::DRAW_OVERVIEW() {
    CLEAR_SCREEN();
    // The editing window: 80 columns and 480 rows at the overview's scale.
    const int fx = view.X_OFFSET / 4 + OVERVIEW_LEFT;
    const int fy = view.Y_OFFSET / OVERVIEW_SCALE - view.OVERVIEW_Y_OFFSET + OVERVIEW_TOP_ROW;
    HORIZONTAL_LINE(fy, fx, fx + 20);
    HORIZONTAL_LINE(fy + 15, fx, fx + 20);
    VERTICAL_LINE(fx, fy, fy + 15);
    VERTICAL_LINE(fx + 20, fy, fy + 15);

    view.NO_CHECK = 1;
    constexpr int border_top = OVERVIEW_TOP_ROW - 1, bottom = platform::SCREEN_HEIGHT - 1;
    if (view.OVERVIEW_Y_OFFSET == 0) HORIZONTAL_LINE(border_top, LEFT_BORDER, RIGHT_BORDER);
    if (view.OVERVIEW_Y_OFFSET == OVERVIEW_LOWEST)
        HORIZONTAL_LINE(bottom, LEFT_BORDER, RIGHT_BORDER);
    VERTICAL_LINE(LEFT_BORDER, border_top, bottom);
    VERTICAL_LINE(RIGHT_BORDER, border_top, bottom);

    // The data meter: the pool's 42,000 bytes at 256 bytes a column, ticks 41 columns apart.
    view.BLOCK_MESSAGE = METER;
    DRAW_MESSAGE();
    HORIZONTAL_LINE(METER_TOP, METER_LEFT, METER_RIGHT);
    HORIZONTAL_LINE(METER_BOTTOM, METER_LEFT, METER_RIGHT);
    VERTICAL_LINE(METER_LEFT, METER_TOP, METER_BOTTOM);
    VERTICAL_LINE(METER_RIGHT, METER_TOP, METER_BOTTOM);
    for (const int x : {279, 320, 361}) VERTICAL_LINE(x, 24, 28);
    for (const int x : {258, 299, 340, 381}) VERTICAL_LINE(x, 26, 28);
    const int w = cursor.MAIN_OFFSET / 256;
    for (int y = BAR_TOP; y <= BAR_BOTTOM; ++y) HORIZONTAL_LINE(y, METER_LEFT, METER_LEFT + w);
    view.NO_CHECK = 0;

    // Four neighbouring columns share a screen column, and their marks overlap.
    for (int c = 0; c <= cursor.X_BYTE; ++c) {
        const int x = c / 4 + OVERVIEW_LEFT;
        const int y = tables_.top(c) / OVERVIEW_SCALE - view.OVERVIEW_Y_OFFSET + OVERVIEW_TOP_ROW;
        const int n = (tables_.row_count(c) + 16) / OVERVIEW_SCALE;
        VERTICAL_LINE(x, y, y + n);
    }
}

}  // namespace editor
