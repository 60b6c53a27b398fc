/*
 * Runs a program headless on a recorded case in a scratch folder and collects what it leaves as
 * texts keyed by file name. replay fills the data folder from case.txt, waits for the child to
 * end, and only then reads its dumps and lists the folder. stored and store read and write the
 * same kind of map in the case's expected folder. Set-up trouble is thrown, while a program's own
 * failure comes back as its exit status.
 */
#include "replay.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace golden {

namespace fs = std::filesystem;

namespace {

// Where the case file's names point: the built programs and data, and the stored files.
fs::path resolve(const std::string& where, const fs::path& case_dir) {
    // Cuts at the first colon, so blob:ab:c has the kind blob and the name ab:c.
    const auto colon = where.find(':');
    if (colon == std::string::npos) throw std::runtime_error("bad data source " + where);
    const std::string kind = where.substr(0, colon);
    const std::string name = where.substr(colon + 1);
    // Tested before the general built case, which would look for GAMEDATA among the landscapes.
    if (kind == "built" && name == "GAMEDATA") return GAMEDATA_FILE;
    if (kind == "built") return fs::path(LANDSCAPES_DIR) / name;
    // Two levels up from root/cases/one is root, giving root/blobs/name; a trailing slash on
    // case_dir would use up one of those steps.
    if (kind == "blob") return case_dir.parent_path().parent_path() / "blobs" / name;
    throw std::runtime_error("bad data source " + where);
}

std::string program_path(const std::string& program) {
    if (program == "orbiment") return ORBIMENT;
    if (program == "cragsmith") return CRAGSMITH;
    throw std::runtime_error("unknown program " + program);
}

uint64_t fnv1a(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // The cast keeps byte 0xff at 255; a negative char would be widened and flip the high bits
        // too.
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The data folder after the run: one line per file, its size and a hash of its bytes.
std::string listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    // Directory order is unspecified, so without the sort equal folders could give different
    // listings.
    std::sort(names.begin(), names.end());
    std::ostringstream out;
    for (const auto& name : names) {
        const std::string bytes = read_file(dir / name);
        // The width holds for one value only, but hex stays on until std::dec, which the next
        // line's size needs.
        out << name << ' ' << bytes.size() << ' ' << std::hex << std::setw(16) << std::setfill('0')
            << fnv1a(bytes) << std::dec << '\n';
    }
    return out.str();
}

// Runs a program to its end, its output in `output`; its exit status.
int run(const std::vector<std::string>& args, const fs::path& output) {
    test_support::Child child(args, {}, output);
    const int status = child.wait(std::chrono::minutes(10));
    if (status < 0) throw std::runtime_error(args[0] + " did not end in ten minutes");
    return status;
}

}  // namespace

const std::vector<std::string>& dump_names() {
    // These must match the keys replay fills in, since stored looks up only these names.
    static const std::vector<std::string> names{"exit",       "stderr.txt", "state.txt",
                                                "screen.out", "sound.txt",  "files.txt"};
    return names;
}

std::string read_file(const fs::path& path) {
    if (!std::ifstream(path, std::ios::binary))
        throw std::runtime_error("cannot read " + path.string());
    return test_support::read_text(path);
}

std::vector<fs::path> cases(const fs::path& root) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(root / "cases")) {
        if (entry.is_directory()) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

Dumps replay(const fs::path& case_dir) {
    const test_support::TempDir temp("golden");
    if (temp.path().empty()) throw std::runtime_error("cannot make a temporary folder");
    const fs::path data = temp.path() / "data";
    fs::create_directory(data);
    std::string program;
    std::istringstream description(read_file(case_dir / "case.txt"));
    // A line such as "data landscp1 blob:ab" copies one file in under the given name. Blank lines
    // and other keys are passed over, and without a program line program_path throws on the empty
    // name.
    for (std::string line; std::getline(description, line);) {
        std::istringstream words(line);
        std::string key, name, where;
        words >> key;
        if (key == "program") words >> program;
        if (key == "data") {
            words >> name >> where;
            // With no copy options given, a second data line for the same name throws instead of
            // overwriting.
            fs::copy_file(resolve(where, case_dir), data / name);
        }
    }
    const fs::path out = temp.path() / "out";
    fs::create_directory(out);
    const int status =
        run({program_path(program), "--headless", "--data", data.string(), "--input",
             (case_dir / "script.txt").string(), "--dump-state", (out / "state.txt").string(),
             "--dump-screen", (out / "screen.out").string(), "--sound-log",
             (out / "sound.txt").string()},
            out / "stderr.txt");
    Dumps dumps;
    dumps["exit"] = std::to_string(status) + "\n";
    // A dump the program did not write becomes an empty text, whereas stored marks an absent
    // golden file "(missing)", so the two never pass as equal.
    for (const auto& name : {"stderr.txt", "state.txt", "screen.out", "sound.txt"}) {
        dumps[name] = fs::exists(out / name) ? read_file(out / name) : std::string();
    }
    // The temporary folder's name changes from run to run; the messages, and a text screen
    // that names the data folder, show it as RUN. On the screen the row keeps its width:
    // the spaces the name leaves go to the row's end.
    const std::string folder = temp.path().string();
    const std::string shown = "RUN";
    for (const auto& name : {"stderr.txt", "screen.out"}) {
        std::string& dump = dumps[name];
        // Each pass replaces the first occurrence left. With a folder name of 20 characters, RUN
        // frees 17, and 17 spaces go in before the row's newline, or at the end of the text if no
        // newline follows.
        for (size_t at; (at = dump.find(folder)) != std::string::npos;) {
            dump.replace(at, folder.size(), shown);
            // The name is a plain char pointer; the view makes this compare characters, not
            // addresses.
            if (std::string_view(name) == "screen.out") {
                const size_t end = std::min(dump.find('\n', at), dump.size());
                dump.insert(end, folder.size() - shown.size(), ' ');
            }
        }
    }
    // Taken after the run, so it shows files the program made, changed or removed; the dumps lie
    // in out and do not appear.
    dumps["files.txt"] = listing(data);
    return dumps;
}

Dumps stored(const fs::path& case_dir) {
    Dumps dumps;
    for (const auto& name : dump_names()) {
        const fs::path path = case_dir / "expected" / name;
        dumps[name] = fs::exists(path) ? read_file(path) : std::string("(missing)");
    }
    return dumps;
}

void store(const fs::path& case_dir, const Dumps& dumps) {
    fs::create_directories(case_dir / "expected");
    for (const auto& [name, contents] : dumps) {
        std::ofstream out(case_dir / "expected" / name, std::ios::binary);
        out << contents;
        if (!out) throw std::runtime_error("cannot write " + (case_dir / name).string());
    }
}

}  // namespace golden
