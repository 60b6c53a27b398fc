// The projectile table's three passes: the range of bombs and shells, the world's edges,
// the module's box, the terrain test on the tables, and drawing within the page.
#include <sstream>

#include "weapons_fixture.h"

namespace weapons_test {
namespace {

// Drives the projectile table by hand and checks what the passes leave in it. A frame runs
// UPDATE_BALLISTICS, which adds gravity and works out new positions, then PROCESS_BALLISTICS,
// which tests range, edges, module and terrain, erases the old picture and draws the new one, and
// last UPDATING_BALLISTICS, which copies the new positions over the old. Shells, bombs, sparks and
// wreck pieces share the table, and LIMIT holds at the same offset a shell's age and gun or a
// bomb's drop point. Many tests place a record with put_record and call PROCESS_BALLISTICS alone,
// so that it is judged exactly where it was put.
constexpr uint16_t SHELL = 0;
// A byte offset, not an index: records lie 17 bytes apart, so the second bomb is BOMB + 17.
constexpr uint16_t BOMB = BOMB_RECORDS;
constexpr uint16_t SPARK = SPARK_RECORDS;
constexpr uint16_t CARGO = CARGO_RECORDS;

using Ballistics = Weapons;

// The range is measured from the drop point in LIMIT, each axis by itself: with the drop at x =
// 1000 a bomb at 1800 flies on and one at 1801 is freed.
TEST_F(Ballistics, BombRangeIsInclusiveAt400RowsAnd800Columns) {
    set_landscape(flat(400));
    constexpr int16_t DROP_X = 1000, DROP_Y = 14000;
    struct Case {
        int dx, dy;
        bool survives;
    };
    for (const Case c :
         {Case{0, 400, true}, Case{0, 401, false}, Case{0, -400, true}, Case{0, -401, false},
          Case{800, 0, true}, Case{801, 0, false}, Case{-800, 0, true}, Case{-801, 0, false}}) {
        // Written anew for each case, because a case that ends the bomb leaves its record free.
        put_record(BOMB, LIVE_RECORD, static_cast<int16_t>(DROP_X + c.dx),
                   static_cast<int16_t>(DROP_Y + c.dy), BOMB_SHAPE);
        g->projectiles.LIMIT.set(BOMB, LIMIT_DROP_X, DROP_X);
        g->projectiles.LIMIT.set(BOMB, LIMIT_DROP_Y, DROP_Y);
        g->PROCESS_BALLISTICS();
        EXPECT_EQ(g->projectiles.BALLISTIC.active(BOMB), c.survives) << c.dx << ", " << c.dy;
    }
}

// The left edge is inclusive and the right one is not: x = 0 survives and x = right does not. At
// the top, row 1 survives and row 0 is already outside.
TEST_F(Ballistics, WorldEdgesTakeEveryKindOfRecord) {
    const int right = g->landscape.MAX_OFF() + WORLD_RIGHT;
    struct Case {
        int x, y;
        bool survives;
    };
    for (const uint16_t o : {SPARK, CARGO}) {
        // CARGO lies beyond the records the passes normally reach, so the count is raised or its
        // cases would test nothing.
        g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
        for (const Case c : {Case{right - 1, 100, true}, Case{right, 100, false},
                             Case{0, 100, true}, Case{-1, 100, false}, Case{500, 1, true},
                             Case{500, 0, false}, Case{500, -5, false}}) {
            put_record(o, o == SPARK ? HARMLESS_RECORD : LIVE_RECORD, static_cast<int16_t>(c.x),
                       static_cast<int16_t>(c.y), SPARK_SHAPE);
            g->PROCESS_BALLISTICS();
            EXPECT_EQ(g->projectiles.BALLISTIC.active(o), c.survives)
                << o << ": " << c.x << ", " << c.y;
        }
    }
}

// The module's flight position is relative to the view, a record's to the world: 100 + 300 gives
// mx = 400 and 13000 + 150 gives my = 13150. A point hits from 1 to 16 pixels past that corner on
// both axes; 0 and 17 miss.
TEST_F(Ballistics, ModuleBoxIsOpenAtItsEdges) {
    set_view(100, 13000);
    g->flight.NEW_X_POS = 300;
    g->flight.NEW_Y_POS = 150;
    const int mx = 400, my = 13150;
    struct Case {
        int x, y;
        bool hits;
    };
    for (const Case c :
         {Case{mx + 1, my + 1, true}, Case{mx + 16, my + 16, true}, Case{mx, my + 8, false},
          Case{mx + 17, my + 8, false}, Case{mx + 8, my, false}, Case{mx + 8, my + 17, false}}) {
        // Each case starts with an unhit module, so a 1 found below comes from this case's pass
        // and not from an earlier hit.
        g->frame.MODULE_COLLISION_FLAG = 0;
        put_record(SHELL, LIVE_RECORD, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                   SHELL_SHAPE);
        // Enough age to outlast the pass; a shell whose age ran out would be freed without having
        // hit anything.
        g->projectiles.LIMIT.set(SHELL, LIMIT_AGE, 100);
        g->PROCESS_BALLISTICS();
        EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, c.hits ? 1 : 0) << c.x - mx << ", " << c.y - my;
        EXPECT_EQ(g->projectiles.BALLISTIC.active(SHELL), !c.hits);
    }
}

TEST_F(Ballistics, OnlyLiveRecordsHitTheIntactModule) {
    set_view(100, 13000);
    g->flight.NEW_X_POS = 300;
    g->flight.NEW_Y_POS = 150;
    // This point is 8 pixels inside the box on both axes, so position alone would make it a hit;
    // being harmless is what spares it.
    put_record(SPARK, HARMLESS_RECORD, 408, 13158, SPARK_SHAPE);
    g->PROCESS_BALLISTICS();
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 0);
    EXPECT_TRUE(g->projectiles.BALLISTIC.active(SPARK));

