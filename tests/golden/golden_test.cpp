// Every recorded run replayed through the real programs, headless, and its dumps compared
// byte for byte with the golden files stored beside it. The goldens are written only by
// golden_update (see README.md, "Golden runs"), never by this test.
#include <gtest/gtest.h>

#include "replay.h"

namespace {

namespace fs = std::filesystem;

class Golden : public ::testing::TestWithParam<fs::path> {};

TEST_P(Golden, ReplaysToTheStoredDumps) {
    const fs::path& case_dir = GetParam();
    const golden::Dumps expected = golden::stored(case_dir);
    const golden::Dumps actual = golden::replay(case_dir);
    for (const auto& name : golden::dump_names()) {
        const std::string& want = expected.at(name);
        const std::string& got = actual.at(name);
        if (name == "screen.out" && want.size() > 4000) {
            EXPECT_TRUE(want == got) << case_dir.filename().string() << ": the screen differs";
        } else {
            EXPECT_EQ(want, got) << case_dir.filename().string() << ": " << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Golden, ::testing::ValuesIn(golden::cases(GOLDEN_DIR)),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             std::string name = info.param.filename().string();
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
