// Reading what a headless run dumps: the state (--dump-state) and the screen
// (--dump-screen).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace test_support {

// One BALLISTIC record as the state dump writes it.
struct DumpedRecord {
    long flags = 0, x = 0, y = 0, new_x = 0, new_y = 0, h = 0, v = 0, old_shape = 0, shape = 0;
};

// A --dump-state file: NAME=value scalars, GUN_TABLE[column]=value entries and
// BALLISTIC[offset]=... records.
struct StateDump {
    std::map<std::string, long> scalars;
    std::map<int, long> gun_table;
    std::map<int, DumpedRecord> records;

    static StateDump parse(const std::string& text) {
        StateDump dump;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string name = line.substr(0, eq);
            std::istringstream value(line.substr(eq + 1));
            if (name.starts_with("BALLISTIC[")) {
                DumpedRecord r;
                value >> r.flags >> r.x >> r.y >> r.new_x >> r.new_y >> r.h >> r.v >> r.old_shape >>
                    r.shape;
                dump.records[std::stoi(name.substr(10))] = r;
            } else if (name.starts_with("GUN_TABLE[")) {
                value >> dump.gun_table[std::stoi(name.substr(10))];
            } else {
                long v = 0;
                value >> v;
                dump.scalars[name] = v;
            }
        }
        return dump;
    }
    static StateDump read(const std::filesystem::path& path) { return parse(read_text(path)); }
};

// A --dump-screen file: a PBM of the graphics page, or the text screen's rows of
// characters, an empty line, and its rows of attributes.
struct ScreenDump {
    std::vector<uint8_t> page;      // graphics: the page's bytes, lit pixels as 1 bits
    std::vector<std::string> rows;  // text: the 25 rows of characters, then the attributes

    static constexpr const char* PBM_HEADER = "P4\n640 480\n";
    static ScreenDump parse(const std::string& all) {
        ScreenDump dump;
        const std::string header = PBM_HEADER;
        if (all.starts_with(header)) {
            for (size_t i = header.size(); i < all.size(); ++i) {
                dump.page.push_back(static_cast<uint8_t>(~all[i]));
            }
        } else {
            std::istringstream lines(all);
            for (std::string line; std::getline(lines, line);) dump.rows.push_back(line);
        }
        return dump;
    }
    static ScreenDump read(const std::filesystem::path& path) { return parse(read_text(path)); }

    bool graphics() const { return page.size() == 38400; }
    bool lit(int x, int y) const {
        if (x < 0 || x >= 640 || y < 0 || y >= 480 || !graphics()) return false;
        return ((page[static_cast<size_t>(y * 80 + x / 8)] >> (7 - x % 8)) & 1) != 0;
    }
    std::string text_row(int r) const {
        return r >= 0 && r < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r)] : "";
    }
    int attribute(int r, int c) const {
        return std::stoi(text_row(26 + r).substr(2 * static_cast<size_t>(c), 2), nullptr, 16);
    }
};

}  // namespace test_support
