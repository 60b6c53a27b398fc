// mkgamedata ASSETS_DIR OUT_FILE       builds GAMEDATA from the sources in assets/
// mkgamedata --sheet GAMEDATA OUT.pbm  draws every picture of a built file on one page
#include <fstream>
#include <iostream>
#include <iterator>

#include "tools/mkgamedata/mkgamedata.h"

namespace {

using namespace mkgamedata;

void build(const std::filesystem::path& assets, const std::filesystem::path& out) {
    Block block;
    build_texts(block, assets / "texts.txt");
    build_tables(block);
    build_sprites(block, assets);
    build_messages(block, assets);
    build_stars(block);
    build_tunes(block, assets / "tunes.txt");
    const std::vector<std::string> missing = block.missing();
    // This comes before any directory or file is made, so an incomplete block leaves an earlier
    // output as it was.
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing) names += " " + name;
        throw BuildError("items not made:" + names);
    }
    std::filesystem::create_directories(out.parent_path());
    // The new file lies beside the final one, GAMEDATA.new for GAMEDATA, so the rename stays
    // within one directory.
    const auto temporary = std::filesystem::path(out).concat(".new");
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream file(temporary, std::ios::binary);
        file.write(reinterpret_cast<const char*>(block.bytes.data()),
                   static_cast<std::streamsize>(block.bytes.size()));
        if (!file) throw BuildError("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, out);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::string(argv[1]) == "--sheet") {
            std::ifstream in(argv[2], std::ios::binary);
            if (!in) throw BuildError(std::string("cannot read ") + argv[2]);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
            // Data shorter than GAMEDATA_SIZE is refused there with a BuildError.
            render_sheet(data, argv[3]);
            return 0;
        }
        if (argc == 3) {
            build(argv[1], argv[2]);
            return 0;
        }
        std::cerr << "usage: mkgamedata ASSETS_DIR OUT_FILE\n"
                     "       mkgamedata --sheet GAMEDATA OUT.pbm\n";
        // Status 2 marks wrong usage, apart from 1 for a failed run.
        return 2;
    } catch (const std::exception& error) {
        // BuildError and the exceptions of std::filesystem both derive from std::exception, so
        // either ends as one line on stderr and status 1.
        std::cerr << "mkgamedata: " << error.what() << "\n";
        return 1;
    }
}
