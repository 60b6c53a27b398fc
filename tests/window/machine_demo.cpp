// A small program on the machine layer, to see and test the window: a text screen in
// colours with boxes, a wait for a key, then the graphics page with a test pattern, a few
// tones, and frames that show the held keys and collect the typed ones until "q" ("t"
// plays the tones again, "r" sets the fastest key repeat, "R" the system's again).
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/timer.h"
#include "platform/frontend/runner.h"

namespace {

using platform::Machine;
using platform::VideoMode;

// The notes played when the graphics page comes up (and again on "t"), 3 frames each.
constexpr uint16_t TUNE[] = {4560, 3619, 3043, 2280};
constexpr int FRAMES_PER_NOTE = 3;

class Demo final : public platform::Program {
  public:
    explicit Demo(Machine& machine) : machine_(machine), timer_(machine) {}

    void run() override {
        text_screen();
        const std::vector<uint8_t> first = wait_key();
        FIRST_KEY = first.back();
        if (first == std::vector<uint8_t>{'q'}) return;
        graphics_page();
        frames();
    }

    void dump_state(std::ostream& out) const override {
        out << "FIRST_KEY=" << int{FIRST_KEY} << "\n";
        out << "FRAMES=" << FRAMES << "\n";
        out << "KEYS=";
        for (size_t i = 0; i < KEYS.size(); ++i) out << (i ? " " : "") << int{KEYS[i]};
        out << "\nHELD=";
        for (size_t i = 0; i < HELD.size(); ++i) out << (i ? " " : "") << HELD[i];
        out << "\nNOTES=" << NOTES << "\n";
    }

  private:
    void box(int top, int left, int bottom, int right, uint8_t attr, const uint8_t (&parts)[6]) {
        // parts: top left, top right, bottom left, bottom right, horizontal, vertical
        for (int col = left; col <= right; ++col) {
            const bool first = col == left;
            const bool last = col == right;
            machine_.set_cursor(top, col);
            machine_.write_char_attr(first ? parts[0] : last ? parts[1] : parts[4], attr);
            machine_.set_cursor(bottom, col);
            machine_.write_char_attr(first ? parts[2] : last ? parts[3] : parts[4], attr);
        }
        for (int row = top + 1; row < bottom; ++row) {
            machine_.set_cursor(row, left);
            machine_.write_char_attr(parts[5], attr);
            machine_.set_cursor(row, right);
            machine_.write_char_attr(parts[5], attr);
        }
    }

    void text_screen() {
        machine_.set_mode(VideoMode::Text80);
        machine_.print_string(1, 2, 0x1F, " Machine demo ");
        box(3, 2, 8, 41, 0x0E, {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA});
        machine_.print_string(4, 4, 0x4F, "White on red");
        machine_.print_string(5, 4, 0x2E, "Yellow on green");
        machine_.print_string(6, 4, 0x9B, "Light cyan on light blue");
        // The 16 colours as solid blocks, two cells each.
        for (int colour = 0; colour < 16; ++colour) {
            machine_.set_cursor(10, 4 + 2 * colour);
            machine_.write_char_attr(0xDB, static_cast<uint8_t>(colour), 2);
        }
        // A single-line grid whose strokes must join from cell to cell.
        box(12, 4, 16, 20, 0x0A, {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3});
        machine_.set_cursor(14, 4);
        machine_.write_char_attr(0xC3, 0x0A);
        for (int col = 5; col < 20; ++col) {
            machine_.set_cursor(14, col);
            machine_.write_char_attr(col == 12 ? 0xC5 : 0xC4, 0x0A);
        }
        machine_.set_cursor(14, 20);
        machine_.write_char_attr(0xB4, 0x0A);
        for (int row = 13; row <= 15; ++row) {
            if (row == 14) continue;
            machine_.set_cursor(row, 12);
            machine_.write_char_attr(0xB3, 0x0A);
        }
        machine_.set_cursor(12, 12);
        machine_.write_char_attr(0xC2, 0x0A);
        machine_.set_cursor(16, 12);
        machine_.write_char_attr(0xC1, 0x0A);
        machine_.print_string(20, 2, 0x07, "Press a key for the graphics page, q to quit.");
    }

    // DOS function 6 until something comes: one byte, or 0 and a scan code.
    std::vector<uint8_t> wait_key() {
        std::optional<uint8_t> key;
        while (!(key = machine_.poll_key())) {
        }
        std::vector<uint8_t> bytes{*key};
        if (*key == 0) {
            std::optional<uint8_t> scan;
            while (!(scan = machine_.poll_key())) {
            }
            bytes.push_back(*scan);
        }
        return bytes;
    }