    // A wreck is not hit again: its pieces fly through its old place.
    g->frame.MODULE_COLLISION_FLAG = 2;
    // Without the larger count the pass would stop short of CARGO, and the checks below would hold
    // without testing the wreck rule.
    g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
    put_record(CARGO, LIVE_RECORD, 408, 13158, SPARK_SHAPE);
    g->PROCESS_BALLISTICS();
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 2);
    EXPECT_TRUE(g->projectiles.BALLISTIC.active(CARGO));
}

// A gun spans two columns and the shell remembers only the left one, 40. When the shell goes, the
// busy bit must be cleared in both 40 and 41, leaving GUN_READY in each.
TEST_F(Ballistics, ShellDiesWhenItsAgeRunsOutAndRearmsItsGun) {
    set_view(0, 13000);
    g->landscape.set_gun_table(40, GUN_READY | GUN_BUSY);
    g->landscape.set_gun_table(41, GUN_READY | GUN_BUSY);
    put_record(SHELL, LIVE_RECORD, 100, 13100, SHELL_SHAPE);
    g->projectiles.LIMIT.set(SHELL, LIMIT_GUN, 40);
    g->projectiles.LIMIT.set(SHELL, LIMIT_AGE, 2);

    g->PROCESS_BALLISTICS();  // age 2 -> 1: drawn
    EXPECT_EQ(g->projectiles.LIMIT.get(SHELL, LIMIT_AGE), 1);
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SHELL), LIVE_RECORD | B_DRAWN);
    EXPECT_TRUE(machine.vga().pixel(100, 100));
    // Commits the position just drawn as the old one, which is where the next pass erases.
    g->UPDATING_BALLISTICS();

    g->PROCESS_BALLISTICS();  // age 1 -> 0: erased and freed
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SHELL), 0);
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SHELL, B_HSPEED), 0);
    EXPECT_EQ(lit_pixels(), 0);
    EXPECT_EQ(g->landscape.GUN_TABLE(40), GUN_READY);
    EXPECT_EQ(g->landscape.GUN_TABLE(41), GUN_READY);
}

// A one-pixel bomb at a chosen pixel near column 50's single stored row.
struct TerrainCase {
    const char* name;
    int16_t x, y;
    // True when the terrain test should free the bomb.
    bool hit;
};

