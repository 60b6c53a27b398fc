// The game on any GAMEDATA: loaded, then a game played for some frames on a fixed key
// script over a default landscape. A damaged data file may spoil pictures, texts and
// tunes, but the game must never read or write outside its tables, nor hang.
//
// The first byte picks the form of the input: even, the rest is the file as it stands;
// odd, the rest is a list of three-byte patches (a little-endian offset, taken modulo
// the block's size, and a byte) laid over the built GAMEDATA, which keeps the fuzzer on
// files that the game gets far into.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/pc/machine.h"
#include "platform/pc/script.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

const fs::path& data_dir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz-gamedata-XXXXXX").string();
        const fs::path made = mkdtemp(pattern.data());
        // A landscape with guns and silos, so that shells, bombs and landings all happen.
        fs::copy_file(fs::path(ORB_LANDSCAPES_DIR) / "landscp1", made / "landscp1");
        return made;
    }();
    return dir;
}

const std::vector<uint8_t>& built_gamedata() {
    static const std::vector<uint8_t> bytes = read_file(ORB_GAMEDATA_FILE);
    return bytes;
}

// The option menu taken as it stands, then a flight: thrust, turns, bombs, a shot of
// sound toggling and a pause, the report card and the menu again. About 150 frames: the
// events come close together, so that each input is played in well under a tenth of a
// second and the fuzzer tries some twenty inputs a second.
const platform::Script& flight_script() {
    static const platform::Script script = [] {
        std::istringstream text(
            "key <Enter>\nwait 1\nkey <Enter>\nwait 1\nkey <Enter>\nwait 1\nkey <Enter>\n"
            "wait 5\nhold RALT\nwait 20\nhold LCTRL\nwait 4\nrelease LCTRL\nhold RCTRL\n"
            "wait 12\nrelease RALT RCTRL\nkey s\nwait 15\nhold LALT\nwait 5\nrelease LALT\n"
            "key p\nwait 2\nkey p\nwait 30\nhold RALT RCTRL\nwait 10\nrelease RALT RCTRL\n"
            "wait 15\nkey q\nwait 20\nkey <Enter>\nwait 3\n");
        std::string error;
        auto parsed = platform::parse_script(text, error);
        if (!parsed) std::abort();
        return *parsed;
    }();
    return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> file;
    if ((data[0] & 1) == 0) {
        file.assign(data + 1, data + size);
    } else {
        file = built_gamedata();
        if (file.empty()) std::abort();
        for (size_t i = 1; i + 3 <= size; i += 3) {
            const size_t offset = size_t(data[i] | (data[i + 1] << 8));
            file[offset % file.size()] = data[i + 2];
        }
    }
    write_file(data_dir() / "GAMEDATA", file);

    platform::Machine machine;
    machine.set_data_dir(platform::DataDir(data_dir()));
    machine.set_script(flight_script(), true);
    try {
        auto game = std::make_unique<game::Game>(machine);
        game->run();
    } catch (const platform::ScriptEnded&) {
    } catch (const platform::ProgramExit&) {
    }
    return 0;
}
