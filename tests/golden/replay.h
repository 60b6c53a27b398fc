// Replays one recorded run: a program, the files of its data folder and a script. The
// run's dumps (exit status, standard error, state, screen, sound log and the data folder
// afterwards) come back as named texts, the same names as the golden files beside the
// case.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace golden {

// name -> contents: exit, stderr.txt, state.txt, screen.out, sound.txt, files.txt
using Dumps = std::map<std::string, std::string>;

// The names of the golden files, in the order a failure reports them.
const std::vector<std::string>& dump_names();

// The case folders under `root`, sorted.
std::vector<std::filesystem::path> cases(const std::filesystem::path& root);

// Runs the case in a fresh temporary folder and returns its dumps. Throws
// std::runtime_error when the case cannot be set up.
Dumps replay(const std::filesystem::path& case_dir);

// The golden dumps stored beside the case.
Dumps stored(const std::filesystem::path& case_dir);

// Writes the dumps beside the case, replacing the stored ones.
void store(const std::filesystem::path& case_dir, const Dumps& dumps);

std::string read_file(const std::filesystem::path& path);

}  // namespace golden
