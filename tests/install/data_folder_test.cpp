// The player's folder as the installed programs fill it: what is given, what is never
// replaced, what stays deleted, and what happens when a copy fails or two programs start
// at once.
#include "platform/frontend/data_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/dumps.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_text;
using test_support::write_text;

// The files of a folder, by name, with their contents.
std::map<std::string, std::string> files_of(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? read_text(entry.path()) : "(not a file)";
    }
    return files;
}

// The names the folder's list of given defaults holds, in order.
std::vector<std::string> given(const fs::path& folder) {
    std::vector<std::string> names;
    std::istringstream in(read_text(folder / platform::DEFAULTS_GIVEN));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    return names;
}

class PlayerFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        fs::create_directories(installed_);
        write_text(installed_ / "GAMEDATA", "the game's data");
        for (const char* slot : {"landscp1", "landscp2", "landscp3"}) {
            write_text(installed_ / slot, std::string("the default ") + slot);
        }
    }

    // Fills the folder; what it says goes to `said`.
    bool fill(std::string& said) const {
        std::ostringstream errors;
        const bool made = platform::fill_player_folder(installed_, folder_, errors);
        said = errors.str();
        return made;
    }
    void fill() const {
        std::string said;
        ASSERT_TRUE(fill(said));
        EXPECT_EQ(said, "");
    }

    test_support::TempDir temp_{"player_folder"};
    const fs::path installed_ = temp_.path() / "usr" / "share" / "orbiment";
    const fs::path folder_ = temp_.path() / "home" / ".local" / "share" / "orbiment";
};

TEST_F(PlayerFolder, TheFirstStartMakesTheFolderWithEveryFileAndListsTheDefaults) {
    fill();
    const auto files = files_of(folder_);
    EXPECT_EQ(files.size(), 5u);
    EXPECT_EQ(files.at("GAMEDATA"), "the game's data");
    EXPECT_EQ(files.at("landscp2"), "the default landscp2");
    EXPECT_EQ(given(folder_), (std::vector<std::string>{"landscp1", "landscp2", "landscp3"}));

    // A second start changes nothing.
    fill();
    EXPECT_EQ(files_of(folder_), files);
}

TEST_F(PlayerFolder, ALandscapeThePlayerHasIsNeverReplacedInAnyCase) {
    fs::create_directories(folder_);
    write_text(folder_ / "LANDSCP2", "drawn by the player");
    fs::create_directory(folder_ / "landscp3");  // not a file, but the name is taken
    fill();
    EXPECT_EQ(read_text(folder_ / "LANDSCP2"), "drawn by the player");
    EXPECT_FALSE(fs::exists(folder_ / "landscp2")) << "a second file for slot 2";
    EXPECT_TRUE(fs::is_directory(folder_ / "landscp3"));
    EXPECT_EQ(read_text(folder_ / "landscp1"), "the default landscp1");
    // They count as given: deleted, they stay deleted.
    EXPECT_EQ(given(folder_), (std::vector<std::string>{"landscp1", "landscp2", "landscp3"}));
    fs::remove(folder_ / "LANDSCP2");
    fill();
    EXPECT_FALSE(fs::exists(folder_ / "landscp2"));
}

TEST_F(PlayerFolder, ADeletedDefaultStaysDeletedUntilItsLineIsTakenOut) {
    fill();
    fs::remove(folder_ / "landscp1");
    fill();
    EXPECT_FALSE(fs::exists(folder_ / "landscp1"));

    // The way back that the manual page gives: the line out of the list.
    std::string list = read_text(folder_ / platform::DEFAULTS_GIVEN);
    list.erase(list.find("landscp1\n"), 9);
    write_text(folder_ / platform::DEFAULTS_GIVEN, list);
    fill();
    EXPECT_EQ(read_text(folder_ / "landscp1"), "the default landscp1");

    // Or the whole list deleted: every empty slot gets its default, no other file changes.
    write_text(folder_ / "landscp2", "changed by the player");
    fs::remove(folder_ / "landscp3");
    fs::remove(folder_ / platform::DEFAULTS_GIVEN);
    fill();
    EXPECT_EQ(read_text(folder_ / "landscp3"), "the default landscp3");
    EXPECT_EQ(read_text(folder_ / "landscp2"), "changed by the player");
}

TEST_F(PlayerFolder, TheGameDataFollowsTheInstalledGameUnderTheNameItHas) {
    fs::create_directories(folder_);
    write_text(folder_ / "gamedata", "an older game's data");
    fill();
    EXPECT_EQ(read_text(folder_ / "gamedata"), "the game's data");
    EXPECT_FALSE(fs::exists(folder_ / "GAMEDATA")) << "a second game data file";
    write_text(installed_ / "GAMEDATA", "a newer game's data");
    fill();
    EXPECT_EQ(read_text(folder_ / "gamedata"), "a newer game's data");
}

