// Landing: the touch-down gate, the bounce, take-off, and the silo that a module standing
// on it for 50 frames destroys.
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

// A module whose last image row lies on a lit screen row: the byte LANDING reads is the
// one after the module's top-left byte, 23 rows down.
struct Landing : Weapons {
    static constexpr int ROW = 100, BYTE = 40;
    static constexpr int TOUCH = (ROW + 23) * 80 + BYTE + 1;
    void SetUp() override {
        Weapons::SetUp();
        g->sprite.BITE = ROW * 80 + BYTE;
        g->sprite.BIT = 0;
        g->flight.NEW_X_POS = g->flight.X_POS = BYTE * 8;
        g->flight.NEW_Y_POS = g->flight.Y_POS = ROW;
        g->flow.DEFAULT_THRUST = GameData::offset(Item::NORMAL_THRUST_TABLE);
        g->flow.THRUST_OFFSET = GameData::offset(Item::LOW_THRUST_TABLE);
        g->frame.CUT_THRUST = 1;
        g->frame.BLOCK_MESSAGE = g->message(Item::THRUST_MESSAGE);
        touch(0xFF);
    }
    void touch(uint8_t pixels) { machine.vga().page()[TOUCH] = pixels; }
};

TEST_F(Landing, GateBounceAndTouchDown) {
    enum Outcome { LANDS, BOUNCES, NOTHING };
    struct Case {
        int16_t v, h;
        Outcome outcome;
        int16_t v_after, h_after;
    };
    for (const Case c : {
             Case{499, 0, LANDS, 0, 0},
             Case{0, 599, LANDS, 0, 0},
             Case{0, -599, LANDS, 0, 0},
             Case{500, 0, BOUNCES, -125, 0},
             Case{799, 40, BOUNCES, -199, 10},
             Case{600, -7, BOUNCES, -150, -1},  // a quarter, truncated towards zero
             Case{600, 7, BOUNCES, -150, 1},
             Case{800, 0, NOTHING, 800, 0},
             Case{-1, 0, NOTHING, -1, 0},
             Case{100, 600, NOTHING, 100, 600},
             Case{100, -600, NOTHING, 100, -600},
         }) {
        g->landing.LANDED = 0;
        g->flight.VSPEED = c.v;
        g->flight.HSPEED = c.h;
        g->LANDING();
        const std::string name = std::to_string(c.v) + ", " + std::to_string(c.h);
        EXPECT_EQ(g->landing.LANDED, c.outcome == LANDS ? 1 : 0) << name;
        EXPECT_EQ(g->flight.VSPEED, c.v_after) << name;
        EXPECT_EQ(g->flight.HSPEED, c.h_after) << name;
    }
}

TEST_F(Landing, ATiltedModuleNeverLands) {
    for (const int16_t rotation : {2, 38}) {
        g->flight.ROTATION = rotation;
        g->flight.VSPEED = 100;
        g->LANDING();
        EXPECT_EQ(g->landing.LANDED, 0);
        EXPECT_EQ(g->flight.VSPEED, 100);
    }
}

TEST_F(Landing, TouchDownNeedsEveryPixelOfTheMask) {
    const std::array<uint8_t, 8> masks{0xFE, 0xFE, 0xFE, 0xFE, 0x7F, 0x3F, 0x1F, 0x0F};
    for (int b = 0; b < 8; ++b) {
        g->sprite.BIT = static_cast<uint16_t>(b);
        const uint8_t mask = masks[b];
        const uint8_t lowest = static_cast<uint8_t>(mask & -mask);
        g->landing.LANDED = 0;
        g->flight.VSPEED = 100;
        touch(static_cast<uint8_t>(mask ^ lowest));
        g->LANDING();
        EXPECT_EQ(g->landing.LANDED, 0) << "b = " << b;
        touch(mask);
        g->LANDING();
        EXPECT_EQ(g->landing.LANDED, 1) << "b = " << b;
    }
}

TEST_F(Landing, TouchDownRestoresThrustAndTakesTheMessageDown) {
    machine.vga().page()[34] = 0xFF;  // inside the message block
    g->flight.VSPEED = 10;
    g->LANDING();
    EXPECT_EQ(g->landing.LANDED, 1);
    EXPECT_EQ(g->tune.SOUND_DATA, GameData::offset(Item::LANDED_SOUND));
    EXPECT_EQ(g->frame.CUT_THRUST, -1);
    EXPECT_EQ(g->flow.THRUST_OFFSET, g->flow.DEFAULT_THRUST);
    EXPECT_EQ(g->frame.BLOCK_MESSAGE, 0);
    EXPECT_EQ(machine.vga().peek(34), 0);
    EXPECT_EQ(g->landing.MISSILE_COUNTER, 0);  // plain ground
}

TEST_F(Landing, TakeOffWhenTheTakeOffPixelGoesDark) {
    g->landing.LANDED = 1;
    touch(TAKE_OFF_PIXEL);
    g->LANDING();
    EXPECT_EQ(g->landing.LANDED, 1);
    touch(static_cast<uint8_t>(0xFF & ~TAKE_OFF_PIXEL));
    g->LANDING();
    EXPECT_EQ(g->landing.LANDED, 0);
}

