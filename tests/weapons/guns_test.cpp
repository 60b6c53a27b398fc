// The guns: which gun fires, from where, how it aims and misses, and what is left of it.
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

// Drives the guns by hand: a test lays out a landscape, places the module, sets the difficulty
// values and calls the game's gun routines, then reads the shared state back. The gun table links
// them: firing turns both columns of a gun from 1 to 3, freeing the gun takes them back to 1, and
// an explosion sets them to 0. Projectile records and found guns are addressed by byte offset, a
// gun's being twice its column. A test that fires more than once must clear the shell record and
// the busy gun first, or the next shot finds neither free.
constexpr uint16_t SHELL = 0;

// Flat ground with a gun whose left column is GUN; the module hangs above it, its middle
// straight over the shell's start, so only the vertical distance is aimed at.
struct Guns : Weapons {
    // A gun takes two columns, here 50 and 51, which are world pixels 400 to 415.
    static constexpr int GUN = 50;
    static constexpr int TOP = GROUND - 18;
    static constexpr int SHELL_X = 8 * GUN + 4;  // a shell fired upwards starts here
    static constexpr int SHELL_Y = TOP - 8;

    // The base set-up has to run first because it makes the game that the rest changes.
    // NEW_MODULE_CYCLES starts at its limit, so the first call to FIRE_ON_MODULE may already
    // shoot.
    void SetUp() override {
        Weapons::SetUp();
        set_landscape(with_guns({GUN}));
        g->guns.NEW_MODULE_CYCLES = HOLD_FIRE_TURNS;
        g->guns.STARTING_AGE = 90;
        g->guns.MISS_AMOUNT = 50;
        // A shot is true while a two-bit random number is below this value, so 4 can never be
        // missed.
        g->guns.MISS_FREQUENCY = 4;  // every shot true, unless a test says otherwise
        g->guns.MAX_PROJECTILE_SPEED = 150;
        g->flow.GUNS = g->flow.TOTAL_GUNS = 1;
        g->random.RANDOM1 = 0;
        // The module's middle minus 4 is the shell's start: no horizontal distance.
        module_at(SHELL_X - 7, SHELL_Y - 100);
    }
    // The left columns must be in ascending order. The loop only draws ground up to the next one,
    // so a column that the cursor has already passed would put its gun at the cursor instead.
    static std::unique_ptr<common::Landscape> with_guns(std::initializer_list<int> lefts) {
        test_support::LandscapeBuilder b;
        for (const int left : lefts) {
            while (b.cursor_column() < left) b.draw();
            b.gun();
        }
        return b.close(200);
    }
    // The module's top-left at world (x, y + 4 - 11), so that y is the aim point's row.
    void module_at(int x, int aim_y) {
        g->view.X_OFFSET = g->view.NEW_X_OFFSET = 0;
        g->flight.X_POS = g->flight.NEW_X_POS = static_cast<int16_t>(x);
        // The world row is split into 100 on the screen and the rest in the view's offset; both
        // add up to y again. The old and new values are set alike, so the module appears not to
        // have moved.
        const int y = aim_y - 7;
        g->view.Y_OFFSET = g->view.NEW_Y_OFFSET = static_cast<uint16_t>(y - 100);
        g->flight.Y_POS = g->flight.NEW_Y_POS = 100;
    }
};

// The counter goes up by one on each silent turn and stops at the limit; the call after that is
// the first to fire. The key is typed before the first turn and must set QUIT_FLAG in that same
// turn, so the keyboard is read even while the guns are silent.
TEST_F(Guns, HoldFireForTheFirstTenTurnsButPollTheKeyboard) {
    g->guns.NEW_MODULE_CYCLES = 0;
    const uint8_t q = 'q';
    machine.type_keys(std::span(&q, 1));
    for (int turn = 0; turn < HOLD_FIRE_TURNS; ++turn) {
        g->FIRE_ON_MODULE();
        EXPECT_FALSE(g->projectiles.BALLISTIC.active(SHELL)) << turn;
        if (turn == 0) {
            EXPECT_EQ(g->frame.QUIT_FLAG, 1);
        }
    }
    EXPECT_EQ(g->guns.NEW_MODULE_CYCLES, HOLD_FIRE_TURNS);
    g->FIRE_ON_MODULE();
    EXPECT_TRUE(g->projectiles.BALLISTIC.active(SHELL));
}

