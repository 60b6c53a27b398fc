// Writes the icons of the web app (its manifest names them): the game's module as the
// window shows it, from the picture the game data is drawn from, as PNG files.
//   usage: mkwebicons DIR
// DIR/icon-192.png and DIR/icon-512.png are the module on a black square with rounded
// corners; DIR/icon-maskable-512.png fills the square, the module kept within the middle
// that every launcher's mask leaves.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/frontend/icon.h"

namespace {

constexpr int MASKABLE_SIZE = 512;
constexpr int MASKABLE_MODULE = 320;  // the module's square, inside the mask's safe circle

// 0xAARRGGBB pixels as the bytes red, green, blue, alpha.
std::vector<uint8_t> rgba(const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> out;
    out.reserve(pixels.size() * 4);
    for (const uint32_t p : pixels) {
        out.push_back(static_cast<uint8_t>(p >> 16));
        out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p));
        out.push_back(static_cast<uint8_t>(p >> 24));
    }
    return out;
}

bool write(const std::filesystem::path& path, int size, const std::vector<uint32_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    const std::vector<uint8_t> bytes = rgba(pixels);
    if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr)) {
        std::cerr << "mkwebicons: cannot write " << path.string() << ": " << image.message << "\n";
        return false;
    }
    return true;
}

std::vector<uint32_t> maskable() {
    std::vector<uint32_t> out(static_cast<size_t>(MASKABLE_SIZE) * MASKABLE_SIZE, 0xFF000000);
    const std::vector<uint32_t> module = platform::icon_pixels(MASKABLE_MODULE);
    const int offset = (MASKABLE_SIZE - MASKABLE_MODULE) / 2;
    for (int y = 0; y < MASKABLE_MODULE; ++y) {
        for (int x = 0; x < MASKABLE_MODULE; ++x) {
            const uint32_t p = module[static_cast<size_t>(y) * MASKABLE_MODULE + x];
            if (p >> 24) out[static_cast<size_t>(y + offset) * MASKABLE_SIZE + x + offset] = p;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: mkwebicons DIR\n";
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = true;
    for (const int size : {192, 512}) {
        ok = write(dir / ("icon-" + std::to_string(size) + ".png"), size,
                   platform::icon_pixels(size)) &&
             ok;
    }
    ok = write(dir / "icon-maskable-512.png", MASKABLE_SIZE, maskable()) && ok;
    return ok ? 0 : 1;
}
