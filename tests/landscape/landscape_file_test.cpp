#include "common/landscape_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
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
    sample::Builder builder;
    builder.column(3).gun().column(-2).silo();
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

    auto tables = sample::Builder().column(7).close(90);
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
        new_ = sample::Builder().column(9).close(100);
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
