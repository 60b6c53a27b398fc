// The crash sequence frame by frame: the break-up, the spins, the slowdown, the lost
// section, the message delay, the keyboard poll and the way to the next module.
#include "crash_fixture.h"

namespace {

using namespace game;
using crash_test::CrashGame;
using crash_test::GROUND_Y;

using CrashSequence = CrashGame;

TEST_F(CrashSequence, MidAirHitSeparatesTheSectionsAlongTheModuleAxis) {
    place_module(400, 500);
    // ROTATION is twice the orientation, and a SEPARATE entry is two words, so 4 picks the words
    // at bytes 8 and 10 that the fixture filled.
    g->flight.ROTATION = 4;  // SEPARATE entry 2: (3, -5)
    hit(1000, 200);
    // COLLISION is called directly, not through crash_frame, so RANDOM1 is still the fixture's
    // 0x21 when the spins are drawn; the values expected for them below depend on it.
    EXPECT_EQ(g->COLLISION(), FrameResult::Continue);

    struct Expected {
        uint16_t record;
        int16_t x, y, h, v, shape;
    };
    // The axis (3, -5) times the separation speed 100 is (300, -500). The thruster pieces lose it,
    // 1000 - 300 = 700 and 200 + 500 = 700, and the cargo pieces gain it, 1300 and -300. Places
    // are the module's corner plus the fixture's offsets, with 8 more for each further piece. A
    // thruster orientation takes 36 shape bytes, 18 a piece; a cargo orientation takes 78, 26 a
    // piece.
    for (const Expected e : {
             Expected{1020, 404, 516, 700, 700, 18 + 2 * 36},
             Expected{1037, 412, 516, 700, 700, 18 + 2 * 36 + 18},
             Expected{1054, 400, 502, 1300, -300, 738 + 2 * 78},
             Expected{1071, 408, 502, 1300, -300, 738 + 2 * 78 + 26},
             Expected{1088, 416, 502, 1300, -300, 738 + 2 * 78 + 52},
         }) {
        EXPECT_EQ(g->projectiles.BALLISTIC.flags(e.record), LIVE_RECORD) << e.record;
        EXPECT_EQ(field(e.record, B_X_POS), e.x) << e.record;
        EXPECT_EQ(field(e.record, B_Y_POS), e.y) << e.record;
        EXPECT_EQ(field(e.record, B_HSPEED), e.h) << e.record;
        EXPECT_EQ(field(e.record, B_VSPEED), e.v) << e.record;
        EXPECT_EQ(field(e.record, B_SHAPE), e.shape) << e.record;
        EXPECT_EQ(field(e.record, B_OLD_SHAPE), e.shape) << e.record;
    }
    // The module's own velocity is the sparks' base; nothing is dug out.
    EXPECT_EQ(g->flight.HSPEED, 1000);
    EXPECT_EQ(g->flight.VSPEED, 200);
    EXPECT_EQ(g->crash.SEPARATION_SPEED, 100);
    EXPECT_EQ(g->sparks.SPEED, 6000);
    EXPECT_EQ(g->sparks.SPARK_X_POS, 408);
    EXPECT_EQ(g->sparks.SPARK_Y_POS, 511);
    EXPECT_EQ(g->flight.CRASH_X, 400);
    EXPECT_EQ(g->flight.CRASH_Y, 500);
    int sparks = 0;
    // The spark records lie just below the thruster's, so this walk covers them and none of the
    // section pieces, which carry LIVE_RECORD instead.
    for (uint16_t o = SPARK_RECORDS; o < THRUSTER_RECORDS; o += RECORD_BYTES) {
        sparks += g->projectiles.BALLISTIC.flags(o) == HARMLESS_RECORD;
    }
    EXPECT_EQ(sparks, 16);

    // The first frame's set-up.
    EXPECT_EQ(g->flow.MODULES, 2);
    // The fixture starts these two on different thrust tables, so they can match only if the crash
    // has reset the offset.
    EXPECT_EQ(g->flow.THRUST_OFFSET, g->flow.DEFAULT_THRUST);
    EXPECT_EQ(g->frame.CUT_THRUST, -1);
    EXPECT_EQ(g->tune.SOUND_DATA, GameData::offset(Item::MODULE_SOUND));
    EXPECT_EQ(g->projectiles.TOTAL_BALLISTICS, CRASH_BALLISTICS);
    EXPECT_EQ(g->crash.FAST_DEBRIS, 1);
    EXPECT_EQ(g->crash.QUIT_DELAY, 2);
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 3);
    // 1,040,000: SQR_DX[3] = 1071, two thirds 706; the spins from RANDOMNESS: 706 - 66
    // = 0x280 has bit 7 set (turning up at rate 2), 706 + 88 = 0x31A turns down at 3.
    EXPECT_EQ(g->rebound.HYPOTENUSE, 706);
    EXPECT_EQ(g->crash.THRUST_SPIN, 0x82);
    EXPECT_EQ(g->crash.CARGO_SPIN, 3);
}

