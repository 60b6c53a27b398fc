// Writes the golden files of every recorded run (or of the cases named on the command
// line) from the programs as they are built now. Run it only when a change to what the
// programs show is meant, and look at what changed before committing it.
//   usage: golden_update [CASE_NAME...]
#include <exception>
#include <iostream>
#include <set>

#include "replay.h"

int main(int argc, char** argv) {
    const std::set<std::string> wanted(argv + 1, argv + argc);
    int changed = 0;
    try {
        for (const auto& case_dir : golden::cases(GOLDEN_DIR)) {
            if (!wanted.empty() && !wanted.contains(case_dir.filename().string())) continue;
            const golden::Dumps dumps = golden::replay(case_dir);
            if (dumps != golden::stored(case_dir)) {
                golden::store(case_dir, dumps);
                std::cout << "updated " << case_dir.filename().string() << "\n";
                ++changed;
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "golden_update: " << error.what() << "\n";
        return 1;
    }
    std::cout << "golden_update: " << changed << " case(s) written\n";
    return 0;
}
