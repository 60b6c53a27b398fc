// The game as `make install` gives it: this build installed with cmake --install into a
// temporary DESTDIR under the usual prefix, the installed files checked by the desktop's
// own validators, and the installed programs run headless as a first start from the
// desktop's menu runs them: from a folder that holds nothing of theirs, with a home of
// their own and no XDG_DATA_HOME.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frontend/data_folder.h"
#include "tests/support/dumps.h"
#include "tests/support/png.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_text;
using test_support::Result;
using test_support::run_program;

const fs::path PREFIX = "/usr/local";
const std::vector<std::string> SLOTS = {"landscp1", "landscp2", "landscp3",
                                        "landscp4", "landscp5", "landscp6"};

std::vector<int> icon_sizes() {
    std::vector<int> sizes;
    std::istringstream in(ICON_SIZES);
    for (int size; in >> size;) sizes.push_back(size);
    return sizes;
}

// A game that starts on the first landscape with the menu's choices, flies a moment, ends
// with q at the report card.
constexpr const char* PLAY_AND_QUIT =
    "key <Enter>\n"
    "wait 60\n"
    "key q\n"
    "wait 150\n"
    "key q\n"
    "wait 100\n";

// A new landscape in slot 5 (the directory starts on slot 1), 80 columns of flat ground
// drawn and saved.
std::string new_landscape_in_slot_5() {
    std::string right;
    for (int i = 0; i < 8 * 80; ++i) right += " <Right>";
    return "key <Down> <Down> <Down> <Down> <Enter>\n"
           "text Drawn by the player\n"
           "key <Enter> <Esc>\n"
           "key" +
           right +
           "\n"
           "key q\n"
           "wait 2000\n";
}

class Installed : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        for (const fs::path& dir : {stage_, home_, empty_, out_}) fs::create_directories(dir);
        install(stage_);
    }

    void install(const fs::path& stage) const {
        const Result installed =
            run_program({CMAKE_PROGRAM, "--install", BUILD_DIR, "--prefix", PREFIX.string()},
                        {"DESTDIR=" + stage.string()});
        ASSERT_EQ(installed.status, 0) << installed.output;
    }

    fs::path prefix() const { return stage_ / PREFIX.relative_path(); }
    fs::path data() const { return prefix() / "share" / "orbiment"; }
    fs::path player() const { return home_ / ".local" / "share" / "orbiment"; }

    // Runs an installed program headless on the script in `cwd` (the empty folder unless
    // another is given), as the desktop's menu would start it: HOME in the test's own
    // folder, no XDG_DATA_HOME or XDG_CONFIG_HOME. The dumps go beside, to `out_`.
    Result run(const std::string& program, const std::string& script,
               const std::vector<std::string>& options = {}, const fs::path& cwd = {}) const {
        std::ofstream(out_ / "script.txt") << script;
        std::vector<std::string> args{(bin_ / program).string(),
                                      "--headless",
                                      "--input",
                                      (out_ / "script.txt").string(),
                                      "--dump-state",
                                      (out_ / "state.txt").string(),
                                      "--dump-screen",
                                      (out_ / "screen.out").string()};
        args.insert(args.end(), options.begin(), options.end());
        return run_program(args, {"HOME=" + home_.string(), "XDG_DATA_HOME", "XDG_CONFIG_HOME"},
                           cwd.empty() ? empty_ : cwd);
    }
    long state(const std::string& name) const {
        const auto dump = test_support::StateDump::read(out_ / "state.txt").scalars;
        const auto it = dump.find(name);
        EXPECT_NE(it, dump.end()) << name << " not dumped";
        return it == dump.end() ? -1 : it->second;
    }
    // The game played landscape 1 (Quiet Valley: four silos, two guns) to the report card.
    void expect_played_the_first_landscape(const Result& game) const {
        EXPECT_EQ(game.status, 0) << game.output;
        EXPECT_EQ(state("CURRENT_LANDSCAPE"), 0);
        EXPECT_EQ(state("TOTAL_MISSILES"), 4);
        EXPECT_EQ(state("TOTAL_GUNS"), 2);
    }

    test_support::TempDir temp_{std::string("install_") +
                                testing::UnitTest::GetInstance()->current_test_info()->name()};
    const fs::path stage_ = temp_.path() / "stage";
    const fs::path home_ = temp_.path() / "home";
    const fs::path empty_ = temp_.path() / "empty";
    const fs::path out_ = temp_.path() / "out";
    fs::path bin_ = stage_ / PREFIX.relative_path() / "bin";
};