// The window reaches 40 columns to each side of the module, here 9 to 89. The gun at 20 is inside
// but busy, and the one at 90 is one column too far, which leaves only the gun at 50.
TEST_F(Guns, OneReadyGunFillsEveryPick) {
    set_landscape(with_guns({20, 50, 90}));
    g->landscape.set_gun_table(20, 3);  // busy
    g->landscape.set_gun_table(21, 3);
    g->FIRE_ON_MODULE();  // the module's column is 49: the window ends at 89
    EXPECT_EQ(g->guns.FOUND_GUN[0], 2 * GUN);
    EXPECT_EQ(g->guns.FOUND_GUN[1], FOUND_GUN_END);
    for (const uint16_t pick : g->guns.RANDOM_GUN) EXPECT_EQ(pick, 2 * GUN);
    EXPECT_EQ(g->projectiles.LIMIT.get(SHELL, LIMIT_GUN), GUN);
}

// All three guns lie between columns 9 and 89. Their offsets 40, 100 and 120 are repeated in order
// until the pick table is full, so a random index always meets a real gun.
TEST_F(Guns, SeveralGunsRepeatInThePicks) {
    set_landscape(with_guns({20, 50, 60}));
    g->FIRE_ON_MODULE();
    const std::array<uint16_t, 3> found{40, 100, 120};
    for (int i = 0; i < RANDOM_GUNS; ++i) EXPECT_EQ(g->guns.RANDOM_GUN[i], found[i % 3]) << i;
    EXPECT_EQ(g->guns.FOUND_GUN[3], FOUND_GUN_END);
}

TEST_F(Guns, NoGunInReachFiresNothing) {
    // The module's column is 50, so the window ends at 90 and this gun at 91 is just outside.
    set_landscape(with_guns({GUN + 41}));
    module_at(8 * GUN, SHELL_Y - 100);
    // Gun offsets are even, so an odd 7 cannot be mistaken for a pick.
    g->guns.RANDOM_GUN.fill(7);
    g->FIRE_ON_MODULE();
    EXPECT_EQ(g->guns.FOUND_GUN[0], FOUND_GUN_END);
    EXPECT_EQ(g->guns.RANDOM_GUN[0], 7);  // no pick was made
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SHELL), 0);
}

// The search for a free record must end where the bombs' records begin. With every shell record
// taken, the gun stays ready and the first bomb record stays untouched.
TEST_F(Guns, AllShellRecordsBusyFiresNothing) {
    for (uint16_t o = 0; o < BOMB_RECORDS; o += RECORD_BYTES) {
        put_record(o, LIVE_RECORD, 1, 1, SHELL_SHAPE);
    }
    g->FIRE_ON_MODULE();
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN), GUN_READY);
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(BOMB_RECORDS), 0);
}

// The start is worked out from the column that was found: 8 * 51 + 4 = 412, not 404. Both halves
// must still become busy, and FREE_UP_GUN must release both from the right column alone.
TEST_F(Guns, AGunFoundByItsRightColumnFiresFromEightPixelsRight) {
    // The module's column is 91: the window starts at 51, the gun's right column.
    module_at(8 * 91, SHELL_Y - 100);
    g->FIRE_ON_MODULE();
    EXPECT_EQ(g->guns.FOUND_GUN[0], 2 * (GUN + 1));
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SHELL, B_X_POS), SHELL_X + 8);
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SHELL, B_Y_POS), SHELL_Y);
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN), 3);
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN + 1), 3);
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN + 2), 0);
    g->FREE_UP_GUN(SHELL);
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN), 1);
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN + 1), 1);
}

