// The validator on any file, and the accessors on the tables it judged: a damaged table
// may read wrong, but never outside the block.
#include <cstdlib>
#include <memory>

#include "common/validate.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file = fuzz::landscape_file(data, size);
    const common::LandscapeCheck check = common::check_landscape(file);
    (void)check.describe();

    auto tables = std::make_unique<common::Landscape>();
    std::copy_n(file.begin(), std::min(file.size(), common::LANDSCAPE_BYTES),
                tables->bytes().begin());
    volatile unsigned sum = fuzz::walk(*tables);
    (void)sum;
    // A sound landscape keeps its records whole inside the pool.
    if (check.sound()) {
        for (int x = 0; x <= tables->last_column(); ++x) {
            if (tables->rows(x).size() != tables->row_count(x)) std::abort();
        }
    }
    return 0;
}
