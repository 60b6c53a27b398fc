#include "common/landscape_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <vector>

#include "sample_landscape.h"
#include "tests/support/temp_dir.h"

using common::Landscape;
using common::LoadStatus;

namespace {

using test_support::TempDir;

std::vector<uint8_t> file_of(const Landscape& tables) {
    return {tables.bytes().begin(), tables.bytes().end()};
}

}  // namespace

TEST(SlotNames, DigitIsOnePlusTheSlot) {
    EXPECT_EQ(common::slot_file_name(0), "landscp1");
    EXPECT_EQ(common::slot_file_name(5), "landscp6");
    EXPECT_EQ(common::slot_file_name(2, true), "LANDSCP3");
}

TEST(LandscapeFile, SavedAndLoadedIsByteIdenticalAndExactly51040Bytes) {
    TempDir dir;
    const platform::DataDir data(dir.path());
    // A new landscape, drawn out to the narrowest one the editor saves.
    test_support::LandscapeBuilder builder;
    builder.draw(3).gun().draw(-2).silo();
    const auto saved = builder.close();
    std::string error;
    ASSERT_TRUE(common::save_landscape(data, 3, *saved, error)) << error;

    const auto file = dir.read("landscp4");
    EXPECT_EQ(file.size(), 51040u);
    EXPECT_EQ(file, file_of(*saved));
    EXPECT_EQ(file[78] | (file[79] << 8), 8);  // MAX_OFF of L = 81, low byte first

    auto loaded = std::make_unique<Landscape>();
    const auto result = common::load_landscape(data, 3, *loaded);
    ASSERT_EQ(result.status, LoadStatus::Loaded) << result.describe(3);
    EXPECT_EQ(file_of(*loaded), file_of(*saved));
}

TEST(LandscapeFile, TheGamesUpperCaseNameIsTheSameFile) {
    TempDir dir;
    const platform::DataDir data(dir.path());
    const auto tables = sample::varied();
    dir.write("LANDSCP2", file_of(*tables));
    auto loaded = std::make_unique<Landscape>();
    EXPECT_TRUE(common::load_landscape(data, 1, *loaded).loaded());
    EXPECT_EQ(file_of(*loaded), file_of(*tables));

    // Saving under the editor's name replaces that file, not a second spelling of it.
    std::string error;
    loaded->set_description_char(0, 'X');
    ASSERT_TRUE(common::save_landscape(data, 1, *loaded, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "landscp2"));
    EXPECT_EQ(dir.read("LANDSCP2")[2], 'X');
}

TEST(LandscapeFile, AReadOnlyFileStillLoads) {
    TempDir dir;
    const auto tables = sample::varied();
    dir.write("landscp1", file_of(*tables));
    std::filesystem::permissions(dir.path() / "landscp1", std::filesystem::perms::owner_read);
    auto loaded = std::make_unique<Landscape>();
    EXPECT_TRUE(common::load_landscape(platform::DataDir(dir.path()), 0, *loaded).loaded());
}

TEST(LandscapeFile, MissingAndDamagedFilesLeaveTheTablesAsTheyWere) {
    TempDir dir;
    const platform::DataDir data(dir.path());
    auto damaged = sample::varied();
    damaged->set_row_count(20, 0);
    dir.write("landscp2", file_of(*damaged));
    const auto sound = sample::varied();
    dir.write("landscp3", sound->bytes().first(51039));

    auto tables = test_support::LandscapeBuilder().draw(7).close(90);
    const auto before = file_of(*tables);
    EXPECT_EQ(common::load_landscape(data, 0, *tables).status, LoadStatus::Missing);
    const auto bad = common::load_landscape(data, 1, *tables);
    EXPECT_EQ(bad.status, LoadStatus::Damaged);
    EXPECT_EQ(bad.describe(1),
              "landscp2: damaged landscape: row count 0 or above 255 in column 20");
    EXPECT_EQ(common::load_landscape(data, 2, *tables).check.rule, common::LandscapeRule::Short);
    EXPECT_EQ(file_of(*tables), before);
}

