// The runner's last catch: an error that no part of the program handles is told in one
// line on standard error, and the run fails with status 1.
#include "platform/frontend/runner.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Failing : platform::Program {
    void run() override { throw std::runtime_error("the tables are gone"); }
    void dump_state(std::ostream&) const override {}
};

int run_headless(const platform::ProgramFactory& make) {
    const char* argv[] = {"probe", "--headless"};
    return platform::run_program(2, argv, "probe", make);
}

TEST(LastCatch, AnErrorFromTheProgramIsOneLineAndStatusOne) {
    testing::internal::CaptureStderr();
    const int status = run_headless([](platform::Machine&) { return std::make_unique<Failing>(); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "probe: the tables are gone\n");
    EXPECT_EQ(status, 1);
}

TEST(LastCatch, AnythingElseThrownIsOneLineToo) {
    testing::internal::CaptureStderr();
    const int status =
        run_headless([](platform::Machine&) -> std::unique_ptr<platform::Program> { throw 42; });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "probe: an unexpected error ended the run\n");
    EXPECT_EQ(status, 1);
}

}  // namespace