// A module top 3 rows above the gun's top still gets a shell from above; one row lower it comes
// from the side. The side changes within one pixel: at 396 the shell starts on the left at 392, at
// 397 on the right at 416.
TEST_F(Guns, ShellsStartAboveOrBesideTheGun) {
    struct Case {
        const char* name;
        int module_x, module_y;  // world top-left
        int x, y;
    };
    for (const Case c : {
             Case{"above", 8 * GUN, TOP - 3, SHELL_X, TOP - 8},
             Case{"beside, left", 8 * GUN - 4, TOP - 2, 8 * GUN - 8, TOP + 5},
             Case{"beside, right", 8 * GUN - 3, TOP - 2, 8 * GUN + 16, TOP + 5},
         }) {
        g->projectiles.BALLISTIC.set_flags(SHELL, 0);
        g->landscape.set_gun_table(GUN, 1);
        g->landscape.set_gun_table(GUN + 1, 1);
        module_at(c.module_x, c.module_y + 7);
        g->FIRE_ON_MODULE();
        EXPECT_EQ(g->projectiles.BALLISTIC.get(SHELL, B_X_POS), c.x) << c.name;
        EXPECT_EQ(g->projectiles.BALLISTIC.get(SHELL, B_Y_POS), c.y) << c.name;
        EXPECT_EQ(g->projectiles.BALLISTIC.flags(SHELL), LIVE_RECORD) << c.name;
        EXPECT_EQ(g->projectiles.LIMIT.get(SHELL, LIMIT_AGE), 90) << c.name;
        EXPECT_EQ(g->projectiles.BALLISTIC.shape(SHELL, B_SHAPE), SHELL_SHAPE) << c.name;
    }
}

// The speed comes from whole-number division of the distance by the steps: 800 / 33 gives 24,
// stored as 24 * 128. Fewer steps mean a faster shell, so the limit decides how few are allowed.
// The module's own speed is added to lead it, and that uses up part of the limit.
TEST_F(Guns, TheAimTakesTheFastestShotWithinTheLimit) {
    struct Case {
        const char* name;
        int rows_above;
        int16_t hspeed, vspeed;
        uint16_t limit;
        int16_t shell_h, shell_v;
    };
    for (const Case c : {
             // 800 eighths up: 24 a step (s = 33) is the most that 150 allows.
             Case{"still module", 100, 0, 0, 150, 0, -24 * 128},
             // Leading a drift of 10 x 128 leaves less for the climb: 22 a step.
             Case{"drifting module", 100, 1280, 0, 150, 1280, -22 * 128},
             // The range's edge is still aimed at: 31 a step within 250.
             Case{"630 rows up", 630, 0, 0, 250, 0, -31 * 128},
         }) {
        g->projectiles.BALLISTIC.set_flags(SHELL, 0);
        g->landscape.set_gun_table(GUN, 1);
        g->landscape.set_gun_table(GUN + 1, 1);
        module_at(SHELL_X - 7, SHELL_Y - c.rows_above);
        g->flight.HSPEED = c.hspeed;
        g->flight.VSPEED = c.vspeed;
        g->guns.MAX_PROJECTILE_SPEED = c.limit;
        g->FIRE_ON_MODULE();
        EXPECT_EQ(g->projectiles.BALLISTIC.get(SHELL, B_HSPEED), c.shell_h) << c.name;
        EXPECT_EQ(g->projectiles.BALLISTIC.get(SHELL, B_VSPEED), c.shell_v) << c.name;
    }
}

// At 631 rows, one past the last that is aimed at, the shell still goes live and the gun still
// becomes busy, but both speeds are zero. The module's drift of 3000 must not leak into the shell.
TEST_F(Guns, BeyondTheRangeTheShellJustDrops) {
    module_at(SHELL_X - 7, SHELL_Y - 631);
    g->flight.HSPEED = 3000;
    g->FIRE_ON_MODULE();
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SHELL), LIVE_RECORD);
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SHELL, B_HSPEED), 0);
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SHELL, B_VSPEED), 0);
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN), 3);
}