    void graphics_page() {
        machine_.set_mode(VideoMode::Graphics);
        platform::Vga& vga = machine_.vga();
        // A frame around the page.
        for (int x = 0; x < platform::SCREEN_WIDTH; ++x) {
            vga.GRAPHIC_POINT(x, 0, 0xFF);
            vga.GRAPHIC_POINT(x, platform::SCREEN_HEIGHT - 1, 0xFF);
        }
        for (int y = 0; y < platform::SCREEN_HEIGHT; ++y) {
            vga.GRAPHIC_POINT(0, y, 0xFF);
            vga.GRAPHIC_POINT(platform::SCREEN_WIDTH - 1, y, 0xFF);
        }
        // A checkerboard of 8-pixel squares at (64, 64) to (191, 191).
        for (int y = 64; y < 192; ++y) {
            for (int byte = 8; byte < 24; ++byte) {
                if (((y / 8) + byte) % 2 == 0)
                    vga.write_whole(y * platform::BYTES_PER_ROW + byte, 0xFF);
            }
        }
        // A solid block at (480, 64) to (543, 127), and a diagonal below it.
        for (int y = 64; y < 128; ++y) {
            for (int byte = 60; byte < 68; ++byte)
                vga.write_whole(y * platform::BYTES_PER_ROW + byte, 0xFF);
        }
        for (int i = 0; i < 200; ++i) vga.GRAPHIC_POINT(240 + i, 200 + i, 0xFF);
    }

    // One mark per held key along the bottom, lit while it is held.
    void show_held(uint8_t mask) {
        platform::Vga& vga = machine_.vga();
        for (int key = 0; key < 4; ++key) {
            const uint8_t value = (mask >> key) & 1 ? 0xFF : 0x00;
            for (int y = 440; y < 456; ++y)
                vga.write_whole(y * platform::BYTES_PER_ROW + 4 + 4 * key, value);
        }
    }

    // The frame count in binary along the bottom, 16 bits of 8 pixels each, the lowest on
    // the right: what the page shows moves on with every frame.
    void show_frames() {
        platform::Vga& vga = machine_.vga();
        for (int bit = 0; bit < 16; ++bit) {
            const uint8_t value = (FRAMES >> (15 - bit)) & 1 ? 0xFF : 0x00;
            for (int y = 460; y < 470; ++y)
                vga.write_whole(y * platform::BYTES_PER_ROW + 40 + bit, value);
        }
    }

    void frames() {
        uint8_t held = 0;
        int tune_frame = 0;
        for (;;) {
            timer_.TIMERON();
            ++FRAMES;
            const uint8_t now_held = machine_.held_mask();
            if (now_held != held) {
                held = now_held;
                HELD.push_back(std::to_string(FRAMES) + ":" + std::to_string(held));
            }
            show_held(held);
            show_frames();
            bool scan_code_next = false;  // after a 0, the byte is a scan code
            while (const auto key = machine_.poll_key()) {
                KEYS.push_back(*key);
                if (scan_code_next || *key == 0) {
                    scan_code_next = *key == 0;
                    continue;
                }
                if (*key == 'q') {
                    machine_.speaker_off();
                    return;
                }
                if (*key == 't') tune_frame = 0;
                if (*key == 'r') machine_.keyboard_repeat(0, 0);  // 250 ms, then 30 a second
                if (*key == 'R') machine_.keyboard_repeat_reset();
            }
            if (tune_frame < static_cast<int>(std::size(TUNE)) * FRAMES_PER_NOTE) {
                machine_.speaker_on(TUNE[tune_frame / FRAMES_PER_NOTE]);
                if (tune_frame % FRAMES_PER_NOTE == 0) ++NOTES;
            } else {
                machine_.speaker_off();
            }
            ++tune_frame;
            timer_.DELAY_LOOP();
        }
    }

    Machine& machine_;
    common::FrameTimer timer_;
    uint8_t FIRST_KEY = 0;
    int FRAMES = 0;
    int NOTES = 0;
    std::vector<uint8_t> KEYS;
    std::vector<std::string> HELD;  // frame:mask at each change
};

}  // namespace

int main(int argc, char** argv) {
    return platform::run_program(argc, argv, "machine_demo",
                                 [](Machine& machine) { return std::make_unique<Demo>(machine); });
}
