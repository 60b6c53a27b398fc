#include "platform/frontend/screenshot.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr int MAX_SCREENSHOTS = 9999;

struct PngError {
    std::string message;
};

void on_png_error(png_structp png, png_const_charp message) {
    static_cast<PngError*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void on_png_warning(png_structp /*png*/, png_const_charp /*message*/) {}

// The text screen as palette indices, one byte a pixel, row after row: painted at its own
// size by the painter, with each colour's index for the colour.
std::vector<uint8_t> text_pixels(const ShownScreen& shown) {
    SurfaceColours indices;
    indices.lit = 15;
    indices.dark = 0;
    for (size_t i = 0; i < indices.text.size(); ++i) indices.text[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> painted(SCREEN_PIXELS);
    Painter painter(indices);
    painter.paint(shown.view(), shown.cursor_on, fit_layout(SCREEN_WIDTH, SCREEN_HEIGHT),
                  Pixels{painted.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH}, true);
    const auto first = painted.begin() + TEXT_TOP * SCREEN_WIDTH;
    std::vector<uint8_t> out(static_cast<size_t>(screenshot_width(shown)) *
                             static_cast<size_t>(screenshot_height(shown)));
    std::transform(first, first + static_cast<std::ptrdiff_t>(out.size()), out.begin(),
                   [](uint32_t index) { return static_cast<uint8_t>(index); });
    return out;
}

}  // namespace

int screenshot_width(const ShownScreen& /*shown*/) {
    return SCREEN_WIDTH;
}

int screenshot_height(const ShownScreen& shown) {
    return shown.mode == VideoMode::Graphics ? SCREEN_HEIGHT : TEXT_ROWS * FONT_HEIGHT;
}

namespace {

// What one PNG is made of.
struct PngPicture {
    bool graphics = false;  // one bit a pixel, grey; else 8-bit palette indices
    png_uint_32 width = 0, height = 0;
    const png_color* palette = nullptr;
    png_bytepp rows = nullptr;
};

// The part that libpng leaves by a jump on an error: nothing here has a destructor, and
// nothing local is used after the jump.
bool write_picture(png_structp png, png_infop info, std::FILE* out, const PngPicture& picture) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, out);
    png_set_IHDR(png, info, picture.width, picture.height, picture.graphics ? 1 : 8,
                 picture.graphics ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!picture.graphics) png_set_PLTE(png, info, picture.palette, 16);
    png_write_info(png, info);
    png_write_rows(png, picture.rows, picture.height);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool write_png(const ShownScreen& shown, std::FILE* out, std::string& error) {
    const bool graphics = shown.mode == VideoMode::Graphics;
    const int width = screenshot_width(shown);
    const int height = screenshot_height(shown);
    // The graphics page goes as it stands, a set bit white; the text screen as colours.
    const std::vector<uint8_t> pixels = graphics ? std::vector<uint8_t>() : text_pixels(shown);
    std::vector<png_color> palette(16);
    for (size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {static_cast<png_byte>(TEXT_PALETTE[i] >> 16),
                      static_cast<png_byte>(TEXT_PALETTE[i] >> 8),
                      static_cast<png_byte>(TEXT_PALETTE[i])};
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = graphics
                                 ? &shown.page[static_cast<size_t>(y) * BYTES_PER_ROW]
                                 : &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(row);  // libpng only reads them
    }
    PngError failure;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const PngPicture picture{graphics, static_cast<png_uint_32>(width),
                             static_cast<png_uint_32>(height), palette.data(), rows.data()};
    const bool written = info && write_picture(png, info, out, picture);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        error = failure.message.empty() ? "out of memory" : failure.message;
        return false;
    }
    if (std::fflush(out) != 0 || std::ferror(out)) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> save_screenshot(const ShownScreen& shown,
                                                     const std::filesystem::path& dir,
                                                     std::string_view stem, std::string& error) {
    for (int number = 1; number <= MAX_SCREENSHOTS; ++number) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%03d.png", number);
        const std::filesystem::path path = dir / (std::string(stem) + suffix);
        // "x": made new or not at all, so an existing file is never written over, even
        // one that appears between a look and the write.
        std::FILE* out = std::fopen(path.c_str(), "wbx");
        if (!out) {
            if (errno == EEXIST) continue;
            error = "cannot write " + path.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        const bool written = write_png(shown, out, error);
        const bool closed = std::fclose(out) == 0;
        if (!written || !closed) {
            if (written) error = std::strerror(errno);
            error = "cannot write " + path.string() + ": " + error;
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            return std::nullopt;
        }
        return path;
    }
    error = "no free screenshot name left in " + dir.string();
    return std::nullopt;
}

}  // namespace platform
