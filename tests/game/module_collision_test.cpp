#include "game_fixture.h"

namespace game_test {
namespace {

// A solid 24 x 24 module tested against columns set by hand.
struct CollisionTest : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        set_module_image(g->data, solid_image());
        g->landscape.set_max_off(WORLD_MAX_OFF);
    }

    // Every column one row far below, except the ones a test replaces.
    void ground(const std::vector<std::pair<int, std::pair<uint16_t, std::vector<uint8_t>>>>&
                    special = {}) {
        LandscapeBuilder b(g->landscape);
        for (int c = 0; c <= g->landscape.last_column(); ++c) {
            bool done = false;
            for (const auto& [column, record] : special) {
                if (column == c) {
                    b.column(c, record.first, record.second);
                    done = true;
                }
            }
            if (!done) b.column(c, 30000, {0xFF});
        }
    }

    uint16_t test_at(int x, int y) {
        g->flight.NEW_X_POS = static_cast<int16_t>(x);
        g->flight.NEW_Y_POS = static_cast<int16_t>(y);
        g->view.NEW_X_OFFSET = 0;
        g->view.NEW_Y_OFFSET = 0;
        g->flight.X_MODIFIER = 0;
        g->flight.Y_MODIFIER = 0;
        g->MODULE_COLLISION_TEST();
        return g->collision.COLLISION_FLAG;
    }
};

TEST_F(CollisionTest, PositionsOutsideTheWorldGiveThree) {
    ground();
    EXPECT_EQ(test_at(-1, 100), 3);
    EXPECT_EQ(test_at(100, 0), 3);
    EXPECT_EQ(test_at(WORLD_MAX_OFF + 633, 100), 3);
    EXPECT_EQ(test_at(0, 1), 1);
    EXPECT_EQ(test_at(WORLD_MAX_OFF + 632, 100), 1);
}

TEST_F(CollisionTest, ModifiersAndOffsetsAddUpToTheTrialPosition) {
    ground({{12, {1000, {0x01}}}});
    g->flight.NEW_X_POS = 50;
    g->view.NEW_X_OFFSET = 30;
    g->flight.X_MODIFIER = 12;  // world x 92: columns 11 to 14, column 12 a middle one
    g->flight.NEW_Y_POS = 10;
    g->view.NEW_Y_OFFSET = 980;
    g->flight.Y_MODIFIER = 0;  // world y 990: the outline row 1000 is image row 10
    g->MODULE_COLLISION_TEST();
    EXPECT_EQ(g->collision.COLLISION_FLAG, 2 * 12);
    EXPECT_EQ(g->collision.MODULE_Y, 990);
}

TEST_F(CollisionTest, AnOutlineStartingOnTheTopRowIsComparedPixelByPixel) {
    // x = 80 (r = 0): column 11 is a middle column and meets image byte 1 whole.
    ground({{11, {500, {0x00, 0x00}}}});
    EXPECT_EQ(test_at(80, 500), 1) << "TOP = y: no shortcut, and the rows are dark";
    EXPECT_EQ(test_at(80, 501), 22) << "TOP < y in a middle column: contact without pixels";
}

TEST_F(CollisionTest, AnEdgeColumnWhoseOutlineEndsAboveTheImageIsClear) {
    ground({{10, {490, {0xFF, 0xFF}}}, {13, {480, {0xFF}}}});
    // x = 84: column 10 is position 0 and column 13 position 3; both end above row 500.
    EXPECT_EQ(test_at(84, 500), 1);
    // Reaching the image's top row in the edge column is a contact there.
    ground({{10, {490, std::vector<uint8_t>(11, 0xFF)}}});
    EXPECT_EQ(test_at(84, 500), 20);
}

TEST_F(CollisionTest, WithXAMultipleOfEightTheFourthColumnNeverMeets) {
    ground({{13, {505, {0xFF}}}});
    EXPECT_EQ(test_at(80, 500), 1) << "r = 0: the left mask is empty";
    EXPECT_EQ(test_at(81, 500), 26) << "r = 1: one pixel spills into column 13";
}

TEST_F(CollisionTest, ContactInColumnZeroGivesZero) {
    ground({{0, {505, {0x80}}}});
    EXPECT_EQ(test_at(0, 500), 0);
}

TEST_F(CollisionTest, ColumnsPastTheLastCountAsEmpty) {
    // Entries past the last column hold a tall record that would meet the module.
    ground();
    const int last = g->landscape.last_column();
    LandscapeBuilder b(g->landscape);
    for (int c = 0; c <= last; ++c) b.column(c, 30000, {0xFF});
    b.column(last + 1, 10, std::vector<uint8_t>(200, 0xFF));
    b.column(last + 2, 10, std::vector<uint8_t>(200, 0xFF));
    EXPECT_EQ(test_at(8 * last - 8, 100), 1);
}

}  // namespace
}  // namespace game_test