class FailedSave : public ::testing::Test {
  protected:
    void SetUp() override {
        old_ = sample::varied();
        dir_.write("landscp5", file_of(*old_));
        new_ = test_support::LandscapeBuilder().draw(9).close(100);
    }
    void expect_old_file_kept() {
        EXPECT_EQ(dir_.read("landscp5"), file_of(*old_));
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "landscp5.new"));
    }
    TempDir dir_;
    std::unique_ptr<Landscape> old_;
    std::unique_ptr<Landscape> new_;
};

TEST_F(FailedSave, AFullDiskKeepsTheOldLandscapeAndSaysSo) {
    // A file size limit makes the write fail part way, as a full disk does.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 20000;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const bool ok = common::save_landscape(platform::DataDir(dir_.path()), 4, *new_, error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    expect_old_file_kept();
}

TEST_F(FailedSave, AReadOnlyDirectoryKeepsTheOldLandscapeAndEndsWithStatus1) {
    if (geteuid() == 0) {
        // Root writes into a read-only directory; block the new file's name instead.
        std::filesystem::create_directory(dir_.path() / "landscp5.new");
    } else {
        std::filesystem::permissions(
            dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    platform::Machine machine;
    machine.set_data_dir(platform::DataDir(dir_.path()));
    testing::internal::CaptureStderr();
    int code = -1;
    try {
        common::save_landscape_or_exit(machine, 4, *new_);
    } catch (const platform::ProgramExit& exit) {
        code = exit.code;
    }
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(message.find("cannot save the landscape to landscp5"), std::string::npos) << message;
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
    std::error_code ec;
    std::filesystem::remove(dir_.path() / "landscp5.new", ec);
    expect_old_file_kept();
}

TEST_F(FailedSave, ASuccessfulSaveReplacesTheFileAndGoesOn) {
    platform::Machine machine;
    machine.set_data_dir(platform::DataDir(dir_.path()));
    common::save_landscape_or_exit(machine, 4, *new_);
    EXPECT_EQ(dir_.read("landscp5"), file_of(*new_));
}

namespace {

namespace fs = std::filesystem;

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

}  // namespace

// A slot file that is a link to a landscape kept elsewhere: the save changes that
// landscape, in its own folder, and the slot stays a link to it.
TEST(SafeSave, ALinkedSlotSavesToItsTargetAndStaysALink) {
    TempDir dir;
    TempDir elsewhere;
    const auto old = sample::varied();
    elsewhere.write("valley", file_of(*old));
    fs::create_symlink(elsewhere.path() / "valley", dir.path() / "landscp2");
    const auto changed = test_support::LandscapeBuilder().draw(9).close(100);
    std::string error;
    ASSERT_TRUE(common::save_landscape(platform::DataDir(dir.path()), 1, *changed, error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "landscp2"));
    EXPECT_EQ(elsewhere.read("valley"), file_of(*changed));
    EXPECT_FALSE(fs::exists(dir.path() / "landscp2.new"));
    EXPECT_FALSE(fs::exists(elsewhere.path() / "valley.new"));
}

// The new file takes the old one's permission bits; a file with no write bit at all is
// read-only, even for a user the system lets write anything, and is refused.
TEST(SafeSave, PermissionBitsAreKeptAndAReadOnlyFileIsRefused) {
    TempDir dir;
    const platform::DataDir data(dir.path());
    const auto old = sample::varied();
    const auto changed = test_support::LandscapeBuilder().draw(9).close(100);
    std::string error;

    dir.write("landscp1", file_of(*old));
    fs::permissions(dir.path() / "landscp1", fs::perms(0640));
    ASSERT_TRUE(common::save_landscape(data, 0, *changed, error)) << error;
    EXPECT_EQ(mode_of(dir.path() / "landscp1"), 0640u);

    dir.write("landscp2", file_of(*old));
    fs::permissions(dir.path() / "landscp2", fs::perms(0444));
    EXPECT_FALSE(data.writable("landscp2"));
    EXPECT_TRUE(data.writable("landscp1"));
    EXPECT_FALSE(common::save_landscape(data, 1, *changed, error));
    EXPECT_EQ(error, "landscp2 is read-only");
    EXPECT_EQ(dir.read("landscp2"), file_of(*old));
    EXPECT_EQ(mode_of(dir.path() / "landscp2"), 0444u);
    EXPECT_FALSE(fs::exists(dir.path() / "landscp2.new"));
}

// Whatever already stands at the new file's name is neither followed nor reused nor
// removed: a link there does not lead the save to another file, and a file left by an
// interrupted save, perhaps the only copy of that work, is kept.
TEST(SafeSave, AnythingAtTheNewFilesNameIsLeftAloneAndTheSaveRefused) {
    TempDir dir;
    const platform::DataDir data(dir.path());
    const auto old = sample::varied();
    const auto changed = test_support::LandscapeBuilder().draw(9).close(100);
    const std::vector<uint8_t> victim(100, 0x11);
    dir.write("victim", victim);
    dir.write("landscp3", file_of(*old));
    fs::create_symlink(dir.path() / "victim", dir.path() / "landscp3.new");
    std::string error;
    EXPECT_FALSE(common::save_landscape(data, 2, *changed, error));
    EXPECT_NE(error.find("landscp3.new is in the way"), std::string::npos) << error;
    EXPECT_EQ(dir.read("victim"), victim);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "landscp3.new"));
    EXPECT_FALSE(fs::is_symlink(dir.path() / "landscp3"));
    EXPECT_EQ(dir.read("landscp3"), file_of(*old));

    // A new slot whose last save was cut short: the stale file is not its landscape.
    dir.write("landscp4.new", file_of(*old));
    auto tables = std::make_unique<Landscape>();
    EXPECT_EQ(common::load_landscape(data, 3, *tables).status, LoadStatus::Missing);
    EXPECT_FALSE(common::save_landscape(data, 3, *changed, error));
    EXPECT_EQ(dir.read("landscp4.new"), file_of(*old));
    EXPECT_FALSE(fs::exists(dir.path() / "landscp4"));
}

