/*
 * Checks single frames and the steps inside them on a flat landscape, and the screen between two
 * modules. Typed keys wait in the machine's queue until a poll takes them, while held keys are
 * read as a state, so the tests feed the two in different ways. run_frame turns, moves and draws
 * the module and commits its position, and its result tells the caller whether to go on or to show
 * the report card. between_modules waits for the player and answers with the next module or the
 * report card.
 */
#include <sstream>

#include "game_fixture.h"

namespace game_test {
namespace {

using game::Item;

struct Frame : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        start_flat_game();
    }
    // Queues the keys in order. One CHECK_KEYBOARD takes one of them, except in a pause, which
    // also takes the key that ends it.
    void type(std::initializer_list<uint8_t> keys) {
        const std::vector<uint8_t> bytes(keys);
        machine.type_keys(bytes);
    }
};

TEST_F(Frame, HoldingARotationKeyTurnsAtFrames1_7_9_11) {
    // The direction is set by hand because rotation_step is called without the rest of the frame,
    // where the held keys would set it.
    g->frame.DIRECTION = 1;
    std::vector<int> turns;
    for (int frame = 1; frame <= 13; ++frame) {
        const int16_t before = g->flight.ROTATION;
        g->rotation_step();
        if (g->flight.ROTATION != before) turns.push_back(frame);
    }
    // The first repeat comes after six frames and the later ones after two, so a short press turns
    // the module just one step.
    EXPECT_EQ(turns, (std::vector<int>{1, 7, 9, 11, 13}));
}

TEST_F(Frame, RotationWrapsBothWays) {
    g->frame.DIRECTION = 1;
    g->flight.ROTATION = 38;
    g->rotation_step();
    EXPECT_EQ(g->flight.ROTATION, 0);
    // Clears the repeat delay left by the step above. Otherwise the next step would fall in the
    // wait after a first turn and change nothing.
    g->frame.CYCLE = 0;
    g->frame.DIRECTION = -1;
    g->rotation_step();
    EXPECT_EQ(g->flight.ROTATION, 38);
}

TEST_F(Frame, BothRotationKeysTurnAsLeftCtrlAlone) {
    machine.set_held(platform::LCTRL | platform::LALT);
    g->run_frame();
    // One step of 2 back from 0 wraps to 38. Had the keys cancelled out it would be 0, and had
    // Left Alt won it would be 2.
    EXPECT_EQ(g->flight.ROTATION, 38);
    EXPECT_EQ(g->frame.DIRECTION, -1);
}

TEST_F(Frame, TheKeyboardPollTogglesTheThrustCutAndTheSound) {
    type({' '});
    g->CHECK_KEYBOARD();
    EXPECT_EQ(g->frame.CUT_THRUST, 1);
    EXPECT_EQ(g->flow.THRUST_OFFSET, game::GameData::offset(Item::LOW_THRUST_TABLE));
    EXPECT_EQ(g->frame.BLOCK_MESSAGE, game::GameData::offset(Item::THRUST_MESSAGE));
    type({' '});
    g->CHECK_KEYBOARD();
    EXPECT_EQ(g->frame.CUT_THRUST, -1);
    // Thrust goes back to the table chosen for this game, not to a fixed one.
    EXPECT_EQ(g->flow.THRUST_OFFSET, g->flow.DEFAULT_THRUST);
    EXPECT_EQ(g->frame.BLOCK_MESSAGE, 0);
    type({'s'});
    g->CHECK_KEYBOARD();
    EXPECT_EQ(g->tune.SOUND_FLAG, 0xFF);
    // Capitals are taken from the queue but do nothing: an S that worked would set the flag back
    // to 1, and a Q would set QUIT_FLAG.
    type({'S', 'Q', 'P'});
    for (int i = 0; i < 3; ++i) g->CHECK_KEYBOARD();
    EXPECT_EQ(g->tune.SOUND_FLAG, 0xFF);
    EXPECT_EQ(g->frame.QUIT_FLAG, 0);
    type({'q'});
    g->CHECK_KEYBOARD();
    EXPECT_EQ(g->frame.QUIT_FLAG, 1);
}

TEST_F(Frame, PauseWaitsForAnyKeyWhichDoesNothingElse) {
    // Both keys go in before the single poll. The p starts the pause and the q only ends it, so
    // QUIT_FLAG stays 0 and the queue is empty afterwards.
    type({'p', 'q'});
    g->CHECK_KEYBOARD();
    EXPECT_EQ(g->frame.QUIT_FLAG, 0);
    EXPECT_FALSE(machine.poll_key().has_value());
}

TEST_F(Frame, QuitIsActedOnAtTheNextFourthFrame) {
    type({'q'});
    int frames = 0;
    game::FrameResult result = game::FrameResult::Continue;
    // The limit of 10 frames keeps the test from running for ever if the quit is never seen. How
    // many frames it takes depends on where the counter stands, but never more than 4.
    while (result == game::FrameResult::Continue && frames < 10) {
        result = g->run_frame();
        ++frames;
    }
    EXPECT_EQ(result, game::FrameResult::ReportCard);
    EXPECT_LE(frames, 4);
    EXPECT_EQ(g->frame.SLOW_COUNTER & 3, 0);
}