// With no speed the root is still 50, not 0, and the expected 33 is 0.66 of it, rounded down. That
// is too little to give either section a spin rate.
TEST_F(CrashSequence, CrashAtRestTakesTheFirstRootAndBarelySpins) {
    place_module(400, 500);
    hit(0, 0);
    g->COLLISION();
    EXPECT_EQ(g->rebound.SPARK_HYPOTENUSE, 50);  // SQR_AX[0]
    EXPECT_EQ(g->rebound.HYPOTENUSE, 33);
    EXPECT_EQ(g->crash.THRUST_SPIN, 0);
    EXPECT_EQ(g->crash.CARGO_SPIN, 0);
    // Rate 0 never reaches a threshold: a whole dither cycle passes without a turn.
    for (int i = 0; i < 64; ++i) crash_frame();
    EXPECT_EQ(field(1020, B_SHAPE), 18);
    EXPECT_EQ(field(1054, B_SHAPE), 738);
}

TEST_F(CrashSequence, QuarteredCrashTumblesAtRate63) {
    place_module(400, 500);
    // This must be set before a direct COLLISION call: crash_frame would first add 7, making 0x2B,
    // whose low two bits are 3 and not 0.
    g->random.RANDOM1 = 0x24;  // & 3 = 0
    hit(0, 20000);
    g->COLLISION();
    EXPECT_EQ(g->rebound.SPARK_HYPOTENUSE, 22170);
    EXPECT_EQ(g->rebound.HYPOTENUSE, 14632 / 4);
    // The mask leaves out the direction bit, so only the rate is checked here and either direction
    // passes.
    EXPECT_EQ(g->crash.THRUST_SPIN & SPIN_RATE, 63);
    EXPECT_EQ(g->crash.CARGO_SPIN & SPIN_RATE, 63);
    // Rate 63 turns on every frame of the 64 but the one whose threshold is 64.
    int turns = 0;
    for (int i = 0; i < 64; ++i) {
        crash_frame();
        // B_OLD_SHAPE takes the shape from before the frame even when nothing turns, so the two
        // differ only in a frame that turned the piece.
        turns += field(1020, B_SHAPE) != field(1020, B_OLD_SHAPE);
    }
    EXPECT_EQ(turns, 63);
}

