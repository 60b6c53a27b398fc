/*
 * Drives the report card on a headless machine: a test sets the counts in g->flow, queues keys,
 * calls REPORT_CARD and reads the text screen back cell by cell. The expected wording comes from
 * GAMEDATA itself, so layout, arithmetic and the choice of remark are tested rather than the
 * phrases. Keys must be queued before the call, since the card takes them until one ends it.
 */
#include "game_fixture.h"

namespace game_test {
namespace {

using game::Item;

struct ReportCard : GameTest {
    std::string row(int r) {
        std::string text;
        for (int c = 0; c < 80; ++c) text += static_cast<char>(machine.text().cell(r, c).ch);
        return text;
    }
    std::string chars(Item item) { return std::string(g->data.characters(item)); }

    game::CardChoice show(uint8_t key) {
        const uint8_t keys[] = {key};
        machine.type_keys(keys);
        return g->REPORT_CARD();
    }
};

// MISSILES and GUNS count what still stands: 1000 - 993 gives the 7 shown and 23456 - 11111 the
// 12345. The percentage uses missiles alone, 993 of 1000 cut down to 99.
TEST_F(ReportCard, TheTextsMoveRightWithTheDigitsOfTheCounts) {
    g->flow.TOTAL_MISSILES = 1000;
    g->flow.MISSILES = 993;
    g->flow.TOTAL_GUNS = 23456;
    g->flow.GUNS = 11111;
    EXPECT_EQ(show('\r'), game::CardChoice::NewGame);
    const std::string out_of = chars(Item::OUT_OF);
    EXPECT_EQ(row(3).substr(24, 32), "7 " + out_of + " 1000 " + chars(Item::MISSILES_DESTROYED));
    EXPECT_EQ(row(5).substr(26, 6 + 7 + 6 + 14),
              "12345 " + out_of + " 23456 " + chars(Item::GUNS_DESTROYED));
    EXPECT_EQ(row(10).substr(38, 3), "99" + chars(Item::PERCENT));
    // The numbers keep the screen's light grey; the labels are light blue.
    EXPECT_EQ(machine.text().cell(3, 24).attr, 7);
    EXPECT_EQ(machine.text().cell(3, 26).attr, 9);
}

// Halves round up, so 9 of 20 is 45 and picks REMARK50, but 1 of 30 is 3 and still gets REMARK10:
// REMARK0 is kept for none standing.
TEST_F(ReportCard, ARadiationOf44Gives40AndOf45Gives50) {
    struct Case {
        uint16_t standing, total;
        Item remark;
    };
    for (const Case& c :
         {Case{11, 25, Item::REMARK40}, Case{9, 20, Item::REMARK50}, Case{0, 20, Item::REMARK0},
          Case{1, 30, Item::REMARK10}, Case{1, 20, Item::REMARK10}, Case{3, 20, Item::REMARK20},
          Case{20, 20, Item::REMARK100}}) {
        g->flow.MISSILES = c.standing;
        g->flow.TOTAL_MISSILES = c.total;
        show('\r');
        const auto lines = g->data.remark_lines(c.remark);
        ASSERT_FALSE(lines.empty());
        const int length = common::text_count(lines[0]);
        // The first two bytes of a line are its length, which also centres it.
        const std::string first(lines[0].begin() + 2, lines[0].end());
        EXPECT_EQ(row(15).substr((80 - length) / 2, length), first) << c.standing << "/" << c.total;
        EXPECT_EQ(machine.text().cell(15, (80 - length) / 2).attr, 9);
    }
}

TEST_F(ReportCard, ALandscapeWithoutSilosShowsNoRadiation) {
    g->flow.MISSILES = 0;
    g->flow.TOTAL_MISSILES = 0;
    show('\r');
    EXPECT_EQ(row(3).substr(24, 10), "0 " + chars(Item::OUT_OF) + " 0");
    EXPECT_EQ(row(10).substr(38, 2), "0" + chars(Item::PERCENT));
    EXPECT_EQ(game::Game::remark_index(0), 0);
}

// The 0 and 0x48 are one extended key, so x, Q and that pair make the 3 stirs; capital Q does not
// leave.
TEST_F(ReportCard, OnlyEnterAndQLeaveTheCard) {
    const uint8_t keys[] = {'x', 'Q', 0, 0x48, 'q'};
    machine.type_keys(keys);
    EXPECT_EQ(g->REPORT_CARD(), game::CardChoice::Exit);
    EXPECT_EQ(g->random.RANDOMNESS_COUNTER, 3) << "every key but q stirs the seed";
}

TEST_F(ReportCard, PhraseNumberPrintsDecimalDigitsWithoutLeadingZeros) {
    machine.set_mode(platform::VideoMode::Text80);
    struct Case {
        uint16_t value;
        const char* text;
    };
    for (const Case c : {Case{0, "0"}, Case{7, "7"}, Case{10, "10"}, Case{65535, "65535"}}) {
        const int digits = g->PHRASE_NUMBER(c.value, 4, 70);
        EXPECT_EQ(digits, static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(row(4).substr(70, static_cast<size_t>(digits)), c.text);
    }
}

}  // namespace
}  // namespace game_test
