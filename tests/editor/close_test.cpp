// The quit's save tried again after failures, and a closed window (or a signal): whole runs
// of the editor in process, on scripted keys, with a window that closes at given times.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "platform/pc/machine.h"
#include "platform/pc/script.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t FRAME = platform::FRAME_TICKS;

// A window that the user closes when the clock reaches each of the given ticks.
class ClosingWindow : public platform::Frontend {
  public:
    explicit ClosingWindow(std::vector<uint64_t> closes) : closes_(std::move(closes)) {}
    // The close is noticed where the program waits for a key.
    void frame_end(platform::Machine&, uint64_t) override {}
    void key_poll(platform::Machine& machine, uint64_t) override { look(machine); }
    void speaker(bool, uint16_t) override {}

  private:
    void look(const platform::Machine& machine) {
        if (next_ < closes_.size() && machine.now() >= closes_[next_]) {
            ++next_;
            throw platform::WindowClosed{};
        }
    }

    std::vector<uint64_t> closes_;
    size_t next_ = 0;
};

class Closing : public ::testing::Test {
  protected:
    // Runs the editor on the script until it ends by itself; the window closes at the
    // given frames. Returns what it said on standard error.
    std::string run(const std::string& script, std::vector<uint64_t> close_frames = {}) {
        for (uint64_t& frame : close_frames) frame *= FRAME;
        std::istringstream in(script);
        std::string error;
        auto parsed = platform::parse_script(in, error);
        EXPECT_TRUE(parsed) << error;
        machine_ = std::make_unique<platform::Machine>();
        machine_->set_data_dir(platform::DataDir(dir_));
        machine_->set_frontend(std::make_unique<ClosingWindow>(close_frames));
        machine_->set_script(std::move(*parsed), false);
        editor_ = std::make_unique<editor::Editor>(*machine_);
        testing::internal::CaptureStderr();
        editor_->run();
        return testing::internal::GetCapturedStderr();
    }
    std::vector<uint8_t> file(const std::string& name) const {
        return test_support::read_bytes(dir_ / name);
    }
    // Into the editing window of slot 1, and the cursor's row drawn across the columns.
    static std::string drawn(int columns) {
        std::string keys = "key <Enter>\ntext Closing\nkey <Enter> <Esc>\n";
        for (int c = 0; c < columns; ++c) {
            keys += "key <Right> <Right> <Right> <Right> <Right> <Right> <Right> <Right>\n";
        }
        return keys;
    }

    test_support::TempDir temp_{"cragsmith-close"};
    const fs::path& dir_ = temp_.path();
    std::unique_ptr<platform::Machine> machine_;
    std::unique_ptr<editor::Editor> editor_;
};

// Two saves that fail and one that works write what one good quit writes: the column
// the quit opens is taken back when its save fails.
TEST_F(Closing, FailedSavesTriedAgainAddNothing) {
    run(drawn(85) + "key q\n");
    const std::vector<uint8_t> once = file("landscp1");
    ASSERT_EQ(once.size(), common::LANDSCAPE_BYTES);
    fs::remove(dir_ / "landscp1");

    // Two quits fail, each told and left with a key and Esc; then a close fails to save
    // too, and a second close gives up.
    fs::create_directory(dir_ / "landscp1.new");  // in the way of every save
    const std::string said =
        run(drawn(85) + "key q\nwait 600\nkey x <Esc>\nwait 10\nkey q\nwait 600\n" +
                "key x <Esc>\nwait 600\n",
            {1800, 1801});
    // The start's notice of the file in the way, two failed quits, the close's ask and
    // what the second close threw away.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 5) << said;
    EXPECT_FALSE(fs::exists(dir_ / "landscp1"));
    EXPECT_EQ(editor_->cursor.X_BYTE, 85);
    EXPECT_EQ(editor_->cursor.BIT, 0);

    // The way cleared, the next quit saves what the first good quit saved.
    fs::remove(dir_ / "landscp1.new");
    ASSERT_EQ(editor_->EXIT(), editor::Next::Quit);
    EXPECT_EQ(file("landscp1"), once);
}

// Closed where the quit would be allowed: the landscape is saved as the quit saves it.
TEST_F(Closing, AClosedWindowSavesAsTheQuitWould) {
    run(drawn(85) + "key q\n");
    const std::vector<uint8_t> quit = file("landscp1");
    fs::remove(dir_ / "landscp1");

    const std::string said = run(drawn(85) + "wait 1000\n", {900});
    EXPECT_EQ(file("landscp1"), quit);
    EXPECT_EQ(said, "cragsmith: closed: the landscape is saved in landscp1\n");
}

// Where the quit is refused, a close asks for a second one; a key goes back to the
// drawing, and a second close throws the work away and says what was lost.
TEST_F(Closing, ANarrowLandscapeNeedsASecondCloseAndSaysWhatIsLost) {
    std::string said = run(drawn(5) + "wait 1000\nkey x\nwait 10\nkey <Esc>\n" +
                               "key <Right> <Right> <Right> <Right> <Right> <Right> <Right> " +
                               "<Right>\nwait 1000\n",
                           {900, 1200, 1201});
    EXPECT_FALSE(fs::exists(dir_ / "landscp1"));
    EXPECT_EQ(said,
              "cragsmith: The landscape is narrower than 80 columns and cannot be saved yet. "
              "Close again to discard it.\n"
              "cragsmith: The landscape is narrower than 80 columns and cannot be saved yet. "
              "Close again to discard it.\n"
              "cragsmith: closed without saving; discarded: the new landscape for landscp1 "
              "(drawn to column 6)\n");
    // After the first close the drawing went on: one more column.
    EXPECT_EQ(editor_->cursor.X_BYTE, 6);
}

// A landscape that cannot be saved (read-only here) is kept until the second close.
TEST_F(Closing, ALandscapeThatCannotBeSavedIsDiscardedOnlyOnTheSecondClose) {
    run(drawn(85) + "key q\n");
    const std::vector<uint8_t> saved = file("landscp1");
    fs::permissions(dir_ / "landscp1", fs::perms(0444));
    const std::string said = run(drawn(0) + "key <Right> <Up>\nwait 1000\n", {900, 901});
    EXPECT_EQ(file("landscp1"), saved);
    EXPECT_NE(said.find("could not be saved in landscp1: landscp1 is read-only"), std::string::npos)
        << said;
    EXPECT_NE(said.find("discarded: the changes to landscp1 since it was loaded"),
              std::string::npos)
        << said;
}

// SIGTERM, SIGHUP, Ctrl+C (SIGINT) and Ctrl+\ (SIGQUIT) close as the window does.
TEST(CloseSignal, EachClosingSignalIsTakenAtTheNextPollAsAClose) {
    platform::close_on_signals();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        platform::Machine machine;
        std::raise(signal);
        EXPECT_THROW(machine.poll_key(), platform::WindowClosed) << signal;
        EXPECT_NO_THROW(machine.poll_key()) << signal;  // once
    }
}

}  // namespace
