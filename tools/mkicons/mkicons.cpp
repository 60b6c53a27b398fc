// Writes the desktop's icons: the window's icon (the game's upright module, white on a
// black square with rounded corners) as a PNG file for each size named, at
// OUT_DIR/SIZExSIZE/apps/NAME.png, as the hicolor icon theme lays its folders out.
//   usage: mkicons OUT_DIR NAME SIZE...
#include <png.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/frontend/icon.h"

namespace {

constexpr int SMALLEST = 24;  // the module's own picture: below it, pixels would be lost
constexpr int LARGEST = 1024;

bool write_icon(const std::filesystem::path& path, int size) {
    const std::vector<uint32_t> pixels = platform::icon_pixels(size);
    std::vector<uint8_t> rgba;
    rgba.reserve(pixels.size() * 4);
    for (const uint32_t argb : pixels) {
        rgba.push_back(static_cast<uint8_t>(argb >> 16));
        rgba.push_back(static_cast<uint8_t>(argb >> 8));
        rgba.push_back(static_cast<uint8_t>(argb));
        rgba.push_back(static_cast<uint8_t>(argb >> 24));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    const std::string partial = path.string() + ".new";
    if (!png_image_write_to_file(&image, partial.c_str(), 0, rgba.data(), 0, nullptr)) {
        std::cerr << "mkicons: cannot write " << partial << ": " << image.message << "\n";
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        std::cerr << "mkicons: cannot make " << path.string() << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: mkicons OUT_DIR NAME SIZE...\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int size = 0;
        const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        if (error != std::errc() || end != arg.data() + arg.size() || size < SMALLEST ||
            size > LARGEST) {
            std::cerr << "mkicons: " << arg << " is not a size from " << SMALLEST << " to "
                      << LARGEST << "\n";
            return 2;
        }
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = out / folder / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (!write_icon(dir / (name + ".png"), size)) return 1;
    }
    return 0;
}
