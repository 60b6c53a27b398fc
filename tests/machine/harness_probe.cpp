// A small program on the machine, for proving the harness: it runs frames, takes one
// typed key per frame, watches the held keys and drives the screen and the speaker.
//   g  graphics mode with a test pattern     t / o  speaker on / off
//   b  the bell                              q      end with status 0
//   x  end with status 7
#include <memory>
#include <sstream>
#include <string>

#include "common/timer.h"
#include "platform/frontend/runner.h"

namespace {

class Probe : public platform::Program {
  public:
    explicit Probe(platform::Machine& machine) : machine_(machine), timer_(machine) {}

    void run() override {
        machine_.set_mode(platform::VideoMode::Text80);
        machine_.print_string(0, 0, 0x1E, "harness probe");
        for (;; ++frames_) {
            timer_.TIMERON();
            const uint8_t held = machine_.held_mask();
            if (held != last_held_) {
                events_ << "held@" << frames_ << '=' << int(held) << ' ';
                last_held_ = held;
            }
            if (const auto key = machine_.poll_key()) act(*key);
            timer_.DELAY_LOOP();
        }
    }

    void dump_state(std::ostream& out) const override {
        out << "FRAMES=" << frames_ << "\nEVENTS=" << events_.str() << "\nTICKS=" << machine_.now()
            << '\n';
    }

  private:
    void act(uint8_t key) {
        events_ << "key@" << frames_ << '=' << int(key) << ' ';
        switch (key) {
            case 'g':
                machine_.set_mode(platform::VideoMode::Graphics);
                machine_.vga().GRAPHIC_POINT(0, 0, 0xFF);
                machine_.vga().GRAPHIC_POINT(639, 479, 0xFF);
                break;
            case 't':
                machine_.speaker_on(1000);
                break;
            case 'o':
                machine_.speaker_off();
                break;
            case 'b':
                machine_.bell();
                break;
            case 'q':
                machine_.exit_program(0);
            case 'x':
                machine_.exit_program(7);
            default:
                machine_.write_char_attr(key, 0x07);
                break;
        }
    }

    platform::Machine& machine_;
    common::FrameTimer timer_;
    int frames_ = 0;
    uint8_t last_held_ = 0;
    std::ostringstream events_;
};

}  // namespace

int main(int argc, char** argv) {
    return platform::run_program(argc, argv, "harness_probe", [](platform::Machine& machine) {
        return std::make_unique<Probe>(machine);
    });
}
