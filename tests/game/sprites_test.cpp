#include "game_fixture.h"

namespace game_test {
namespace {

using game::Item;

// The module on a cleared screen in open sky, far above flat ground.
struct Sprites : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        LandscapeBuilder(g->landscape).flat(WORLD_MAX_OFF, GROUND_Y);
        g->view.X_OFFSET = g->view.NEW_X_OFFSET = 0;
        g->view.Y_OFFSET = g->view.NEW_Y_OFFSET = 1000;
        g->flight.X_POS = 200;
        g->flight.Y_POS = 100;
        g->flight.NEW_X_POS = 203;  // BIT = 3
        g->flight.NEW_Y_POS = 100;
        g->projectiles.TOTAL_BALLISTICS = game::MODULE_BALLISTICS;
    }
};

TEST_F(Sprites, TheModuleIsDrawnWhereItIsWithItsImage) {
    set_module_image(g->data, solid_image());
    g->DRAWING();
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 0);
    EXPECT_EQ(lit_pixels(), 24 * 24);
    EXPECT_TRUE(pixel(203, 100));
    EXPECT_TRUE(pixel(226, 123));
    EXPECT_FALSE(pixel(202, 100));
    EXPECT_FALSE(pixel(227, 100));
    EXPECT_EQ(g->sprite.BITE, 100 * 80 + 25);
    EXPECT_EQ(g->sprite.BIT, 3);
}

TEST_F(Sprites, DrawingStopsAtTheFirstByteWithALitPixel) {
    set_module_image(g->data, solid_image());
    // A lit pixel under the sprite's row 10, in its second screen byte.
    vga().GRAPHIC_POINT(210, 110, 0xFF);
    g->DRAWING();
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 1);
    // Rows 0 to 9 are whole; row 10 is drawn up to and including the hit byte; nothing
    // after it.
    for (int x = 203; x <= 226; ++x) EXPECT_TRUE(pixel(x, 109)) << x;
    EXPECT_TRUE(pixel(203, 110));
    EXPECT_TRUE(pixel(215, 110));
    EXPECT_FALSE(pixel(216, 110)) << "the third byte of row 10 is not drawn";
    EXPECT_FALSE(pixel(203, 111));
    EXPECT_EQ(lit_pixels(), 10 * 24 + 13);
}

TEST_F(Sprites, ALitPixelUnderADarkPixelOfTheSpriteIsNoCollision) {
    std::array<uint8_t, 72> ring{};
    ring.fill(0xFF);
    ring[12 * 3 + 1] = 0x00;  // a hole in row 12, image columns 8 to 15
    set_module_image(g->data, ring);
    vga().GRAPHIC_POINT(203 + 10, 112, 0xFF);
    g->DRAWING();
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 0);
    EXPECT_EQ(lit_pixels(), 24 * 24 - 8 + 1);
}

TEST_F(Sprites, WithBitZeroTheFourthByteIsNeverTouched) {
    set_module_image(g->data, solid_image());
    g->flight.NEW_X_POS = 208;
    vga().page()[100 * 80 + 29] = 0xFF;  // the byte right of the sprite
    g->DRAWING();
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 0);
    g->flight.X_POS = 208;
    g->flight.NEW_X_POS = 300;
    g->ERASE_MODULE();
    EXPECT_EQ(vga().peek(100 * 80 + 29), 0xFF);
    EXPECT_EQ(lit_pixels(), 8);
}

TEST_F(Sprites, NothingMovedMeansNeitherErasedNorTested) {
    set_module_image(g->data, solid_image());
    g->flight.NEW_X_POS = g->flight.X_POS;
    vga().GRAPHIC_POINT(205, 105, 0xFF);
    g->ERASE_MODULE();
    g->DRAWING();
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 0);
    EXPECT_EQ(lit_pixels(), 1);
}

TEST_F(Sprites, TheGroundTestCatchesAFallThroughTheOutline) {
    set_module_image(g->data, solid_image());
    g->view.NEW_Y_OFFSET = g->view.Y_OFFSET = GROUND_Y - 100;
    g->flight.NEW_Y_POS = 81;  // 81 + 20 > 100: below the top of the column under pixel 8
    g->DRAWING();
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 1);
    EXPECT_EQ(lit_pixels(), 0);
}

