// lscheck FILE...: checks landscape files against the rules the editor keeps, one line a
// file: "FILE: sound" or "FILE: <what is wrong, and in which column>".
#include <fstream>
#include <iostream>
#include <vector>

#include "common/landscape.h"
#include "common/validate.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: lscheck FILE...\n"
                     "Checks landscape files; exit status 0 when every one is sound.\n";
        return 2;
    }
    bool all_sound = true;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cout << argv[i] << ": cannot be read\n";
            all_sound = false;
            continue;
        }
        std::vector<uint8_t> bytes;
        bytes.reserve(common::LANDSCAPE_BYTES);
        char c;
        while (bytes.size() < common::LANDSCAPE_BYTES && in.get(c)) bytes.push_back(uint8_t(c));
        const common::LandscapeCheck check = common::check_landscape(bytes);
        std::cout << argv[i] << ": " << check.describe() << "\n";
        all_sound = all_sound && check.sound();
    }
    return all_sound ? 0 : 1;
}