TEST_F(Guns, WithNoAimTheRecordStaysFreeAndTheGunReady) {
    module_at(SHELL_X - 7, SHELL_Y - 630);
    // 630 rows are 5040 eighths, and 5040 / 199 is still 25 a step.
    g->guns.MAX_PROJECTILE_SPEED = 75;  // 630 rows in 199 steps needs more
    g->FIRE_ON_MODULE();
    // Giving up leaves its own flag value in the record, and that value must not count as active,
    // or the record would be lost to later shots.
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SHELL), GAVE_UP_AIMING);
    EXPECT_FALSE(g->projectiles.BALLISTIC.active(SHELL));
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN), GUN_READY);
    g->guns.MAX_PROJECTILE_SPEED = 250;
    g->FIRE_ON_MODULE();  // the same record, the same gun, next time
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SHELL), LIVE_RECORD);
}

TEST_F(Guns, MissFrequencyPerDifficulty) {
    // Out of range, the displacement is kept as the miss left it.
    module_at(SHELL_X - 7, SHELL_Y - 700);
    for (const uint8_t frequency : {1, 3, 2}) {
        for (int k = 0; k < 4; ++k) {
            for (const int side : {0, 1}) {
                g->projectiles.BALLISTIC.set_flags(SHELL, 0);
                g->landscape.set_gun_table(GUN, 1);
                g->guns.MISS_FREQUENCY = frequency;
                // Bits 3 and 4 hold k and bit 5 the side. For k = 2 and side 1 the value is 16 +
                // 32 = 48: with frequency 3 the shot is true, with frequency 2 it goes 50 to the
                // right.
                g->random.RANDOM1 = static_cast<uint8_t>(k << 3 | side << 5);
                g->FIRE_ON_MODULE();
                const int expected = k < frequency ? 0 : side == 0 ? -50 : 50;
                EXPECT_EQ(g->guns.X_DISPLACEMENT, expected)
                    << "frequency " << int{frequency} << ", k " << k << ", side " << side;
            }
        }
    }
}

// A plain arithmetic shift rounds down and would turn -7 >> 2 into -2 and -1 >> 7 into -1; these
// must give -1 and 0, so that speeds behave alike in both directions.
TEST(Shift, KeepsTheSignAndTruncatesTowardsZero) {
    struct Case {
        int16_t value;
        int n;
        int16_t right, left;
    };
    for (const Case c : {Case{-7, 2, -1, -28}, Case{7, 2, 1, 28}, Case{-1, 7, 0, -128},
                         Case{-32000, 7, -250, 0}, Case{300, 3, 37, 2400}, Case{0, 7, 0, 0}}) {
        EXPECT_EQ(SHIFT_RIGHT(c.value, c.n), c.right) << c.value;
        // A left value of 0 beside a value other than 0 marks a case whose left shift does not fit
        // 16 bits, so only its right shift is checked.
        if (c.left != 0 || c.value == 0) {
            EXPECT_EQ(SHIFT_LEFT(c.value, c.n), c.left) << c.value;
        }
    }
}

// The stored column may be either half of the gun, so the column before it and the one after it
// are cleared as well. Only bit 1 goes: 3 becomes 1 and 2 becomes 0.
TEST_F(Guns, FreeUpGunClearsOnlyTheBusyBitAroundItsColumn) {
    set_landscape(with_guns({0}));
    g->landscape.set_gun_table(0, 3);
    g->landscape.set_gun_table(1, 3);
    g->landscape.set_gun_table(2, 2);  // a marker with bit 1 (a damaged file): cleared too
    g->projectiles.LIMIT.set(SHELL, LIMIT_GUN, 1);
    g->FREE_UP_GUN(SHELL);
    EXPECT_EQ(g->landscape.GUN_TABLE(0), 1);
    EXPECT_EQ(g->landscape.GUN_TABLE(1), 1);
    EXPECT_EQ(g->landscape.GUN_TABLE(2), 0);

    // Past the last column nothing is touched.
    const int last = g->landscape.last_column();
    g->landscape.set_gun_table(last + 1, 3);
    g->projectiles.LIMIT.set(SHELL, LIMIT_GUN, static_cast<int16_t>(last));
    g->FREE_UP_GUN(SHELL);
    EXPECT_EQ(g->landscape.GUN_TABLE(last + 1), 3);
}