// Pixel x = 403 is column 50 (403 / 8), pixel 3 within it. Rows under the last stored one count as
// solid, so a bomb 300 rows down still hits although no row is stored there.
TEST_F(Ballistics, TerrainTestReadsTheStoredRows) {
    // Column 50 holds one row, 0xFF, at GROUND; the ground lies below it.
    for (const TerrainCase c : {
             TerrainCase{"above the outline", 400, GROUND - 1, false},
             TerrainCase{"on the outline", 403, GROUND, true},
             TerrainCase{"below the last stored row", 403, GROUND + 1, true},
             TerrainCase{"far below", 403, GROUND + 300, true},
         }) {
        put_record(BOMB, LIVE_RECORD, c.x, c.y, BOMB_SHAPE);
        // With the drop point on the bomb itself the distance is zero, so the range limit can't
        // free it and only the terrain decides.
        g->projectiles.LIMIT.set(BOMB, LIMIT_DROP_X, c.x);
        g->projectiles.LIMIT.set(BOMB, LIMIT_DROP_Y, c.y);
        g->PROCESS_BALLISTICS();
        EXPECT_EQ(!g->projectiles.BALLISTIC.active(BOMB), c.hit) << c.name;
    }
}

// At x = 404 the shape is shifted right by 4 pixels, so the four lit pixels of 0x0F land in column
// 51 as 0xF0. That overlaps a stored 0x80 and misses a stored 0x0F.
TEST_F(Ballistics, TheSecondColumnAloneCanBeHit) {
    // A shape whose pixels all spill into column c + 1: only that column's row is lit.
    set_shape(BOMB_SHAPE, {0x0F});
    g->landscape.set_top(51, GROUND - 10);
    g->landscape.set_row(51, 0, 0x80);  // world row GROUND - 10, pixel 0 of column 51
    // Lowers column 50's ground well below the bomb, so that a hit can only come from column 51.
    g->landscape.set_top(50, GROUND + 50);

    put_record(BOMB, LIVE_RECORD, 8 * 50 + 4, GROUND - 10, BOMB_SHAPE);
    g->projectiles.LIMIT.set(BOMB, LIMIT_DROP_X, 8 * 50 + 4);
    g->projectiles.LIMIT.set(BOMB, LIMIT_DROP_Y, GROUND - 10);
    g->PROCESS_BALLISTICS();
    EXPECT_FALSE(g->projectiles.BALLISTIC.active(BOMB));

    g->landscape.set_row(51, 0, 0x0F);  // the spilt pixels miss
    put_record(BOMB, LIVE_RECORD, 8 * 50 + 4, GROUND - 10, BOMB_SHAPE);
    g->PROCESS_BALLISTICS();
    EXPECT_TRUE(g->projectiles.BALLISTIC.active(BOMB));
}

// Flat ground with a gun whose left column is GUN_COLUMN.
struct GunHits : Weapons {
    // SetUp draws this many plain columns, 0 to 50, before the gun, which puts the gun's left half
    // in column 51.
    static constexpr int GUN_LEFT = 51;
    // The gun stands 18 rows high above the ground line, so GUN_TOP + 18 is GROUND, its base row.
    static constexpr int GUN_TOP = GROUND - 18;
    // The base SetUp runs first, as the lines after it replace its landscape, gun counts and view.
    // A test may call this again to get an unbroken gun.
    void SetUp() override {
        Weapons::SetUp();
        test_support::LandscapeBuilder b;
        for (int x = 0; x < GUN_LEFT; ++x) b.draw();
        b.gun();
        set_landscape(b.close(200));
        g->flow.GUNS = g->flow.TOTAL_GUNS = 1;
        set_view(0, GROUND - 240);
    }
    // Places a record that nothing but its surroundings can end: a shell gets age to spare, a
    // record from the bombs on gets its own position as drop point.
    void drop(uint16_t o, uint8_t flags, int16_t x, int16_t y) {
        put_record(o, flags, x, y, BOMB_SHAPE);
        if (o < BOMB_RECORDS) {
            g->projectiles.LIMIT.set(o, LIMIT_AGE, 50);
        } else {
            g->projectiles.LIMIT.set(o, LIMIT_DROP_X, x);
            g->projectiles.LIMIT.set(o, LIMIT_DROP_Y, y);
        }
    }
    // Both halves must still hold 1; a broken gun holds 0 in each.
    bool gun_standing() const {
        return g->landscape.GUN_TABLE(GUN_LEFT) == 1 && g->landscape.GUN_TABLE(GUN_LEFT + 1) == 1;
    }
};

