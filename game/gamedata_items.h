// The items of the game data block: the order, offsets and sizes that GAMEDATA is laid out
// in. This header stands alone (no library needed) so that the build tool which writes the
// file and the game which reads it share one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace game {

constexpr uint32_t GAMEDATA_SIZE = 11085;  // 0x2B4D bytes, the whole block and the file
constexpr size_t ITEM_COUNT = 97;

enum class Item : uint8_t {
    GOAL1,
    GOAL2,
    GOAL3,
    GOAL4,
    CONTROLS1,
    CONTROLS2,
    CONTROLS3,
    CONTROLS4,
    CONTROLS5,
    CONTROLS6,
    CONTROLS7,
    CONTROLS8,
    CONTROLS9,
    CONTROLS10,
    CONTROLS11,
    CONTROLS12,
    CONTROLS13,
    LANDSCAPE_TITLE_TEXT,
    DIFFICULTY_TITLE_TEXT,
    GRAVITY_TITLE_TEXT,
    THRUST_TITLE_TEXT,
    OPTIONS1,
    OPTIONS2,
    VERTICAL_LINE,
    HORIZONTAL_LINE,
    UP_LEFT,
    UP_RIGHT,
    DOWN_LEFT,
    DOWN_RIGHT,
    DATA_ERROR_TEXT,
    LANDSCAPE_ERROR_TEXT,
    LANDSCP_TEXT,
    EMPTY_TEXT,
    DIFFICULTY1,
    DIFFICULTY2,
    DIFFICULTY3,
    GRAVITY1,
    GRAVITY2,
    GRAVITY3,
    THRUST1,
    THRUST2,
    START_TEXT,
    LAST_TEXT,
    MODULE_TEXT,
    RT_CTRL_TEXT,
    RESULTS,
    OUT_OF,
    MISSILES_DESTROYED,
    GUNS_DESTROYED,
    RADIATION,
    PERCENT,
    ANALYSIS,
    REMARK0,
    REMARK10,
    REMARK20,
    REMARK30,
    REMARK40,
    REMARK50,
    REMARK60,
    REMARK70,
    REMARK80,
    REMARK90,
    REMARK100,
    CHOICE_TEXT,
    SQR_AX,
    SQR_DX,
    SINE,
    TANGENT,
    DIG_OUT,
    HIGH_THRUST_TABLE,
    NORMAL_THRUST_TABLE,
    LOW_THRUST_TABLE,
    SLOW_TABLE,
    FLOFF,
    FLAME,
    MODOFF,
    MODULE,
    BALLISTIC_TABLE,
    MISSILE_RUBBLE,
    THR_COL_CON,
    CAR_COL_CON,
    SEPARATE,
    RUBBLE,
    EMPTY_SILO,
    RT_ALT_MESSAGE,
    C_MESSAGE,
    THRUST_MESSAGE,
    NEW_MODULE_MESSAGE,
    UP_STARS,
    DOWN_STARS,
    BOMB_SOUND,
    MODULE_SOUND,
    CHAMPION_SOUND,
    GUN_SOUND,
    SIREN_SOUND,
    LANDED_SOUND,
    MISSILE_EXPLOSION_SOUND,
};

struct ItemInfo {
    uint16_t offset;  // within the block, and within the file
    uint16_t size;
};