TEST_F(Frame, WithNoSiloStandingTheVictoryMessageIsShownEveryFrame) {
    g->flow.MISSILES = 0;
    g->run_frame();
    EXPECT_EQ(g->frame.BLOCK_MESSAGE, game::GameData::offset(Item::C_MESSAGE));
    for (int i = 0; i < 108; ++i) {
        const uint8_t want = g->data.byte(Item::C_MESSAGE, static_cast<uint32_t>(i));
        // The page has 80 bytes a row, so byte 13 of the message is at 80 + 35 = 115.
        ASSERT_EQ(vga().peek((i / 12) * 80 + 34 + i % 12), want) << i;
    }
    g->flow.MISSILES = 1;
    // A message with two frames left to run: the second frame takes it down and clears its bytes
    // on the page.
    g->frame.NMM_COUNTER = 2;
    g->run_frame();
    g->run_frame();
    EXPECT_EQ(g->frame.BLOCK_MESSAGE, 0) << "a timed message comes down after its frames";
    for (int i = 0; i < 108; ++i) ASSERT_EQ(vga().peek((i / 12) * 80 + 34 + i % 12), 0);
}

TEST_F(Frame, AFrameDrawsTheModuleAndCommitsItsPosition) {
    const int before = lit_pixels();
    g->run_frame();
    EXPECT_GT(lit_pixels(), before);
    EXPECT_EQ(g->flight.X_POS, g->flight.NEW_X_POS);
    EXPECT_EQ(g->flight.Y_POS, g->flight.NEW_Y_POS);
    // One frame of the flat game's gravity, 7, from rest.
    EXPECT_EQ(g->flight.VSPEED, 7);
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 0);
}

TEST_F(Frame, ThrustReleasedClearsThePlumesInTheNextFrame) {
    machine.set_held(platform::RALT);
    g->run_frame();
    g->run_frame();
    const int with_flames = lit_pixels();
    machine.set_held(0);
    g->run_frame();
    const int without = lit_pixels();
    EXPECT_LT(without, with_flames);
    g->run_frame();
    // A second frame without thrust lights the same number of pixels, so the first one had already
    // removed the plumes completely.
    EXPECT_EQ(lit_pixels(), without);
}

TEST_F(Frame, TheStateDumpNamesEveryScalarOnce) {
    std::ostringstream out;
    g->dump_state(out);
    const std::string dump = out.str();
    // The newline before a name keeps it from matching the end of a longer one, and the newline
    // after a value keeps 7 from matching 70. 504 is 0x1F8 in decimal.
    for (const char* name : {"\nVSPEED=", "\nX_OFFSET=", "\nGRAVITY=7\n", "\nMODULES=5\n",
                             "\nSOUND_FLAG=1\n", "\nCUT_THRUST=0\n", "\nHIGHEST_POINT=16000\n",
                             "\nSLOW_MASK=504\n", "\nCOLLISION_FLAG=1\n"}) {
        EXPECT_NE(dump.find(name), std::string::npos) << name;
    }
    g->frame.CUT_THRUST = -1;
    g->landscape.set_gun_table(42, 3);
    std::ostringstream again;
    g->dump_state(again);
    EXPECT_NE(again.str().find("\nCUT_THRUST=-1\n"), std::string::npos);
    EXPECT_NE(again.str().find("\nGUN_TABLE[42]=3\n"), std::string::npos);
}

std::string text_row(platform::Machine& machine, int r, int from, int count) {
    std::string text;
    for (int c = from; c < from + count; ++c)
        text += static_cast<char>(machine.text().cell(r, c).ch);
    return text;
}

TEST_F(Frame, BetweenModulesShowsWhatIsLeftAndRightCtrlStartsTheNext) {
    g->flow.MODULES = 3;
    g->flow.MISSILES = 12;
    g->frame.BLOCK_MESSAGE = game::GameData::offset(Item::RT_ALT_MESSAGE);
    g->flight.CRASH_X = 400;
    g->flight.CRASH_Y = GROUND_Y;
    // Neither key starts the next module or quits, so the held Right Ctrl must be what ends the
    // wait. The capital Q shows that only the small one quits.
    type({'x', 'Q'});
    machine.set_held(platform::RCTRL);
    EXPECT_EQ(g->between_modules(), game::FrameResult::NextModule);
    EXPECT_EQ(machine.text().columns(), 40);
    EXPECT_EQ(g->frame.BLOCK_MESSAGE, 0);
    const std::string modules(g->data.dollar_string(Item::MODULE_TEXT));
    // The number of modules stands directly before the text, hence one more character than the
    // text has.
    EXPECT_EQ(text_row(machine, 9, 7, 1 + static_cast<int>(modules.size())), "3" + modules);
    EXPECT_EQ(text_row(machine, 12, 12, 16), "12 Missiles Left");
    EXPECT_EQ(text_row(machine, 24, 2, 36), "Press Rt-Ctrl to continue, q to quit");
    // The screen place and the view offset add up to the world position, CRASH_X.
    EXPECT_EQ(g->flight.NEW_X_POS + g->view.NEW_X_OFFSET, 400) << "placed by SET_STARTING_POSITION";
}

TEST_F(Frame, BetweenModulesWithTheLastModuleAndQuit) {
    g->flow.MODULES = 1;
    g->flow.MISSILES = 0;
    // Space does not continue either; the q behind it ends the game with the report card. With one
    // module left, a text of its own replaces the number.
    type({' ', 'q'});
    EXPECT_EQ(g->between_modules(), game::FrameResult::ReportCard);
    const std::string last(g->data.dollar_string(Item::LAST_TEXT));
    EXPECT_EQ(text_row(machine, 9, 7, static_cast<int>(last.size())), last);
    EXPECT_EQ(text_row(machine, 12, 12, 15), "0 Missiles Left");
}

}  // namespace
}  // namespace game_test