TEST_F(GunHits, AHitInColumnCPlusOneNamesThatColumn) {
    // The bomb's top-left lies in the plain column left of the gun, its pixels spill into
    // the gun's left column: that column is the one handed on, so both halves break.
    set_shape(BOMB_SHAPE, {0x01});
    // x is 401, and the one lit pixel of 0x01 is 7 further right: 408, the first pixel of column
    // 51.
    drop(BOMB, LIVE_RECORD, 8 * (GUN_LEFT - 1) + 1, GUN_TOP + 4);  // the dome's 0x80 row
    g->PROCESS_BALLISTICS();
    EXPECT_FALSE(g->projectiles.BALLISTIC.active(BOMB));
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN_LEFT), 0);
    EXPECT_EQ(g->landscape.GUN_TABLE(GUN_LEFT + 1), 0);
    // The right half falls too, though the bomb touched only the left: its outline drops by the
    // wiped rows and only rubble rows stay stored.
    EXPECT_EQ(g->landscape.top(GUN_LEFT + 1), GUN_TOP + RUBBLE_WIPE_ROWS);
    EXPECT_EQ(g->landscape.row_count(GUN_LEFT + 1), RUBBLE_ROWS);
    // The flag holds the column doubled, 102 here, so the column handed on was 51 and not the
    // bomb's own 50.
    EXPECT_EQ(g->guns.GENERIC_FLAG, 2 * GUN_LEFT);
    EXPECT_EQ(g->flow.GUNS, 0);
}

// Hitting the terrain and breaking the gun are separate outcomes: every record here is freed, but
// the gun falls only to a live one from the bombs on, no deeper than 18 rows below the gun's top.
// Row 19 is already plain ground.
TEST_F(GunHits, OnlyLiveRecordsFromTheBombsOnBreakGunsNearTheirTop) {
    struct Case {
        const char* name;
        uint16_t record;
        uint8_t flags;
        int16_t y;
        bool breaks;
    };
    g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
    for (const Case c : {
             Case{"a bomb on the base row", BOMB, LIVE_RECORD, GUN_TOP + 18, true},
             Case{"a bomb one row deeper", BOMB, LIVE_RECORD, GUN_TOP + 19, false},
             Case{"a shell", SHELL, LIVE_RECORD, GUN_TOP + 5, false},
             Case{"a spark", SPARK, HARMLESS_RECORD, GUN_TOP + 5, false},
             Case{"a wreck piece", CARGO, LIVE_RECORD, GUN_TOP + 5, true},
         }) {
        // An earlier case may have broken the gun, so the landscape and the gun count are built
        // again.
        SetUp();
        // Set after SetUp, so that the pass reaches CARGO whatever count SetUp leaves.
        g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
        drop(c.record, c.flags, 8 * GUN_LEFT, c.y);
        g->PROCESS_BALLISTICS();
        EXPECT_FALSE(g->projectiles.BALLISTIC.active(c.record)) << c.name << " hits the terrain";
        EXPECT_EQ(gun_standing(), !c.breaks) << c.name;
        EXPECT_EQ(g->flow.GUNS, c.breaks ? 0 : 1) << c.name;
    }
}

TEST_F(GunHits, ARecordDoomedBeforeThePassStillBreaksTheGunItHits) {
    g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
    // Already doomed on entry, the record must still go through the terrain test at its new
    // position before it is erased and freed.
    drop(CARGO, LIVE_RECORD | B_DOOMED | B_DRAWN, 8 * GUN_LEFT, GUN_TOP + 18);
    g->projectiles.BALLISTIC.set(CARGO, B_Y_POS, 100);  // where it was drawn last frame
    set_view(0, 0);
    // Plays last frame's drawing: 80 bytes make a row and 8 pixels a byte, so this is the pixel at
    // x = 408, row 100, which the pass has to erase.
    machine.vga().page()[100 * 80 + GUN_LEFT] = 0x80;
    g->PROCESS_BALLISTICS();
    EXPECT_FALSE(gun_standing());
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(CARGO), 0);
    EXPECT_EQ(lit_pixels(), 0);  // erased, and not drawn again
}