// Flat ground with silos whose left columns are 20 and 40, on screen with the module
// standing on the first one.
struct Silo : Weapons {
    static constexpr int LEFT = 20;
    void SetUp() override {
        Weapons::SetUp();
        test_support::LandscapeBuilder b;
        for (int x = 0; x < LEFT; ++x) b.draw();
        b.silo();
        for (int x = LEFT + 2; x < 40; ++x) b.draw();
        b.silo();
        set_landscape(b.close(200));
        g->flow.MISSILES = g->flow.TOTAL_MISSILES = 2;
        // Sixteen tones and the end of the tune.
        for (int w = 0; w < 16; ++w) put_byte(Item::MISSILE_EXPLOSION_SOUND, 2 * w, 0x10);
        g->flow.MODULES = 3;
        set_view(0, GROUND - 240);
        stand_at(8 * LEFT);
        g->sweep.IGNORE_SCROLL = 1;
        g->UPDATE_LANDSCAPE();
        // The last row of the module's image lies on the silo's top row.
        g->sprite.BITE =
            static_cast<uint16_t>(g->flight.NEW_Y_POS * 80 + (g->flight.NEW_X_POS >> 3));
        g->sprite.BIT = static_cast<uint16_t>(g->flight.NEW_X_POS & 7);
        g->flight.VSPEED = 100;
    }
    void stand_at(int world_x) {
        g->flight.NEW_X_POS = g->flight.X_POS = static_cast<int16_t>(world_x);
        g->flight.NEW_Y_POS = g->flight.Y_POS = 240 - 23;
    }
    void stand(int frames) {
        for (int i = 0; i < frames; ++i) g->LANDING();
    }
};

TEST_F(Silo, EitherColumnFindsTheLeftOne) {
    for (const int x : {8 * LEFT - 16, 8 * LEFT, 8 * LEFT + 8}) {
        stand_at(x);
        g->landing.LANDED = 0;
        g->landing.TARGET_MISSILE = 0;
        g->flight.VSPEED = 100;
        g->sprite.BITE = static_cast<uint16_t>(g->flight.NEW_Y_POS * 80 + (x >> 3));
        g->LANDING();
        EXPECT_EQ(g->landing.LANDED, 1) << x;
        EXPECT_EQ(g->landing.TARGET_MISSILE, LEFT) << x;
        EXPECT_EQ(g->landing.MISSILE_COUNTER, 1) << x;
        EXPECT_EQ(g->landing.MISSILE_MAX, SILO_FRAMES) << x;
    }
}

TEST_F(Silo, TakingOffAfter48FramesSavesTheMissile) {
    g->LANDING();
    stand(47);
    EXPECT_EQ(g->landing.MISSILE_COUNTER, 48);
    machine.vga().page()[g->sprite.BITE + TOUCH_ROW_BYTE] = 0;  // lifted a pixel
    g->LANDING();
    EXPECT_EQ(g->landing.LANDED, 0);
    EXPECT_EQ(g->landing.MISSILE_COUNTER, 0);
    EXPECT_EQ(g->landscape.GUN_TABLE(LEFT), common::SILO_COLUMN);
    EXPECT_EQ(g->flow.MISSILES, 2);

    machine.vga().page()[g->sprite.BITE + TOUCH_ROW_BYTE] = 0xFF;
    g->LANDING();
    EXPECT_EQ(g->landing.MISSILE_COUNTER, 1);  // a new landing counts again from 1
}

TEST_F(Silo, FiftyFramesDestroyTheMissile) {
    g->flight.HSPEED = 0;
    g->LANDING();
    stand(48);
    EXPECT_EQ(g->landing.MISSILE_COUNTER, 49);
    EXPECT_EQ(g->flow.MISSILES, 2);
    const uint64_t before = machine.now();
    const int top = g->landscape.top(LEFT);

    g->LANDING();
    EXPECT_EQ(g->landing.MISSILE_COUNTER, 0);
    EXPECT_EQ(g->flow.MISSILES, 1);
    EXPECT_EQ(g->landing.MISSILES_WASTED, 1);
    EXPECT_EQ(g->flow.MODULES, 3);
    EXPECT_EQ(g->landscape.GUN_TABLE(LEFT), 0);
    EXPECT_EQ(g->landscape.GUN_TABLE(LEFT + 1), 0);
    EXPECT_EQ(g->landing.LANDED, 0);
    EXPECT_EQ(g->tune.SOUND_DATA, GameData::offset(Item::MISSILE_EXPLOSION_SOUND) + 2 * 12);
    EXPECT_GE(machine.now() - before, 12 * platform::FRAME_TICKS);  // twelve shakes
    // The view and the module are back where they were.
    EXPECT_EQ(g->view.NEW_Y_OFFSET, GROUND - 240);
    EXPECT_EQ(g->view.Y_OFFSET, GROUND - 240);
    EXPECT_EQ(g->flight.NEW_Y_POS, 240 - 23);
    EXPECT_EQ(g->flight.Y_POS, 240 - 23);
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 0);

    // The silo's rows are the rubble; its records keep their place.
    for (int r = 0; r < common::SILO_ROWS; ++r) {
        EXPECT_EQ(g->landscape.row(LEFT, r), g->data.byte(Item::MISSILE_RUBBLE, r));
        EXPECT_EQ(g->landscape.row(LEFT + 1, r), g->data.byte(Item::MISSILE_RUBBLE, 37 + r));
    }
    EXPECT_EQ(g->landscape.top(LEFT), top);

    // Sixteen sparks rise from the silo's middle; the module keeps its own speeds.
    for (uint16_t o = SPARK_RECORDS; o < SPARK_RECORDS + 16 * 17; o += RECORD_BYTES) {
        EXPECT_EQ(g->projectiles.BALLISTIC.flags(o), HARMLESS_RECORD);
        EXPECT_EQ(g->projectiles.BALLISTIC.get(o, B_X_POS), 8 * LEFT + 7);
        EXPECT_EQ(g->projectiles.BALLISTIC.get(o, B_Y_POS), top + 19);
    }
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SPARK_RECORDS + 16 * 17), 0);
    EXPECT_EQ(g->sparks.SPEED, 600);
    EXPECT_EQ(g->flight.HSPEED, 0);
    EXPECT_EQ(g->flight.VSPEED, 0);
}