// One entry per item, in file order; the items lie back to back with no gaps.
constexpr std::array<ItemInfo, ITEM_COUNT> ITEMS = {{
    {0, 7},        // GOAL1
    {7, 71},       // GOAL2
    {78, 66},      // GOAL3
    {144, 69},     // GOAL4
    {213, 11},     // CONTROLS1
    {224, 9},      // CONTROLS2
    {233, 22},     // CONTROLS3
    {255, 9},      // CONTROLS4
    {264, 11},     // CONTROLS5
    {275, 8},      // CONTROLS6
    {283, 12},     // CONTROLS7
    {295, 28},     // CONTROLS8
    {323, 10},     // CONTROLS9
    {333, 8},      // CONTROLS10
    {341, 3},      // CONTROLS11
    {344, 8},      // CONTROLS12
    {352, 3},      // CONTROLS13
    {355, 11},     // LANDSCAPE_TITLE_TEXT
    {366, 12},     // DIFFICULTY_TITLE_TEXT
    {378, 9},      // GRAVITY_TITLE_TEXT
    {387, 8},      // THRUST_TITLE_TEXT
    {395, 10},     // OPTIONS1
    {405, 70},     // OPTIONS2
    {475, 3},      // VERTICAL_LINE
    {478, 80},     // HORIZONTAL_LINE
    {558, 3},      // UP_LEFT
    {561, 3},      // UP_RIGHT
    {564, 3},      // DOWN_LEFT
    {567, 3},      // DOWN_RIGHT
    {570, 71},     // DATA_ERROR_TEXT
    {641, 79},     // LANDSCAPE_ERROR_TEXT
    {720, 468},    // LANDSCP_TEXT
    {1188, 78},    // EMPTY_TEXT
    {1266, 6},     // DIFFICULTY1
    {1272, 9},     // DIFFICULTY2
    {1281, 6},     // DIFFICULTY3
    {1287, 5},     // GRAVITY1
    {1292, 8},     // GRAVITY2
    {1300, 6},     // GRAVITY3
    {1306, 8},     // THRUST1
    {1314, 6},     // THRUST2
    {1320, 12},    // START_TEXT
    {1332, 22},    // LAST_TEXT
    {1354, 25},    // MODULE_TEXT
    {1379, 14},    // RT_CTRL_TEXT
    {1393, 9},     // RESULTS
    {1402, 8},     // OUT_OF
    {1410, 20},    // MISSILES_DESTROYED
    {1430, 16},    // GUNS_DESTROYED
    {1446, 17},    // RADIATION
    {1463, 3},     // PERCENT
    {1466, 10},    // ANALYSIS
    {1476, 247},   // REMARK0
    {1723, 56},    // REMARK10
    {1779, 78},    // REMARK20
    {1857, 50},    // REMARK30
    {1907, 120},   // REMARK40
    {2027, 182},   // REMARK50
    {2209, 86},    // REMARK60
    {2295, 99},    // REMARK70
    {2394, 29},    // REMARK80
    {2423, 88},    // REMARK90
    {2511, 61},    // REMARK100
    {2572, 38},    // CHOICE_TEXT
    {2610, 28},    // SQR_AX
    {2638, 80},    // SQR_DX
    {2718, 46},    // SINE
    {2764, 168},   // TANGENT
    {2932, 24},    // DIG_OUT
    {2956, 80},    // HIGH_THRUST_TABLE
    {3036, 80},    // NORMAL_THRUST_TABLE
    {3116, 80},    // LOW_THRUST_TABLE
    {3196, 65},    // SLOW_TABLE
    {3261, 40},    // FLOFF
    {3301, 2080},  // FLAME
    {5381, 40},    // MODOFF
    {5421, 1440},  // MODULE
    {6861, 2336},  // BALLISTIC_TABLE
    {9197, 74},    // MISSILE_RUBBLE
    {9271, 80},    // THR_COL_CON
    {9351, 80},    // CAR_COL_CON
    {9431, 80},    // SEPARATE
    {9511, 16},    // RUBBLE
    {9527, 74},    // EMPTY_SILO
    {9601, 108},   // RT_ALT_MESSAGE
    {9709, 108},   // C_MESSAGE
    {9817, 108},   // THRUST_MESSAGE
    {9925, 108},   // NEW_MODULE_MESSAGE
    {10033, 290},  // UP_STARS
    {10323, 226},  // DOWN_STARS
    {10549, 6},    // BOMB_SOUND
    {10555, 44},   // MODULE_SOUND
    {10599, 282},  // CHAMPION_SOUND
    {10881, 46},   // GUN_SOUND
    {10927, 102},  // SIREN_SOUND
    {11029, 22},   // LANDED_SOUND
    {11051, 34},   // MISSILE_EXPLOSION_SOUND
}};