// An eight-pixel shape at 632 ends at 639, the last pixel of a row, in byte 79. From 633 it would
// spill into byte 80, which is the next row's first.
TEST_F(Ballistics, DrawnAtColumn632NotAt633) {
    set_view(0, 0);
    set_shape(SPARK_SHAPE, {0xFF});
    put_record(SPARK, HARMLESS_RECORD, 632, 10, SPARK_SHAPE);
    g->PROCESS_BALLISTICS();
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SPARK), HARMLESS_RECORD | B_DRAWN);
    EXPECT_EQ(machine.vga().peek(10 * 80 + 79), 0xFF);
    EXPECT_EQ(lit_pixels(), 8);
    // Makes 632 the old position; the next pass erases there while it judges the new one.
    g->UPDATING_BALLISTICS();

    // One pixel further: not drawn, still flying, and erased from where it was.
    g->projectiles.BALLISTIC.set(SPARK, B_NEW_X_POS, 633);
    g->PROCESS_BALLISTICS();
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SPARK), HARMLESS_RECORD);
    EXPECT_EQ(lit_pixels(), 0);
}

// Twelve rows from row 472 would reach 483, past the last row, 479. Only 8 rows are drawn, and the
// erase must be cut in the same way.
TEST_F(Ballistics, TallShapesAreClippedAtTheLastRowInDrawAndErase) {
    set_view(0, 0);
    set_shape(MISSILE_SHAPE,
              {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    put_record(SPARK, HARMLESS_RECORD, 629, 472, MISSILE_SHAPE);
    g->PROCESS_BALLISTICS();
    EXPECT_EQ(lit_pixels(), 8 * 8);  // rows 472 to 479 only
    for (int row = 472; row < 480; ++row) {
        EXPECT_TRUE(machine.vga().pixel(629, row));
        EXPECT_TRUE(machine.vga().pixel(636, row));
    }
    g->UPDATING_BALLISTICS();
    g->projectiles.BALLISTIC.set(SPARK, B_NEW_Y_POS, 400);
    g->projectiles.BALLISTIC.set(SPARK, B_NEW_X_POS, 8);
    g->PROCESS_BALLISTICS();
    // 12 rows of 8 pixels, 96 in all; any of the first 64 left behind would raise the count.
    EXPECT_EQ(lit_pixels(), 12 * 8);  // the old place clean, the new one whole
}

TEST_F(Ballistics, ARecordAboveTheScreenFliesOnUnseen) {
    set_view(0, 5000);
    // With the view at row 5000 this is 1000 rows above the screen, and its upward speed keeps it
    // there.
    put_record(SPARK, HARMLESS_RECORD, 100, 4000, SPARK_SHAPE, 0, -512);
    for (int frame = 0; frame < 3; ++frame) {
        // The order of a real frame: move, then test and draw, then commit.
        g->UPDATE_BALLISTICS();
        g->PROCESS_BALLISTICS();
        g->UPDATING_BALLISTICS();
    }
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SPARK), HARMLESS_RECORD);
    EXPECT_EQ(lit_pixels(), 0);
}

// Speeds count 512 to the pixel, so 1024 moves x from 100 to 102. The commit skips no free record:
// the stale 210 becomes that record's old position too.
TEST_F(Ballistics, UpdateMovesActiveRecordsAndCommitMovesEveryRecord) {
    put_record(SPARK, HARMLESS_RECORD, 100, 1000, SPARK_SHAPE, 1024, -505);
    put_record(SPARK + 17, 0, 200, 2000, SPARK_SHAPE, 1024, 0);
    g->projectiles.BALLISTIC.set(SPARK + 17, B_NEW_X_POS, 210);  // left over from its last flight
    g->UPDATE_BALLISTICS();
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK, B_VSPEED), -498);  // gravity 7 added
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK, B_NEW_X_POS), 102);
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK, B_NEW_Y_POS),
              1000);  // under one pixel: dither only
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK + 17, B_VSPEED), 0);  // a free record is not moved
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK, B_X_POS), 100);

    g->UPDATING_BALLISTICS();
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK, B_X_POS), 102);
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK + 17, B_X_POS), 210);
}

