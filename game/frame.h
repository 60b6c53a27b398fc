// The frame loop's own state: the frame counter, the rotation key repeat, the thrust
// cut, the quit key and the bitmap message on display.
#pragma once

#include <cstdint>
#include <ostream>

namespace game {

// What a frame, or a screen between frames, leads to.
enum class FrameResult : uint8_t {
    Continue,    // the next frame of this module
    ReportCard,  // "q": the report card
    NextModule,  // the between-modules screen chose the next module: RESTART
};

constexpr uint8_t START_NO_BOMB = 10;  // frames before the first bomb of a module
constexpr int16_t LAST_ROTATION = 38;

struct FrameState {
    uint8_t SLOW_COUNTER = 1;  // never reset
    uint8_t NO_BOMB = 0;
    int8_t DIRECTION = 0;  // 1 or -1
    uint8_t CYCLE = 0;
    uint8_t FAST_CYCLE = 0;
    int8_t CUT_THRUST = 0;  // 1 while the thrust is cut, else 0 or -1
    uint8_t QUIT_FLAG = 0;
    uint16_t BLOCK_MESSAGE = 0;  // game data offset of the message on display, 0 for none
    uint16_t NMM_COUNTER = 0;
    // 0 flying; 1 hit, the crash begins next frame; 2 or 3 while the crash runs.
    uint8_t MODULE_COLLISION_FLAG = 0;
};

}  // namespace game