constexpr std::array<std::string_view, ITEM_COUNT> ITEM_NAMES = {{
    "GOAL1",
    "GOAL2",
    "GOAL3",
    "GOAL4",
    "CONTROLS1",
    "CONTROLS2",
    "CONTROLS3",
    "CONTROLS4",
    "CONTROLS5",
    "CONTROLS6",
    "CONTROLS7",
    "CONTROLS8",
    "CONTROLS9",
    "CONTROLS10",
    "CONTROLS11",
    "CONTROLS12",
    "CONTROLS13",
    "LANDSCAPE_TITLE_TEXT",
    "DIFFICULTY_TITLE_TEXT",
    "GRAVITY_TITLE_TEXT",
    "THRUST_TITLE_TEXT",
    "OPTIONS1",
    "OPTIONS2",
    "VERTICAL_LINE",
    "HORIZONTAL_LINE",
    "UP_LEFT",
    "UP_RIGHT",
    "DOWN_LEFT",
    "DOWN_RIGHT",
    "DATA_ERROR_TEXT",
    "LANDSCAPE_ERROR_TEXT",
    "LANDSCP_TEXT",
    "EMPTY_TEXT",
    "DIFFICULTY1",
    "DIFFICULTY2",
    "DIFFICULTY3",
    "GRAVITY1",
    "GRAVITY2",
    "GRAVITY3",
    "THRUST1",
    "THRUST2",
    "START_TEXT",
    "LAST_TEXT",
    "MODULE_TEXT",
    "RT_CTRL_TEXT",
    "RESULTS",
    "OUT_OF",
    "MISSILES_DESTROYED",
    "GUNS_DESTROYED",
    "RADIATION",
    "PERCENT",
    "ANALYSIS",
    "REMARK0",
    "REMARK10",
    "REMARK20",
    "REMARK30",
    "REMARK40",
    "REMARK50",
    "REMARK60",
    "REMARK70",
    "REMARK80",
    "REMARK90",
    "REMARK100",
    "CHOICE_TEXT",
    "SQR_AX",
    "SQR_DX",
    "SINE",
    "TANGENT",
    "DIG_OUT",
    "HIGH_THRUST_TABLE",
    "NORMAL_THRUST_TABLE",
    "LOW_THRUST_TABLE",
    "SLOW_TABLE",
    "FLOFF",
    "FLAME",
    "MODOFF",
    "MODULE",
    "BALLISTIC_TABLE",
    "MISSILE_RUBBLE",
    "THR_COL_CON",
    "CAR_COL_CON",
    "SEPARATE",
    "RUBBLE",
    "EMPTY_SILO",
    "RT_ALT_MESSAGE",
    "C_MESSAGE",
    "THRUST_MESSAGE",
    "NEW_MODULE_MESSAGE",
    "UP_STARS",
    "DOWN_STARS",
    "BOMB_SOUND",
    "MODULE_SOUND",
    "CHAMPION_SOUND",
    "GUN_SOUND",
    "SIREN_SOUND",
    "LANDED_SOUND",
    "MISSILE_EXPLOSION_SOUND",
}};

constexpr ItemInfo item_info(Item item) {
    return ITEMS[static_cast<size_t>(item)];
}
constexpr std::string_view item_name(Item item) {
    return ITEM_NAMES[static_cast<size_t>(item)];
}

// The table must tile the block exactly.
constexpr bool items_tile_block() {
    uint32_t next = 0;
    for (const ItemInfo& info : ITEMS) {
        if (info.offset != next) return false;
        next += info.size;
    }
    return next == GAMEDATA_SIZE;
}
static_assert(items_tile_block());

}  // namespace game