TEST_F(Sprites, ACrashNotesTheFirstGunWithinReach) {
    set_module_image(g->data, solid_image());
    g->landscape.set_gun_table(26, 1);  // (203 >> 3) + 1
    g->landscape.set_gun_table(27, 1);
    g->landscape.set_gun_table(28, 3);
    g->landscape.set_top(26, 1000 + 100 + 24);
    vga().GRAPHIC_POINT(203, 100, 0xFF);
    g->DRAWING();
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 1);
    EXPECT_EQ(g->sprite.HIT_GUN_FLAG, 2 * 26);
}

// The first plume's first point lies on a pixel we light; its position depends on the
// data, so the test reads it from the FLAME table as DRAW_FLAMES walks it.
struct Flames : Sprites {
    int first_point_offset() {
        const uint32_t flames =
            game::GameData::offset(Item::FLAME) +
            g->data.word(Item::FLOFF, static_cast<uint16_t>(g->flight.ROTATION));
        int offset = g->sprite.BITE + g->data.sword(flames);
        int bit = g->sprite.BIT + g->data.byte(flames + 2);
        if (bit >= 8) {
            ++offset;
            bit -= 8;
        }
        point_mask = static_cast<uint8_t>(0x80 >> bit);
        return offset;
    }
    uint8_t point_mask = 0;
};

TEST_F(Flames, APlumeStopsAtALitPixelAndTheNextErasesOnlyWhatWasDrawn) {
    g->DRAWING();  // the real module, so BITE and BIT describe the new position
    ASSERT_EQ(g->frame.MODULE_COLLISION_FLAG, 0);
    g->flight.FLTOGNEW = 1;
    const std::vector<uint8_t> module_only(vga().page().begin(), vga().page().end());
    const int module_pixels_alone = lit_pixels();
    g->DRAW_FLAMES();
    EXPECT_EQ(g->sprite.FLCLEAR[2], 0);
    EXPECT_EQ(g->sprite.FLCLEAR[1], 0);
    const int full = lit_pixels();
    EXPECT_EQ(full - module_pixels_alone, 26) << "two plumes of 13 points";

    // Start again, with the first point of the first plume already lit.
    std::copy(module_only.begin(), module_only.end(), vga().page().begin());
    const int offset = first_point_offset();
    vga().page()[offset] |= point_mask;
    const int before = lit_pixels();
    g->DRAW_FLAMES();
    EXPECT_EQ(g->sprite.FLCLEAR[2], 13);
    const int module_pixels = before - 1;
    EXPECT_LT(lit_pixels() - before, full - module_pixels) << "the first plume drew nothing";

    // Next frame: the thrust is released and the module has not moved. ERASE_FLAMES
    // clears the second plume's points and leaves the blocking pixel.
    g->flight.X_POS = g->flight.NEW_X_POS;
    g->flight.Y_POS = g->flight.NEW_Y_POS;
    g->flight.FLTOGOLD = 1;
    g->flight.FLTOGNEW = 0;
    g->ERASE_FLAMES();
    EXPECT_TRUE((vga().peek(offset) & point_mask) != 0);
    g->DRAW_FLAMES();
    EXPECT_EQ(lit_pixels(), before);
}

TEST_F(Sprites, ClearModuleAreaClearsTheBoxAroundTheSprite) {
    for (int y = 80; y < 150; ++y) {
        for (int x = 180; x < 250; ++x) vga().GRAPHIC_POINT(x, y, 0xFF);
    }
    g->flight.X_POS = 203;
    g->flight.Y_POS = 100;
    g->CLEAR_MODULE_AREA();
    EXPECT_FALSE(pixel(195, 92));
    EXPECT_FALSE(pixel(234, 131));
    EXPECT_TRUE(pixel(194, 92));
    EXPECT_TRUE(pixel(235, 131));
    EXPECT_TRUE(pixel(200, 91));
    EXPECT_TRUE(pixel(200, 132));
}

}  // namespace
}  // namespace game_test