// Hardened: a list that is not what the programs write names nothing it cannot be sure of,
// so at worst an empty slot gets its default again; a file is never replaced.
TEST_F(PlayerFolder, ADamagedListLeavesEveryFileAsItIs) {
    fs::create_directories(folder_);
    write_text(folder_ / "landscp1", "the player's");
    const char damaged[] = "\x01\xff garbage\0\n landscp2 extra\n../landscp3\nlandscp2\r\n";
    write_text(folder_ / platform::DEFAULTS_GIVEN, std::string(damaged, sizeof damaged - 1));
    fill();
    EXPECT_EQ(read_text(folder_ / "landscp1"), "the player's");
    EXPECT_FALSE(fs::exists(folder_ / "landscp2")) << "listed, so deleted by the player";
    EXPECT_EQ(read_text(folder_ / "landscp3"), "the default landscp3");
    EXPECT_EQ(given(folder_), (std::vector<std::string>{"landscp1", "landscp2", "landscp3"}))
        << "the damaged lines are dropped";
}

// A copy that cannot be written (here its temporary name is taken by a folder) is told,
// leaves nothing under the slot's name and is not listed, so the next start gives it.
TEST_F(PlayerFolder, AFailedCopyIsToldAndGivenOnTheNextStart) {
    fs::create_directories(folder_);
    const fs::path blocker = folder_ / ("landscp2.partial." + std::to_string(getpid()));
    fs::create_directory(blocker);
    std::string said;
    ASSERT_TRUE(fill(said));
    EXPECT_NE(said.find("landscp2"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(folder_ / "landscp2"));
    EXPECT_EQ(given(folder_), (std::vector<std::string>{"landscp1", "landscp3"}));

    fs::remove(blocker);
    fill();
    EXPECT_EQ(read_text(folder_ / "landscp2"), "the default landscp2");
}

TEST_F(PlayerFolder, AFolderThatCannotBeMadeIsTold) {
    write_text(temp_.path() / "home", "a file where the home folder should be");
    std::string said;
    EXPECT_FALSE(fill(said));
    EXPECT_NE(said.find("cannot make the folder"), std::string::npos) << said;
}

// The game and the editor started together fill the same folder at once: every file comes
// out whole, listed once, and no temporary file is left behind.
TEST_F(PlayerFolder, TwoProgramsStartingAtOnceLeaveWholeFiles) {
    for (int round = 0; round < 20; ++round) {
        fs::remove_all(folder_);
        std::vector<pid_t> children;
        for (int child = 0; child < 2; ++child) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                std::ostringstream errors;
                const bool made = platform::fill_player_folder(installed_, folder_, errors);
                _exit(made && errors.str().empty() ? 0 : 1);
            }
            children.push_back(pid);
        }
        for (const pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        const auto files = files_of(folder_);
        EXPECT_EQ(files.size(), 5u) << "round " << round;
        EXPECT_EQ(files.at("landscp3"), "the default landscp3");
        EXPECT_EQ(files.at("GAMEDATA"), "the game's data");
        EXPECT_EQ(given(folder_), (std::vector<std::string>{"landscp1", "landscp2", "landscp3"}));
    }
}

TEST(XdgFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* data_home;
        const char* home;
        std::optional<fs::path> want;
    };
    const Case cases[] = {
        {"/data", "/home/p", fs::path("/data/orbiment")},
        {nullptr, "/home/p", fs::path("/home/p/.local/share/orbiment")},
        {"", "/home/p", fs::path("/home/p/.local/share/orbiment")},
        {"relative/data", "/home/p", fs::path("/home/p/.local/share/orbiment")},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto folder = platform::player_folder([&](const char* name) -> const char* {
            const std::string_view asked(name);
            return asked == "XDG_DATA_HOME" ? c.data_home : asked == "HOME" ? c.home : nullptr;
        });
        EXPECT_EQ(folder, c.want) << (c.data_home ? c.data_home : "unset") << ", "
                                  << (c.home ? c.home : "unset");
    }
}

TEST(InstalledData, IsShareOrbimentBesideTheProgramsFolder) {
    const test_support::TempDir temp("installed_data");
    const fs::path prefix = temp.path() / "opt" / "game";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "orbiment");
    const fs::path program = prefix / "bin" / "orbiment";
    EXPECT_EQ(platform::installed_data(program), std::nullopt) << "no GAMEDATA there yet";
    write_text(prefix / "share" / "orbiment" / "gamedata", "data");
    EXPECT_EQ(platform::installed_data(program), prefix / "share" / "orbiment");
    EXPECT_EQ(platform::installed_data(prefix / "games" / "orbiment"),
              prefix / "share" / "orbiment")
        << "the Debian package's programs";
    EXPECT_EQ(platform::installed_data("bin/orbiment"), std::nullopt) << "a relative path";
}

}  // namespace
