// The loaders on any file: the directory scan in both programs' forms, and loading into
// the tables. Only a sound file may reach the tables; anything else leaves them as they
// were.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/directory.h"
#include "common/landscape_file.h"
#include "fuzz_input.h"

namespace {

// Each input is written over the same slot file in a temporary directory made once per process.
// The directory scan then reads it in both forms, and the loader reads it again into tables
// already holding a new landscape. The checks abort when the scan's choice, the loader's result
// and the validator's verdict disagree, and the tables are walked last.
const std::filesystem::path& data_dir() {
    static const std::filesystem::path dir = [] {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fuzz-load-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file = fuzz::landscape_file(data, size);
    {
        // Slot indexes count from 0, so index 2 below is the file with digit 3. The inner scope
        // closes the stream, which flushes the file before the scan.
        std::ofstream out(data_dir() / "LANDSCP3", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    platform::Machine machine;
    machine.set_data_dir(platform::DataDir(data_dir()));
    static const std::array<uint8_t, common::DESCRIPTION_BYTES> empty = common::EDITOR_EMPTY_TEXT;
    for (const auto form : {common::DirectoryForm::Game, common::DirectoryForm::Editor}) {
        common::Directory directory(form);
        directory.CURRENT_LANDSCAPE = 2;
        common::LANDSCAPE_FILES(machine, directory, empty);
        const bool chosen = directory.FILE_SELECTOR.current_index == 2;
        // The Game form must keep slot 2 selected exactly when its file is sound; the Editor
        // form's selection is not checked.
        if (form == common::DirectoryForm::Game && chosen != directory.check[2].sound()) {
            std::abort();
        }
    }

    auto tables = std::make_unique<common::Landscape>();
    tables->START_NEW_LANDSCAPE();
    const auto result = common::load_landscape(platform::DataDir(data_dir()), 2, *tables);
    (void)result.describe(2);
    if (result.loaded()) {
        if (!common::check_landscape(tables->bytes()).sound()) std::abort();
    } else {
        // After a refused load, a second new landscape serves as the reference, so even a partial
        // write shows as a differing byte.
        auto fresh = std::make_unique<common::Landscape>();
        fresh->START_NEW_LANDSCAPE();
        if (!std::equal(fresh->bytes().begin(), fresh->bytes().end(), tables->bytes().begin())) {
            std::abort();
        }
    }
    // volatile keeps the compiler from dropping the walk's result as unused.
    volatile unsigned sum = fuzz::walk(*tables);
    (void)sum;
    return 0;
}