TEST_F(Installed, PutsTheProgramsTheirDataAndTheDesktopsFilesUnderThePrefix) {
    for (const char* program : {"orbiment", "cragsmith"}) {
        struct stat st {};
        ASSERT_EQ(stat((bin_ / program).c_str(), &st), 0) << program;
        EXPECT_NE(st.st_mode & S_IXOTH, 0u) << program << " runs for every user";
    }
    EXPECT_EQ(read_text(data() / "GAMEDATA"), read_text(GAMEDATA_FILE));
    for (const std::string& slot : SLOTS) {
        EXPECT_EQ(read_text(data() / slot), read_text(fs::path(LANDSCAPES_DIR) / slot)) << slot;
    }
    const fs::path share = prefix() / "share";
    for (const fs::path& file :
         {share / "applications" / (ORB_APP_ID ".desktop"),
          share / "applications" / (ORB_EDITOR_ID ".desktop"),
          share / "metainfo" / (ORB_APP_ID ".metainfo.xml"), share / "man" / "man6" / "orbiment.6",
          share / "man" / "man6" / "cragsmith.6"}) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
    ASSERT_GE(icon_sizes().size(), 3u) << "several sizes";
    for (const int size : icon_sizes()) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const auto icon = test_support::read_png(share / "icons" / "hicolor" / folder / "apps" /
                                                 (ORB_APP_ID ".png"));
        ASSERT_TRUE(icon) << folder;
        EXPECT_EQ(icon->width, size);
        EXPECT_EQ(icon->height, size);
    }
    // The version from CMakeLists.txt, and the data folder of this prefix.
    const std::string version = ORB_VERSION;
    for (const char* page : {"orbiment.6", "cragsmith.6"}) {
        const std::string text = read_text(share / "man" / "man6" / page);
        EXPECT_NE(text.find("\"orbiment " + version + "\""), std::string::npos) << page;
        EXPECT_NE(text.find((PREFIX / "share" / "orbiment").string()), std::string::npos) << page;
        EXPECT_EQ(text.find('@'), std::string::npos) << page << ": a name left unreplaced";
    }
    const std::string metainfo = read_text(share / "metainfo" / (ORB_APP_ID ".metainfo.xml"));
    EXPECT_NE(metainfo.find("version=\"" + version + "\""), std::string::npos);
}

// The validators of the desktop's files; each must pass without a word. They come with
// the test set of scripts/install-deps.
TEST_F(Installed, TheValidatorsAcceptTheDesktopEntriesTheMetainfoAndTheManualPages) {
    const fs::path share = prefix() / "share";
    const std::vector<std::vector<std::string>> checks = {
        {"desktop-file-validate", (share / "applications" / (ORB_APP_ID ".desktop")).string()},
        {"desktop-file-validate", (share / "applications" / (ORB_EDITOR_ID ".desktop")).string()},
        {"appstreamcli", "validate", "--no-net", "--no-color",
         (share / "metainfo" / (ORB_APP_ID ".metainfo.xml")).string()},
        {"groff", "-man", "-ww", "-z", (share / "man" / "man6" / "orbiment.6").string()},
        {"groff", "-man", "-ww", "-z", (share / "man" / "man6" / "cragsmith.6").string()},
    };
    for (const auto& check : checks) {
        const Result result = run_program(check);
        ASSERT_NE(result.status, 127) << check[0] << " is missing: scripts/install-deps test";
        EXPECT_EQ(result.status, 0) << check[0] << " " << check.back() << "\n" << result.output;
        // appstreamcli always gives its verdict; its errors, warnings and hints are lines
        // of their own (the pedantic remarks it only counts are matters of taste).
        bool quiet = result.output.empty();
        if (check[0] == "appstreamcli") {
            quiet = true;
            std::istringstream lines(result.output);
            for (std::string line; std::getline(lines, line);) {
                if (line.starts_with("E: ") || line.starts_with("W: ") || line.starts_with("I: ")) {
                    quiet = false;
                }
            }
        }
        EXPECT_TRUE(quiet) << check[0] << " " << check.back() << "\n" << result.output;
    }
}

TEST_F(Installed, TheFirstStartMakesThePlayersFolderAndPlaysFromIt) {
    expect_played_the_first_landscape(run("orbiment", PLAY_AND_QUIT));
    EXPECT_EQ(read_text(player() / "GAMEDATA"), read_text(data() / "GAMEDATA"));
    for (const std::string& slot : SLOTS) {
        EXPECT_EQ(read_text(player() / slot), read_text(data() / slot)) << slot;
    }
    EXPECT_TRUE(fs::is_regular_file(player() / platform::DEFAULTS_GIVEN));
    EXPECT_TRUE(fs::is_empty(empty_)) << "the folder the game started in is left alone";
}