TEST(SafeSave, AFolderInTheSlotIsNotReplaced) {
    TempDir dir;
    fs::create_directory(dir.path() / "landscp6");
    const auto changed = test_support::LandscapeBuilder().draw(9).close(100);
    std::string error;
    EXPECT_FALSE(common::save_landscape(platform::DataDir(dir.path()), 5, *changed, error));
    EXPECT_EQ(error, "landscp6 is not a file that can be replaced");
    EXPECT_TRUE(fs::is_directory(dir.path() / "landscp6"));
}

// The keeper of a folder kept elsewhere too (the browser's storage) sees each save once
// the new file is whole and before it replaces the old one; a refusal leaves the old file
// and gives the keeper's own words.
TEST(SafeSave, TheKeeperHasTheLastWordBeforeTheOldFileIsReplaced) {
    TempDir dir;
    const auto old = sample::varied();
    const auto changed = test_support::LandscapeBuilder().draw(9).close(100);
    dir.write("LANDSCP2", file_of(*old));
    std::vector<std::string> names;
    bool refuse = true;
    const platform::DataDir data(
        dir.path(), [&](std::string_view name, std::span<const uint8_t> bytes, std::string& error) {
            names.emplace_back(name);
            // The old file is still there, the new one whole beside it.
            EXPECT_EQ(dir.read("LANDSCP2"), file_of(*old));
            EXPECT_EQ(dir.read("LANDSCP2.new"), file_of(*changed));
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), file_of(*changed));
            if (refuse) error = "another tab changed LANDSCP2 since this page loaded it";
            return !refuse;
        });
    std::string error;
    EXPECT_FALSE(common::save_landscape(data, 1, *changed, error));
    EXPECT_EQ(error, "another tab changed LANDSCP2 since this page loaded it");
    EXPECT_EQ(dir.read("LANDSCP2"), file_of(*old));
    EXPECT_FALSE(fs::exists(dir.path() / "LANDSCP2.new"));

    refuse = false;
    ASSERT_TRUE(common::save_landscape(data, 1, *changed, error)) << error;
    EXPECT_EQ(dir.read("LANDSCP2"), file_of(*changed));
    EXPECT_EQ(names, (std::vector<std::string>{"LANDSCP2", "LANDSCP2"}));
}
