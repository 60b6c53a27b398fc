// Records bomb_then_silo.script: a pilot sits where a window would, flies the game in
// process on the end-to-end test's landscape and holds the keys a player would, and the
// machine's recorder writes the flight as a script that replays headless to the same game.
//
//   record_flight DIR    (DIR holds GAMEDATA; the landscape is saved there as slot 1,
//                         the script written to DIR/flight.script)
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "common/landscape_file.h"
#include "flight_landscape.h"
#include "game/game.h"

namespace {

using namespace game;

constexpr int AFTER_FRAMES = 20;  // frames on the rubble before the flight ends

class Pilot : public platform::Frontend {
  public:
    enum class Phase : uint8_t { Menu, Bomb, Wait, Travel, Descend, Landed, After, Done };

    Pilot(const Game& game, platform::Machine& machine) : g_(game), machine_(machine) {}

    void key_poll(platform::Machine& machine, uint64_t /*tick*/) override {
        if (phase_ != Phase::Menu || machine.mode() != platform::VideoMode::Text80) return;
        // Gravity one up to the lightest, then Enter.
        const uint8_t keys[] = {'\t', '\t', 0, 0x48, '\r'};
        machine.type_keys(keys);
        phase_ = Phase::Bomb;
    }
    void frame_end(platform::Machine& machine, uint64_t /*tick*/) override {
        if (machine.mode() != platform::VideoMode::Graphics) return;
        if (g_.frame.SLOW_COUNTER == last_counter_) return;  // not a new frame
        last_counter_ = g_.frame.SLOW_COUNTER;
        ++phase_frames_;
        fly();
    }
    void speaker(bool /*on*/, uint16_t /*divisor*/) override {}

    bool done() const { return phase_ == Phase::Done; }

  private:
    void next(Phase phase) {
        phase_ = phase;
        phase_frames_ = 0;
    }

    void fly() {
        const int x = g_.flight.X_POS + g_.view.X_OFFSET;
        const int y = g_.flight.Y_POS + g_.view.Y_OFFSET;
        const int h = g_.flight.HSPEED, v = g_.flight.VSPEED;
        if (cruise_y_ == 0) cruise_y_ = y;
        if (g_.frame.MODULE_COLLISION_FLAG != 0) throw platform::ProgramExit{1};
        uint8_t held = 0;
        int tilt = 0;
        bool thrust = false;
        switch (phase_) {
            case Phase::Menu:
            case Phase::Bomb:  // the bomb key until the first bomb falls
                if (g_.projectiles.BALLISTIC.active(BOMB_RECORDS)) {
                    next(Phase::Wait);
                } else {
                    held |= platform::RCTRL;
                }
                thrust = v > 60;
                break;
            case Phase::Wait:  // hovering until the gun is gone
                thrust = v > 60;
                if (g_.flow.GUNS == 0) next(Phase::Travel);
                break;
            case Phase::Travel: {
                const int dx = TARGET_X - x;
                if (std::abs(dx) <= 2 && std::abs(h) < 40) {
                    next(Phase::Descend);
                    break;
                }
                const int eh = std::clamp(dx * 6, -600, 600) - h;
                const int ev = std::clamp((cruise_y_ - y) * 6, -200, 200) - v;
                tilt = std::abs(eh) > 40 ? (eh > 0 ? 1 : -1) : 0;
                thrust = tilt != 0 && g_.flight.ROTATION == rotation(tilt) ? ev < 200 : ev < -30;
                break;
            }
            case Phase::Descend: {
                const int gap = flight::GROUND - (y + 23);
                const int v_want = gap < 30 ? 150 : std::min(150 + gap * 3, 450);
                if (gap >= 40) {
                    const int eh = std::clamp((TARGET_X - x) * 6, -100, 100) - h;
                    tilt = std::abs(eh) > 30 ? (eh > 0 ? 1 : -1) : 0;
                }
                thrust = tilt != 0 && g_.flight.ROTATION == rotation(tilt) ? v > v_want - 150
                                                                           : v > v_want;
                if (g_.landing.LANDED == 1) next(Phase::Landed);
                break;
            }
            case Phase::Landed:
                if (g_.flow.MISSILES == 0) next(Phase::After);
                break;
            case Phase::After:
                if (phase_frames_ > AFTER_FRAMES) {
                    next(Phase::Done);
                    throw platform::ProgramExit{0};
                }
                break;
            case Phase::Done:
                break;
        }
        if (thrust) held |= platform::RALT;
        // One rotation step at a time: a key held for one frame turns at once, and a frame
        // with neither key held lets the next press turn at once too.
        const int16_t want = rotation(tilt);
        if (phase_ != Phase::Landed && g_.flight.ROTATION != want && !rotating_) {
            const int steps = ((want - g_.flight.ROTATION) / 2 + 20) % 20;
            held |= steps <= 10 ? platform::LALT : platform::LCTRL;
            rotating_ = true;
        } else {
            rotating_ = false;
        }
        machine_.set_held(held);
    }

    // ROTATION for a tilt of n steps; positive turns clockwise, where thrust pushes right.
    static int16_t rotation(int n) { return static_cast<int16_t>(((n % 20 + 20) % 20) * 2); }

    static constexpr int TARGET_X = 8 * flight::SILO - 4;  // the module's middle over the silo

    const Game& g_;
    platform::Machine& machine_;
    Phase phase_ = Phase::Menu;
    int phase_frames_ = 0;
    int cruise_y_ = 0;
    uint8_t last_counter_ = 0;
    bool rotating_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: record_flight DIR\n";
        return 2;
    }
    const platform::DataDir dir(argv[1]);
    std::string error;
    if (!common::save_landscape(dir, 0, *flight::landscape(), error)) {
        std::cerr << error << '\n';
        return 1;
    }
    platform::Machine machine;
    machine.set_data_dir(dir);
    machine.set_recorder(
        std::make_unique<std::ofstream>(std::filesystem::path(argv[1]) / "flight.script"),
        "orbiment");
    auto game = std::make_unique<Game>(machine);
    auto pilot = std::make_unique<Pilot>(*game, machine);
    const Pilot& flown = *pilot;
    machine.set_frontend(std::move(pilot));
    try {
        game->run();
    } catch (const platform::ProgramExit&) {
    }
    machine.finish();
    if (!flown.done()) {
        std::cerr << "the flight failed\n";
        return 1;
    }
    return 0;
}