// There are 20 orientations in each family: the thruster's run from 18 to 18 + 19 * 36 = 702, the
// cargo's from 738 to 738 + 19 * 78 = 2220. Bit 7 of the spin means up, and the bits below it are
// all set so that one call is enough to turn.
TEST_F(CrashSequence, SpinsWrapRoundTheirShapeFamilies) {
    struct Case {
        uint8_t spin;
        int16_t thruster_from, thruster_to, cargo_from, cargo_to;
    };
    for (const Case c : {
             Case{0xFF, 702, 18, 2220, 738},  // up past the last orientation
             Case{0x7F, 18, 702, 738, 2220},  // down past the first
             Case{0xFF, 18, 54, 738, 816},
             Case{0x7F, 702, 666, 2220, 2142},
         }) {
        g->crash.THRUST_SPIN = c.spin;
        g->crash.CARGO_SPIN = c.spin;
        // Only the first piece of each section is given a shape. The others must come out as
        // offsets from it, which keeps a section whole while it spins.
        g->projectiles.BALLISTIC.set(1020, B_SHAPE, c.thruster_from);
        g->projectiles.BALLISTIC.set(1054, B_SHAPE, c.cargo_from);
        g->spin_debris();
        EXPECT_EQ(field(1020, B_OLD_SHAPE), c.thruster_from);
        EXPECT_EQ(field(1020, B_SHAPE), c.thruster_to);
        EXPECT_EQ(field(1037, B_SHAPE), c.thruster_to + 18);
        EXPECT_EQ(field(1054, B_OLD_SHAPE), c.cargo_from);
        EXPECT_EQ(field(1054, B_SHAPE), c.cargo_to);
        EXPECT_EQ(field(1071, B_SHAPE), c.cargo_to + 26);
        EXPECT_EQ(field(1088, B_SHAPE), c.cargo_to + 52);
    }
}

// Odd speeds show how the halving rounds: -3 becomes -1 and -1001 becomes -500, where an
// arithmetic shift would give -2 and -501. FAST_DEBRIS falls to 0 with it, and so the fourth frame
// leaves 350 alone.
TEST_F(CrashSequence, DebrisSlowsDownOnceInTheThirdFrame) {
    place_module(400, 500);
    hit(0, 0);
    crash_frame();
    g->projectiles.BALLISTIC.set(1020, B_HSPEED, 701);
    g->projectiles.BALLISTIC.set(1020, B_VSPEED, -3);
    g->projectiles.BALLISTIC.set(SPARK_RECORDS, B_HSPEED, -1001);
    crash_frame();
    EXPECT_EQ(field(1020, B_HSPEED), 701);
    crash_frame();
    EXPECT_EQ(g->crash.FAST_DEBRIS, 0);
    EXPECT_EQ(field(1020, B_HSPEED), 350);
    EXPECT_EQ(field(1020, B_VSPEED), -1);  // towards zero
    EXPECT_EQ(field(SPARK_RECORDS, B_HSPEED), -500);
    crash_frame();
    EXPECT_EQ(field(1020, B_HSPEED), 350);
}

TEST_F(CrashSequence, MessageAppearsInThe59thCrashFrame) {
    for (const uint16_t modules : {3, 1}) {
        // Each pass needs a game that has not crashed yet. SetUp writes MODULES itself, so the
        // count under test has to be stored after it.
        g = std::make_unique<Game>(machine);
        SetUp();
        g->flow.MODULES = modules;
        place_module(400, 500);
        hit(0, 0);
        for (int frame = 1; frame < 59; ++frame) crash_frame();
        // The first crash frame leaves QUIT_DELAY at 2 and each later one adds 1, so 58 frames
        // give 59. The next frame shows the message and puts the delay back to 0.
        EXPECT_EQ(g->crash.QUIT_DELAY, 59);
        EXPECT_EQ(g->frame.BLOCK_MESSAGE, 0);
        crash_frame();
        EXPECT_EQ(g->crash.QUIT_DELAY, 0);
        // The crash has already taken one module: 3 leaves 2 and the offer of another, while 1
        // leaves none and brings the other message.
        EXPECT_EQ(g->frame.BLOCK_MESSAGE,
                  GameData::offset(modules > 1 ? Item::RT_ALT_MESSAGE : Item::C_MESSAGE));
    }
}