// Destroying guns, with the view over them.
struct Explosions : Guns {
    void SetUp() override {
        Guns::SetUp();
        set_view(0, GROUND - 240);
    }
};

// Whichever half is hit, GENERIC_FLAG ends up with the left column's offset, here 100 for a hit at
// 102. The top drops 11 rows, from 18 above the ground to 7, so the 8 rows of rubble end on the
// ground line.
TEST_F(Explosions, AHitOnTheRightColumnBreaksBothHalves) {
    g->flight.HSPEED = 123;
    g->flight.VSPEED = -45;
    const int third_top = g->landscape.top(GUN + 2);
    g->EXPLODE_GUN(2 * (GUN + 1));
    for (const int half : {GUN, GUN + 1}) {
        EXPECT_EQ(g->landscape.GUN_TABLE(half), 0);
        EXPECT_EQ(g->landscape.top(half), TOP + RUBBLE_WIPE_ROWS);
        EXPECT_EQ(g->landscape.row_count(half), RUBBLE_ROWS);
    }
    for (int r = 0; r < RUBBLE_ROWS; ++r) {
        EXPECT_EQ(g->landscape.row(GUN, r), g->data.byte(Item::RUBBLE, r));
        EXPECT_EQ(g->landscape.row(GUN + 1, r), g->data.byte(Item::RUBBLE, 8 + r));
    }
    EXPECT_EQ(g->landscape.top(GUN + 2), third_top);
    EXPECT_EQ(g->guns.GENERIC_FLAG, 2 * GUN);
    EXPECT_EQ(g->flow.GUNS, 0);
    EXPECT_EQ(g->tune.SOUND_DATA, GameData::offset(Item::GUN_SOUND));
    // Eight sparks from the ruin, and the module's speeds as they were.
    for (uint16_t o = SPARK_RECORDS; o < SPARK_RECORDS + 8 * 17; o += RECORD_BYTES) {
        EXPECT_EQ(g->projectiles.BALLISTIC.get(o, B_X_POS), 8 * GUN + 5);
        EXPECT_EQ(g->projectiles.BALLISTIC.get(o, B_Y_POS), TOP + RUBBLE_WIPE_ROWS);
    }
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SPARK_RECORDS + 8 * 17), 0);
    EXPECT_EQ(g->sparks.SPEED, 500);
    EXPECT_EQ(g->flight.HSPEED, 123);
    EXPECT_EQ(g->flight.VSPEED, -45);
}

// The first call clears the gun's table entries, and this is what stops the second from counting
// the gun again or lowering the ruin by another 11 rows.
TEST_F(Explosions, TwoExplosionsCountTheGunOnce) {
    g->EXPLODE_GUN(2 * GUN);
    g->EXPLODE_GUN(2 * GUN);
    EXPECT_EQ(g->flow.GUNS, 0);
    EXPECT_EQ(g->landscape.top(GUN), TOP + RUBBLE_WIPE_ROWS);
}

// Offset 0 is a real gun, so a find has to be told apart by NO_GUN_FOUND and not by a test for
// zero. The look at the column to the left must also cope with there being none.
TEST_F(Explosions, AGunInColumnZeroCounts) {
    set_landscape(with_guns({0}));
    g->EXPLODE_GUN(0);
    EXPECT_EQ(g->guns.GENERIC_FLAG, 0);
    EXPECT_EQ(g->flow.GUNS, 0);
    EXPECT_EQ(g->landscape.GUN_TABLE(1), 0);
}

// A silo's columns are marked in the same table, so a mark alone does not make a gun. Neither the
// silo nor bare ground may change the count or start a sound.
TEST_F(Explosions, PlainGroundAndSilosAreLeftAlone) {
    test_support::LandscapeBuilder b;
    for (int x = 0; x < GUN; ++x) b.draw();
    b.silo();
    set_landscape(b.close(200));
    g->EXPLODE_GUN(2 * GUN);
    g->EXPLODE_GUN(2 * (GUN + 3));
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN), common::SILO_COLUMN);
    EXPECT_EQ(g->guns.GENERIC_FLAG, NO_GUN_FOUND);
    EXPECT_EQ(g->flow.GUNS, 1);
    EXPECT_EQ(g->tune.SOUND_DATA, 0);
}