// At the normal count CARGO lies past the end, so three passes leave it at 100.
TEST_F(Ballistics, PassesStopAtTotalBallistics) {
    put_record(CARGO, LIVE_RECORD, 100, 1000, SPARK_SHAPE, 1024, 0);
    g->UPDATE_BALLISTICS();
    g->PROCESS_BALLISTICS();
    g->UPDATING_BALLISTICS();
    EXPECT_EQ(g->projectiles.BALLISTIC.get(CARGO, B_NEW_X_POS), 100);
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(CARGO), LIVE_RECORD);

    // A damaged count never takes the passes past the table.
    g->projectiles.TOTAL_BALLISTICS = 0xFFFF;
    g->UPDATE_BALLISTICS();
    g->PROCESS_BALLISTICS();
    g->UPDATING_BALLISTICS();
    // One step of 1024 / 512 = 2 pixels: the first round never moved it, and the oversized count
    // still covers it.
    EXPECT_EQ(g->projectiles.BALLISTIC.get(CARGO, B_X_POS), 102);
}

// Freeing a shell must also free its gun: 3 goes back to 1 in both columns. Wreck pieces are only
// put out of reach by the smaller count, so CARGO keeps its flags.
TEST_F(Ballistics, ResetFreesShellsBombsAndSparksAndRearmsGuns) {
    g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
    g->landscape.set_gun_table(30, 3);
    g->landscape.set_gun_table(31, 3);
    put_record(17, LIVE_RECORD | B_DRAWN, 10, 10, SHELL_SHAPE);
    g->projectiles.LIMIT.set(17, LIMIT_GUN, 30);
    put_record(BOMB + 17, LIVE_RECORD, 10, 10, BOMB_SHAPE);
    g->projectiles.LIMIT.set(BOMB + 17, LIMIT_GUN, 30);
    // The fortieth spark, at offset 340 + 663 = 1003, shows that the reset goes far beyond the
    // first records.
    put_record(SPARK_RECORDS + 39 * 17, HARMLESS_RECORD, 10, 10, SPARK_SHAPE);
    put_record(CARGO, LIVE_RECORD, 10, 10, SPARK_SHAPE);

    g->RESET_PROJECTILES();
    EXPECT_EQ(g->projectiles.TOTAL_BALLISTICS, MODULE_BALLISTICS);
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(17), 0);
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(BOMB + 17), 0);
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SPARK_RECORDS + 39 * 17), 0);
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(CARGO), LIVE_RECORD);  // forgotten, not freed
    EXPECT_EQ(g->landscape.GUN_TABLE(30), 1);
    EXPECT_EQ(g->landscape.GUN_TABLE(31), 1);
}

// The sweep reaches 24 pixels right of and below the given point, and a shell 25 to the right is
// spared.
TEST_F(Ballistics, ACrashingModuleSweepsAwayWhatTouchesIt) {
    g->landscape.set_gun_table(30, 3);
    put_record(SHELL, 0, 100 - 7, 200 - 8, SHELL_SHAPE);  // free, but in reach: swept too
    g->projectiles.LIMIT.set(SHELL, LIMIT_GUN, 30);
    // A nonzero flag on a record that is not in use, so that the sweep's clearing of it can be
    // seen.
    g->projectiles.BALLISTIC.set_flags(SHELL, 4);
    put_record(17, LIVE_RECORD, 100 + 24, 200 + 24, SHELL_SHAPE);
    put_record(34, LIVE_RECORD, 100 + 25, 200, SHELL_SHAPE);
    g->CHECK_FOR_BALLISTICS(100, 200);
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SHELL), 0);
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(17), 0);
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(34), LIVE_RECORD);
    EXPECT_EQ(g->landscape.GUN_TABLE(30), 1);
}

TEST_F(Ballistics, DumpListsEveryRecordInUse) {
    put_record(SPARK, HARMLESS_RECORD | B_DRAWN, -3, 400, SPARK_SHAPE, 12, -500);
    g->projectiles.BALLISTIC.set(SPARK, B_NEW_X_POS, -2);
    std::ostringstream out;
    g->dump_ballistics(out);
    // After the offset and flags come the old x and y, the new x and y, then the horizontal and
    // vertical speed. Free records print nothing, so one line is the whole dump.
    EXPECT_EQ(out.str(), "BALLISTIC[340]=3 -3 400 -2 400 12 -500 2298 2298\n");
}

}  // namespace
}  // namespace weapons_test