TEST_F(Silo, TheFourthSiloGivesAModule) {
    g->landing.MISSILES_WASTED = 3;
    g->LANDING();
    stand(49);
    EXPECT_EQ(g->landing.MISSILES_WASTED, 0);
    EXPECT_EQ(g->flow.MODULES, 4);
    EXPECT_EQ(g->frame.BLOCK_MESSAGE, g->message(Item::NEW_MODULE_MESSAGE));
    EXPECT_EQ(g->frame.NMM_COUNTER, BONUS_MESSAGE_FRAMES);
    EXPECT_EQ(g->flow.MISSILES, 1);
}

TEST_F(Silo, TheLastSiloShowsTheChampionMessageInstead) {
    g->flow.MISSILES = 1;
    g->landing.MISSILES_WASTED = 3;
    g->LANDING();
    stand(49);
    EXPECT_EQ(g->flow.MISSILES, 0);
    EXPECT_EQ(g->flow.MODULES, 4);
    EXPECT_EQ(g->frame.BLOCK_MESSAGE, g->message(Item::C_MESSAGE));
    EXPECT_EQ(g->tune.SOUND_DATA, GameData::offset(Item::CHAMPION_SOUND));
}

// The module stands on the rubble's top row and touches down again in the next frame.
// That touch-down lands as any other, but the message and the tune of the destruction
// play on; a later touch-down takes them down as usual.
TEST_F(Silo, TheTouchDownOnFreshRubbleKeepsTheMessageAndTheTune) {
    struct Case {
        uint16_t missiles;
        Item message;
        Item tune;
    };
    for (const Case c : {Case{2, Item::NEW_MODULE_MESSAGE, Item::MISSILE_EXPLOSION_SOUND},
                         Case{1, Item::C_MESSAGE, Item::CHAMPION_SOUND}}) {
        g = std::make_unique<Game>(machine);
        SetUp();  // the graphics page set afresh: a blank page
        g->flow.MISSILES = c.missiles;
        g->landing.MISSILES_WASTED = 3;
        g->LANDING();
        stand(49);
        ASSERT_EQ(g->landing.LANDED, 0);
        const uint16_t tune = g->tune.SOUND_DATA;
        EXPECT_EQ(g->frame.BLOCK_MESSAGE, g->message(c.message));
        ASSERT_GE(tune, GameData::offset(c.tune));

        g->flight.VSPEED = 40;  // a frame of gravity
        g->flight.HSPEED = 0;
        machine.vga().page()[g->sprite.BITE + TOUCH_ROW_BYTE] = 0xFF;
        g->LANDING();
        EXPECT_EQ(g->landing.LANDED, 1);
        EXPECT_EQ(g->flight.VSPEED, 0);
        EXPECT_EQ(g->frame.CUT_THRUST, -1);
        EXPECT_EQ(g->frame.BLOCK_MESSAGE, g->message(c.message));
        EXPECT_EQ(g->tune.SOUND_DATA, tune);

        // Lifted off, and down again: now the landing sound and no message.
        machine.vga().page()[g->sprite.BITE + TOUCH_ROW_BYTE] = 0;
        g->LANDING();
        ASSERT_EQ(g->landing.LANDED, 0);
        g->flight.VSPEED = 40;
        machine.vga().page()[g->sprite.BITE + TOUCH_ROW_BYTE] = 0xFF;
        g->LANDING();
        EXPECT_EQ(g->landing.LANDED, 1);
        EXPECT_EQ(g->frame.BLOCK_MESSAGE, 0);
        EXPECT_EQ(g->tune.SOUND_DATA, GameData::offset(Item::LANDED_SOUND));
    }
}

}  // namespace
}  // namespace weapons_test