TEST_F(Explosions, OnceTheMissilesFlyTheirSirenGoesOn) {
    g->missiles.MISSILE_STATUS = 1;
    // Six bytes into the tune, so a restarted siren would show up as well as a replaced one.
    g->tune.SOUND_DATA = GameData::offset(Item::SIREN_SOUND) + 6;
    g->EXPLODE_GUN(2 * GUN);
    EXPECT_EQ(g->flow.GUNS, 0);
    EXPECT_EQ(g->tune.SOUND_DATA, GameData::offset(Item::SIREN_SOUND) + 6);
}

TEST_F(Explosions, TheDomeIsWipedWhereTheRendererPutIt) {
    // The view's left edge 5 pixels into the column before the gun: the gun's left
    // column covers the last 3 pixels of screen byte 0 and the first 5 of byte 1.
    set_view(8 * GUN - 5, TOP - 100);
    auto page = machine.vga().page();
    std::fill(page.begin(), page.end(), 0xFF);
    // MAKE_RUBBLE handles one column: 8 pixels, spread over two screen bytes here. It clears 11
    // rows, and the bits of the neighbouring columns must survive: 0xF8 keeps the first 5 pixels
    // and 0x07 the last 3.
    g->MAKE_RUBBLE(2 * GUN);
    for (int row = 98; row < 113; ++row) {
        const bool wiped = row >= 100 && row < 111;
        EXPECT_EQ(machine.vga().peek(row * 80), wiped ? 0xF8 : 0xFF) << row;
        EXPECT_EQ(machine.vga().peek(row * 80 + 1), wiped ? 0x07 : 0xFF) << row;
        EXPECT_EQ(machine.vga().peek(row * 80 + 2), 0xFF) << row;
    }
}

TEST_F(Explosions, OffTheScreenOnlyTheRecordChanges) {
    constexpr int FAR_GUN = 100;
    struct Case {
        const char* name;
        uint16_t x, y;
    };
    for (const Case c : {
             Case{"top above the screen", 8 * FAR_GUN - 100, TOP + 1},
             // Its left 3 pixels show at the right edge, but its byte would be the 81st.
             Case{"k = 80", 8 * FAR_GUN - 637, TOP - 100},
             Case{"left of the screen", 8 * FAR_GUN + 8, TOP - 100},
         }) {
        set_landscape(with_guns({FAR_GUN}));
        set_view(c.x, c.y);
        auto page = machine.vga().page();
        std::fill(page.begin(), page.end(), 0xFF);
        g->MAKE_RUBBLE(2 * FAR_GUN);
        // The page was filled with lit pixels, so a full count proves that nothing was wiped,
        // while the landscape record changes all the same.
        EXPECT_EQ(lit_pixels(), platform::PAGE_BYTES * 8) << c.name;
        EXPECT_EQ(g->landscape.top(FAR_GUN), TOP + RUBBLE_WIPE_ROWS) << c.name;
    }
}

// The column's first row is compared with the gun's shape before the record is rewritten. On a
// mismatch only the mark is cleared, and GENERIC_FLAG reports no gun.
TEST_F(Explosions, AMarkedColumnOfAnotherShapeKeepsItsRecord) {
    g->landscape.set_row(GUN, 0, 0x0E);
    g->guns.GENERIC_FLAG = NO_GUN_FOUND;
    g->MAKE_RUBBLE(2 * GUN);
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN), 0);
    EXPECT_EQ(g->landscape.top(GUN), TOP);
    EXPECT_EQ(g->landscape.row_count(GUN), common::GUN_ROWS);
    EXPECT_EQ(g->guns.GENERIC_FLAG, NO_GUN_FOUND);
}

}  // namespace
}  // namespace weapons_test
