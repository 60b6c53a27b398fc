// mklandscapes: draws the six default landscapes with the editor's own cursor and writes
// them as landscp1 to landscp6 into the folder given. Each file is checked against the
// rules of a saved landscape before it is written.
//   usage: mklandscapes OUT_DIR [--render PICTURE_DIR] [--summary]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "common/landscape_file.h"
#include "common/validate.h"
#include "editor/editor.h"
#include "platform/pc/machine.h"
#include "tools/mklandscapes/designs.h"
#include "tools/mklandscapes/pen.h"
#include "tools/mklandscapes/render.h"

namespace {

// Where the guns and silos stand, and how much of the world and the pool is used.
void summarize(std::ostream& out, std::string_view name, const common::Landscape& tables) {
    // Both the world Y range and the pool figure below depend on the last column, so this is read
    // once for the whole summary. The search for the top starts at 1 << 30 so that the first
    // column replaces it.
    const int last = tables.last_column();
    int guns = 0, silos = 0, top = 1 << 30, bottom = 0;
    std::string where;
    for (int c = 0; c <= last; ++c) {
        top = std::min<int>(top, tables.top(c));
        // The bottom is the last row itself, not the row after it: a column with top 300 and 5
        // rows reaches world Y 304.
        bottom = std::max<int>(bottom, tables.top(c) + tables.row_count(c) - 1);
        const uint8_t kind = tables.GUN_TABLE(c);
        if (kind == common::PLAIN_COLUMN) continue;
        (kind == common::SILO_COLUMN ? silos : guns)++;
        where += kind == common::SILO_COLUMN ? " m" : " g";
        where += std::to_string(c);
        // A gun or silo takes two columns, so the second is stepped over to count it once. For a
        // pair at 12 and 13 the loop goes on at 14.
        ++c;
    }
    // The end of the last column's record, its offset plus header plus rows, is taken as the
    // amount of the pool in use.
    const int pool =
        tables.FIRST_LANDSCAPE_TABLE(last) + common::RECORD_HEADER + tables.row_count(last);
    out << name << ": L " << last << ", world Y " << top << " to " << bottom << ", pool " << pool
        << " of " << common::POOL_BYTES << ", " << silos << " silos, " << guns << " guns:" << where
        << "\n";
}

}  // namespace

// Returns 2 for a bad command line and 1 when a design is refused, breaks a rule or cannot be
// written. The run stops at the first such slot, and files written for earlier slots stay in the
// folder.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: mklandscapes OUT_DIR [--render PICTURE_DIR] [--summary]\n";
        return 2;
    }
    const std::filesystem::path out_dir = argv[1];
    std::filesystem::path render_dir;
    bool summary = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A --render with no folder after it fails this test and ends up as an unknown argument.
        if (arg == "--render" && i + 1 < argc) {
            render_dir = argv[++i];
        } else if (arg == "--summary") {
            summary = true;
        } else {
            std::cerr << "mklandscapes: unknown argument " << arg << "\n";
            return 2;
        }
    }
    std::filesystem::create_directories(out_dir);
    if (!render_dir.empty()) std::filesystem::create_directories(render_dir);

    // The editor draws headless: its clicks and bells cost virtual time only.
    platform::Machine machine;
    const auto designs = mklandscapes::designs();
    for (int slot = 0; slot < int(designs.size()); ++slot) {
        const std::string file = common::slot_file_name(slot);
        // Each slot gets its own editor, so no tables or cursor carry over from the design before,
        // while the machine is shared by all slots.
        auto editor = std::make_unique<editor::Editor>(machine);
        try {
            mklandscapes::draw_landscape(slot, *editor);
        } catch (const mklandscapes::Refused& refused) {
            std::cerr << "mklandscapes: " << file << " (" << designs[size_t(slot)].name
                      << "): " << refused.what() << "\n";
            return 1;
        }
        const auto bytes = editor->landscape_bytes();
        // The check comes before the file is opened, because opening truncates: a landscape that
        // fails leaves an existing file of that name as it was.
        const common::LandscapeCheck check = common::check_landscape(bytes);
        if (!check.sound()) {
            std::cerr << "mklandscapes: " << file << " breaks a rule: " << check.describe() << "\n";
            return 1;
        }
        std::ofstream out(out_dir / file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A stream that could not be opened is also in a failed state here, so one test after the
        // write covers that case too.
        if (!out) {
            std::cerr << "mklandscapes: cannot write " << (out_dir / file).string() << "\n";
            return 1;
        }
        if (summary) summarize(std::cout, designs[size_t(slot)].name, editor->tables());
        if (!render_dir.empty()) {
            std::ofstream picture(render_dir / (std::string(designs[size_t(slot)].name) + ".pbm"),
                                  std::ios::binary | std::ios::trunc);
            picture << mklandscapes::render_pbm(editor->tables());
        }
    }
    return 0;
}
