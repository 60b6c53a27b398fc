// Whole runs of orbiment on scripts, judged by the state and screen it dumps.
#include "run_fixture.h"

namespace game_test {
namespace {

constexpr int MAX_OFF = 648;  // the saved flat landscapes: last column 161

// Slots 2 and 4 (indexes 1 and 3) hold flat landscapes.
struct Menu : ::testing::Test {
    GameRun run;
    void SetUp() override {
        run.with_gamedata();
        run.save_flat(1);
        run.save_flat(3);
    }
};

TEST_F(Menu, StartsOnTheFirstOccupiedSlotWithTheDefaultChoicesHighlighted) {
    // Each play is a whole run from the start, not a continuation of the last. The result is 3
    // where the script runs out with the game still going, and the game's own exit code where it
    // ended first.
    EXPECT_EQ(run.play("wait 1\n"), 3);
    EXPECT_EQ(run.attribute(12, 2), 2);
    // A slot's row is 12 plus its index, so index 1 is on row 13. Attribute 0x20 marks the chosen
    // entry and 2 an entry not chosen.
    EXPECT_EQ(run.attribute(13, 2), 0x20) << "slot 2, the first with a file";
    EXPECT_EQ(run.attribute(21, 10), 0x20) << "difficulty 1";
    EXPECT_EQ(run.attribute(20, 11), 2);
    EXPECT_EQ(run.attribute(21, 37), 0x20) << "gravity 1";
    EXPECT_EQ(run.attribute(20, 64), 0x20) << "thrust 0";
    EXPECT_EQ(run.attribute(21, 65), 2);
    EXPECT_EQ(run.attribute(6, 70), 9) << "Quit:";
    EXPECT_EQ(run.text_row(6).substr(70, 7), "Quit: q");
    EXPECT_EQ(run.state("SECTION"), 0);
}

TEST_F(Menu, TabFourTimesComesBackToTheLandscapes) {
    // Four Tabs pass through all four sections, so the Down acts on the landscapes again. It goes
    // from index 1 straight to 3, because index 2 has no file.
    EXPECT_EQ(run.play("key <Tab> <Tab> <Tab> <Tab> <Down>\nwait 1\n"), 3);
    EXPECT_EQ(run.state("SECTION"), 0);
    EXPECT_EQ(run.state("FILE_SELECTOR"), 3);
    EXPECT_EQ(run.attribute(15, 2), 0x20);
    EXPECT_EQ(run.attribute(13, 2), 2);
    // Every section still shows its choice.
    EXPECT_EQ(run.attribute(21, 10), 0x20);
    EXPECT_EQ(run.attribute(21, 37), 0x20);
    EXPECT_EQ(run.attribute(20, 64), 0x20);
}

TEST_F(Menu, QInAnySectionEndsAtOnceWithoutLoading) {
    // The keys reach q in each of the four sections in turn. The long wait is there to be cut
    // short: a q that was ignored would give 3 instead of 0. MAX_OFF at 0 and CURRENT_LANDSCAPE at
    // 255 show that no landscape was loaded.
    for (const char* keys : {"q", "<Tab> q", "<Tab> <Tab> q", "<Tab> <Tab> <Tab> q"}) {
        EXPECT_EQ(run.play(std::string("key ") + keys + "\nwait 100\n"), 0) << keys;
        EXPECT_EQ(run.state("MAX_OFF"), 0) << keys;
        EXPECT_EQ(run.state("CURRENT_LANDSCAPE"), 255) << keys;
    }
}

TEST_F(Menu, EnterStartsTheGameWithAllFourChoices) {
    // Every section is moved off its default, so a choice that failed to reach the game would
    // show. Down takes the landscape from index 1 to 3, the next Down raises the difficulty, Up
    // changes gravity from 15 to 7, and the last Down picks the high thrust table.
    EXPECT_EQ(run.play("key <Down> <Tab> <Down> <Tab> <Up> <Tab> <Down> <Enter>\nwait 30\n"), 3);
    EXPECT_EQ(run.state("CURRENT_LANDSCAPE"), 3);
    EXPECT_EQ(run.state("MAX_OFF"), MAX_OFF);
    EXPECT_EQ(run.state("MAX_PROJECTILE_SPEED"), 250);
    EXPECT_EQ(run.state("STARTING_AGE"), 60);
    EXPECT_EQ(run.state("GRAVITY"), 7);
    EXPECT_EQ(run.state("DEFAULT_THRUST"), game::GameData::offset(game::Item::HIGH_THRUST_TABLE));
    EXPECT_EQ(run.state("MODULES"), 5);
    EXPECT_EQ(run.state("MAX_WORD_OFFSET"), 2 * 161);
    EXPECT_EQ(run.state("HIGHEST_POINT"), GROUND_Y);
    // The ground is drawn across the whole screen on its row.
    const long row = GROUND_Y - run.state("Y_OFFSET");
    // The row must lie on the 480-line screen before its pixels are read. These are ASSERTs, so a
    // ground line that is off the screen or broken stops the test at once, not with up to 640
    // failures.
    ASSERT_GE(row, 0);
    ASSERT_LT(row, 480);
    for (int x = 0; x < 640; ++x) ASSERT_TRUE(run.lit(x, static_cast<int>(row))) << x;
}

// The failure names the folder looked in and --data, on the screen and on standard error,
// waits for a key as the game's own error does, and ends with 1.
TEST(Exits, NoGameDataNamesTheFolderAndEndsOnAKeyWithAFailure) {
    // The run's folder is left without with_gamedata, so GAMEDATA is not there to load.
    GameRun run;
    const std::string folder = game::shown_folder(run.dir());
    EXPECT_EQ(run.play("wait 1\n"), 3);
    EXPECT_EQ(run.text_row(0).substr(0, 14), "The game data ");
    EXPECT_EQ(run.text_row(1).substr(0, folder.size()), folder);
    EXPECT_NE(run.text_row(2).find("--data"), std::string::npos) << run.text_row(2);
    const std::string said = test_support::read_text(run.dir() / "stderr.txt");
    EXPECT_NE(said.find("orbiment: the game data file GAMEDATA is missing"), std::string::npos)
        << said;
    EXPECT_NE(said.find(folder), std::string::npos) << said;
    EXPECT_NE(said.find("--data"), std::string::npos) << said;
    // The same failing start is run again, now with a key to answer the message. Missing game data
    // ends with 1, while a missing landscape, in the next test, ends with 0.
    EXPECT_EQ(run.play("key x\nwait 1\n"), 1);
    EXPECT_EQ(run.text_row(0).find("GAMEDATA"), std::string::npos) << "the text screen is cleared";
}

TEST(Exits, NoLandscapeShowsTheErrorAndEndsOnAKey) {
    GameRun run;
    run.with_gamedata();
    EXPECT_EQ(run.play("wait 1\n"), 3);
    game::GameData data;
    ASSERT_TRUE(data.load(platform::DataDir(run.dir())));
    // The expected words are read from the game data the run itself used, so the test keeps no
    // copy of them. The first 20 characters are enough to know the message.
    const std::string want(data.characters(game::Item::LANDSCAPE_ERROR_TEXT));
    EXPECT_EQ(run.text_row(0).substr(0, 20), want.substr(0, 20));
    EXPECT_EQ(run.play("key x\nwait 1\n"), 0);
}

// The game after Enter on the defaults (gravity 15), or with other keys before.
struct Play : Menu {
    // The keys act in the menu before Enter: "<Down>" gives "key <Down> <Enter>" and then 30
    // frames. Some of those frames are already flight, so tests must not take the flight to begin
    // after this text.
    static std::string start(const std::string& keys = "") {
        return "key " + keys + " <Enter>\nwait 30\n";
    }
};

TEST_F(Play, FreeFallAddsGravityEveryFrame) {
    for (const int frames : {20, 33, 47}) {
        EXPECT_EQ(
            run.play(Play::start("<Tab> <Tab> <Up>") + "wait " + std::to_string(frames) + "\n"), 3);
        // The counter stands one above the number of frames that added gravity. With gravity 7, a
        // counter of 41 would mean 40 frames and a VSPEED of 280.
        const long flown = run.state("SLOW_COUNTER") - 1;
        EXPECT_GT(flown, frames);
        EXPECT_EQ(run.state("VSPEED"), 7 * flown);
        EXPECT_EQ(run.state("MODULE_COLLISION_FLAG"), 0);
    }
}

TEST_F(Play, HoldingLeftAltTurnsAtFrames1_7_9_11) {
    struct Case {
        int frames;
        int rotation;
    };
    // Each turn adds 2. Held for 6 frames the key has turned once, for 7 twice, for 9 three times
    // and for 11 four times. The 3 frames after the release show that the turning stops with the
    // key.
    for (const Case c : {Case{1, 2}, Case{6, 2}, Case{7, 4}, Case{8, 4}, Case{9, 6}, Case{11, 8}}) {
        EXPECT_EQ(run.play(Play::start() + "hold LALT\nwait " + std::to_string(c.frames) +
                           "\nrelease LALT\nwait 3\n"),
                  3);
        EXPECT_EQ(run.state("ROTATION"), c.rotation) << c.frames << " frames";
    }
}

TEST_F(Play, QDuringFlightShowsTheReportCardAndEnterGoesBackToTheMenu) {
    EXPECT_EQ(run.play(Play::start("<Down>") + "key q\nwait 5\n"), 3);
    // A landscape without silos has none standing: no radiation.
    EXPECT_EQ(run.text_row(10).substr(38, 2), "0%");
    EXPECT_EQ(run.text_row(3).substr(24, 10), "0 out of 0");
    // The run is repeated from the start with Enter added, which leaves the report card for the
    // menu. Landscape index 3 is on row 15, so the highlight there shows that the list did not
    // fall back to the first occupied slot.
    EXPECT_EQ(run.play(Play::start("<Down>") + "key q\nwait 5\nkey <Enter>\nwait 2\n"), 3);
    EXPECT_EQ(run.attribute(15, 2), 0x20) << "the list starts on the landscape just played";
    EXPECT_EQ(run.attribute(13, 2), 2);
    EXPECT_EQ(run.state("CURRENT_LANDSCAPE"), 3);
    // The first q ends the flight and the second, on the report card, ends the program with 0.
    EXPECT_EQ(run.play(Play::start() + "key q\nwait 5\nkey q\nwait 2\n"), 0);
}

TEST_F(Play, PauseStopsTheGameUntilAKeyAndSoundTogglesWithS) {
    // Both scripts wait 40 frames after the start, here in one piece and below as 30 and 10. The
    // difference between the counters is therefore the frames spent paused.
    EXPECT_EQ(run.play(Play::start() + "wait 40\n"), 3);
    const long running = run.state("SLOW_COUNTER");
    EXPECT_EQ(run.play(Play::start() + "key p\nwait 30\nkey x\nwait 10\n"), 3);
    const long paused = run.state("SLOW_COUNTER");
    // The "p" waits for the next keyboard poll, up to four frames; then the game stands
    // still until the "x".
    EXPECT_GE(running - paused, 30 - 4);
    EXPECT_LE(running - paused, 30);
    EXPECT_EQ(run.play(Play::start() + "key s\nwait 10\n"), 3);
    // The flag is a byte that the dump shows signed: one "s" takes it from 1 to -1, and a second
    // brings it back.
    EXPECT_EQ(run.state("SOUND_FLAG"), -1);
    EXPECT_EQ(run.play(Play::start() + "key s\nwait 10\nkey s\nwait 10\n"), 3);
    EXPECT_EQ(run.state("SOUND_FLAG"), 1);
}

// Turned two steps right (or left) and thrusting hard, the module climbs across the
// world; the view follows it to the world's edges.
TEST_F(Play, TheViewFollowsTheModuleToTheWorldsEdges) {
    // Up picks gravity 7 and Down the high thrust. Seven frames of Left Alt make two turns, 0 to 2
    // to 4, and Right Alt then thrusts until the script ends.
    const std::string turn_right = Play::start("<Tab> <Tab> <Up> <Tab> <Down>") +
                                   "hold LALT\nwait 7\nrelease LALT\nhold RALT\n";
    EXPECT_EQ(run.play(turn_right + "wait 100\n"), 3);
    EXPECT_EQ(run.state("ROTATION"), 4);
    // In mid-world the module stays at the scroll line on the screen and the offset grows in its
    // place. Once the offset has reached MAX_OFF, the module itself moves on to RIGHT_LIMIT, as
    // the longer run shows.
    EXPECT_EQ(run.state("NEW_X_POS"), game::SCROLL_RIGHT);
    EXPECT_GT(run.state("X_OFFSET"), 0);
    EXPECT_LT(run.state("X_OFFSET"), MAX_OFF);
    EXPECT_EQ(run.state("NEW_Y_POS"), game::SCROLL_UP);

    EXPECT_EQ(run.play(turn_right + "wait 900\n"), 3);
    EXPECT_EQ(run.state("X_OFFSET"), MAX_OFF);
    EXPECT_EQ(run.state("NEW_X_POS"), game::RIGHT_LIMIT);
    EXPECT_EQ(run.state("Y_OFFSET"), 0);
    EXPECT_EQ(run.state("NEW_Y_POS"), game::TOP_LIMIT);
    EXPECT_EQ(run.state("MODULE_COLLISION_FLAG"), 0);
    EXPECT_EQ(run.state("CLEAN_STARS"), 1) << "high above the landscape, among the stars";

    const std::string turn_left = Play::start("<Tab> <Tab> <Up> <Tab> <Down>") +
                                  "hold LCTRL\nwait 7\nrelease LCTRL\nhold RALT\n";
    EXPECT_EQ(run.play(turn_left + "wait 900\n"), 3);
    // Left Ctrl turns the other way and wraps: 0 to 38 to 36.
    EXPECT_EQ(run.state("ROTATION"), 36);
    EXPECT_EQ(run.state("X_OFFSET"), 0);
    EXPECT_EQ(run.state("NEW_X_POS"), game::LEFT_LIMIT);
    EXPECT_EQ(run.state("Y_OFFSET"), 0);
    EXPECT_EQ(run.state("NEW_Y_POS"), game::TOP_LIMIT);
}

}  // namespace
}  // namespace game_test