TEST_F(CrashSequence, RightAltHeldFromTheCrashOpensTheNextModuleAtFrame59) {
    // The keys are down before the hit and stay down, so the loop also proves that holding them
    // early does not cut the delay short.
    machine.set_held(platform::RALT | platform::RCTRL);
    place_module(400, 500);
    hit(0, 0);
    for (int frame = 1; frame < 59; ++frame) {
        ASSERT_EQ(crash_frame(), FrameResult::Continue) << "frame " << frame;
    }
    EXPECT_EQ(crash_frame(), FrameResult::NextModule);
    EXPECT_EQ(machine.mode(), platform::VideoMode::Text40);
}

// The same keys as in the test above, but the crash takes the last module. The 200 frames run well
// past frame 59, where the next module would have opened.
TEST_F(CrashSequence, LastModuleNeverOffersTheNextOne) {
    machine.set_held(platform::RALT | platform::RCTRL);
    g->flow.MODULES = 1;
    place_module(400, 500);
    hit(0, 0);
    for (int frame = 1; frame <= 200; ++frame) {
        ASSERT_EQ(crash_frame(), FrameResult::Continue) << "frame " << frame;
    }
    EXPECT_EQ(g->flow.MODULES, 0);
    EXPECT_NE(g->missiles.MISSILE_STATUS, 0);  // the launch ran
}

TEST_F(CrashSequence, KeyboardIsPolledInEverySecondFrame) {
    place_module(400, 500);
    hit(0, 0);
    EXPECT_EQ(crash_frame(), FrameResult::Continue);
    const uint8_t keys[] = {' ', 'q'};
    // Both keys wait in the buffer together. A poll takes one: the space goes in the second frame,
    // and 'q' waits through the third, which does not poll, to end the game in the fourth.
    machine.type_keys(keys);
    EXPECT_EQ(crash_frame(), FrameResult::Continue);  // the space: ignored in a crash
    EXPECT_EQ(g->frame.CUT_THRUST, -1);
    EXPECT_EQ(crash_frame(), FrameResult::Continue);  // the continue test: no poll
    EXPECT_EQ(crash_frame(), FrameResult::ReportCard);
}

TEST_F(CrashSequence, LostCargoPieceTakesItsSectionAndRedrawsTheLandscape) {
    // The module is at world row 900 and held at screen row 150, so the view starts at 750 and the
    // ground at 1000 falls on row 250.
    place_module(400, GROUND_Y - 100);  // the ground is on the screen at row 250
    hit(0, 0);
    crash_frame();
    const int ground_byte = 250 * platform::BYTES_PER_ROW + 10;
    ASSERT_EQ(machine.vga().peek(ground_byte), 0xFF);

    g->projectiles.BALLISTIC.set_flags(1071, 0);  // the second cargo piece hit the ground
    // Blanking one byte of solid ground makes a redraw visible: it reads 0xFF again only once the
    // landscape has been drawn over it.
    machine.vga().page()[ground_byte] = 0;
    crash_frame();
    EXPECT_EQ(g->crash.LCOUNTER, 1);
    for (const uint16_t o : CARGO_PIECES) {
        EXPECT_NE(g->projectiles.BALLISTIC.flags(o) & B_DOOMED, 0) << o;
    }
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(1020), LIVE_RECORD);  // the thruster flies on
    EXPECT_EQ(machine.vga().peek(ground_byte), 0);                 // no redraw yet

    // The next frame redraws the landscape, and the next pass removes the rest.
    crash_frame();
    EXPECT_EQ(machine.vga().peek(ground_byte), 0xFF);
    EXPECT_EQ(g->crash.LCOUNTER, 2);
    // Doomed pieces stay active until this pass, which crash_frame does not run, so the test has
    // to call it.
    g->PROCESS_BALLISTICS();
    for (const uint16_t o : CARGO_PIECES) EXPECT_FALSE(g->projectiles.BALLISTIC.active(o)) << o;

    machine.vga().page()[ground_byte] = 0;
    crash_frame();
    EXPECT_EQ(machine.vga().peek(ground_byte), 0);  // only LCOUNTER = 1 redraws
}

}  // namespace