TEST_F(Installed, AChangedLandscapeStaysAndADeletedSlotStaysEmptyForTheEditor) {
    ASSERT_EQ(run("orbiment", "key q\nwait 10\n").status, 0);
    // The player changes landscape 3 (here: landscape 2 copied over it) and deletes 5.
    const std::string changed = read_text(data() / "landscp2");
    std::ofstream(player() / "landscp3", std::ios::binary | std::ios::trunc) << changed;
    fs::remove(player() / "landscp5");

    ASSERT_EQ(run("orbiment", "key q\nwait 10\n").status, 0);
    EXPECT_EQ(read_text(player() / "landscp3"), changed);
    EXPECT_FALSE(fs::exists(player() / "landscp5"));

    // The editor, from the same empty folder, finds the same folder: slot 5 is empty and
    // starts a new landscape, saved there.
    const Result editor = run("cragsmith", new_landscape_in_slot_5());
    ASSERT_EQ(editor.status, 0) << editor.output;
    const std::string drawn = read_text(player() / "landscp5");
    ASSERT_EQ(drawn.size(), 51040u);
    EXPECT_EQ(drawn.substr(2, 19), "Drawn by the player") << "the description record";

    expect_played_the_first_landscape(run("orbiment", PLAY_AND_QUIT));
    EXPECT_EQ(read_text(player() / "landscp5"), drawn);
    EXPECT_EQ(read_text(player() / "landscp3"), changed);
    EXPECT_TRUE(fs::is_empty(empty_));
}

TEST_F(Installed, AMovedTreeFindsItsOwnData) {
    const fs::path moved = temp_.path() / "moved";
    fs::rename(stage_, moved);
    bin_ = moved / PREFIX.relative_path() / "bin";
    expect_played_the_first_landscape(run("orbiment", PLAY_AND_QUIT));
    EXPECT_EQ(read_text(player() / "landscp1"),
              read_text(moved / PREFIX.relative_path() / "share" / "orbiment" / "landscp1"));
}

// A folder holding GAMEDATA is the data folder, as before there was an install: the
// player's folder is not made.
TEST_F(Installed, AFolderHoldingGameDataIsPlayedAsItIs) {
    const fs::path own = temp_.path() / "own";
    fs::create_directory(own);
    fs::copy_file(data() / "GAMEDATA", own / "GAMEDATA");
    fs::copy_file(data() / "landscp1", own / "LANDSCP1");
    expect_played_the_first_landscape(run("orbiment", PLAY_AND_QUIT, {}, own));
    EXPECT_FALSE(fs::exists(player()));
    EXPECT_FALSE(fs::exists(own / "landscp2")) << "nothing given to a folder of one's own";
}

TEST_F(Installed, VersionNamesTheProgramAndTheProjectsVersion) {
    for (const std::string program : {"orbiment", "cragsmith"}) {
        const Result shown = run_program({(bin_ / program).string(), "--version"});
        EXPECT_EQ(shown.status, 0) << program;
        EXPECT_EQ(shown.output, program + " " + ORB_VERSION + "\n");
    }
}

// Missing GAMEDATA: named with --data, or an install that lost its data (then the folder
// looked in is the current one). The message names the folder and --data, on standard
// error as on the screen, and the game ends with 1 after the key.
TEST_F(Installed, MissingGameDataEndsWithAFailureThatNamesTheFolder) {
    const fs::path named = temp_.path() / "named";
    fs::create_directory(named);
    const Result with_data = run("orbiment", "key x\nwait 10\n", {"--data", named.string()});
    EXPECT_EQ(with_data.status, 1) << with_data.output;
    EXPECT_NE(with_data.output.find("GAMEDATA is missing"), std::string::npos) << with_data.output;
    EXPECT_NE(with_data.output.find(named.string()), std::string::npos) << with_data.output;
    EXPECT_NE(with_data.output.find("--data"), std::string::npos) << with_data.output;

    fs::remove(data() / "GAMEDATA");
    const Result lost = run("orbiment", "key x\nwait 10\n");
    EXPECT_EQ(lost.status, 1) << lost.output;
    EXPECT_NE(lost.output.find(empty_.string()), std::string::npos) << lost.output;
    EXPECT_NE(lost.output.find("--data"), std::string::npos) << lost.output;
    EXPECT_FALSE(fs::exists(player()));
}

}  // namespace
