// The editing window and the scrolls: which part of the world the screen shows.
#pragma once

#include <cstdint>

namespace editor {

constexpr int16_t SCROLL_COLUMNS = 2;        // columns per sideways scroll
constexpr uint16_t SCROLL_ROWS = 16;         // rows per vertical scroll
constexpr uint16_t LOWEST_Y_OFFSET = 31760;  // 0x7C10, the deepest view
constexpr uint16_t NEW_LANDSCAPE_Y_OFFSET =
    15760;  // a new landscape's view: its first pixel mid-screen

// What BLOCK_MESSAGE can name: the editor has one bitmap message.
enum : uint16_t { NO_MESSAGE = 0, METER = 1 };

struct ViewState {
    int16_t X_OFFSET = 0;            // leftmost column shown, in columns
    uint16_t Y_OFFSET = 0;           // world Y on screen row 0
    uint16_t OVERVIEW_Y_OFFSET = 0;  // overview row on screen row 34
    uint8_t NO_CHECK = 0;            // 1 lets GRAPHIC_POINT reach rows 0 to 33
    uint16_t BLOCK_MESSAGE = NO_MESSAGE;
};

}  // namespace editor
