#include "autopilot.h"

#include <algorithm>
#include <cstdlib>

namespace play {

namespace {

constexpr int MODULE_SIZE = 24;
constexpr int CLEARANCE = 80;      // rows kept between the module and the highest ground
constexpr int FRAME_LIMIT = 6000;  // about three minutes of play
constexpr int SILO_FRAMES = 50;    // frames on a silo that destroy it
constexpr int LAST_ROTATION = 38;

// ROTATION for a tilt of n steps: positive turns clockwise, where the thrust pushes right.
int16_t tilt_rotation(int n) {
    return int16_t(((n % 20 + 20) % 20) * 2);
}

int sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

}  // namespace

Autopilot::Autopilot(const game::Game& game, platform::Machine& machine,
                     const common::Landscape& tables, int silo)
    : game_(game), machine_(machine), target_x_(8 * silo - 4), ground_(tables.top(silo)) {
    constexpr int START_COLUMN = 10;
    const int from = std::max(0, std::min(START_COLUMN, silo) - 4);
    const int to = std::max(START_COLUMN + 3, silo + 2) + 4;
    int highest = tables.top(START_COLUMN) - 200;
    for (int c = from; c <= to; ++c) highest = std::min<int>(highest, tables.top(c));
    cruise_y_ = highest - MODULE_SIZE - CLEARANCE;
}

void Autopilot::type(char key) {
    const uint8_t byte = uint8_t(key);
    machine_.type_keys(std::span<const uint8_t>(&byte, 1));
}

void Autopilot::fail(const std::string& why) {
    if (phase_ == Phase::Failed) return;
    log_ += "failed after " + std::to_string(frames_) + " frames: " + why + " (module at " +
            std::to_string(module_x()) + ", " + std::to_string(module_y()) + ", speed " +
            std::to_string(game_.flight.HSPEED) + ", " + std::to_string(game_.flight.VSPEED) +
            ", rotation " + std::to_string(game_.flight.ROTATION) + ")\n";
    phase_ = Phase::Failed;
}

// Typed keys: the menu's choices at the start, and "q" on every text screen once the
// flight is over (the between-modules screen and the report card).
void Autopilot::key_poll(platform::Machine& machine, uint64_t /*tick*/) {
    if (machine.mode() == platform::VideoMode::Graphics) return;
    if (phase_ == Phase::Menu && machine.mode() == platform::VideoMode::Text80) {
        // The only landscape is chosen; the difficulty and the gravity go one up, to the
        // first choice of each; Enter starts.
        const uint8_t keys[] = {'\t', 0, 0x48, '\t', 0, 0x48, '\r'};
        machine.type_keys(keys);
        phase_ = Phase::Climb;
        return;
    }
    if ((phase_ == Phase::Done || phase_ == Phase::Failed) &&
        machine.mode() != platform::VideoMode::Graphics) {
        if (quit_mode_ != int(machine.mode())) type('q');
        quit_mode_ = int(machine.mode());
    }
}

void Autopilot::frame_end(platform::Machine& machine, uint64_t /*tick*/) {
    if (machine.mode() != platform::VideoMode::Graphics) return;
    if (game_.frame.SLOW_COUNTER == last_counter_) return;  // not a new frame
    last_counter_ = game_.frame.SLOW_COUNTER;
    ++frames_;
    ++phase_frames_;
    quit_mode_ = -1;
    fly();
}

void Autopilot::fly() {
    if (missiles_ < 0) missiles_ = game_.flow.MISSILES;
    if (phase_ == Phase::Done || phase_ == Phase::Failed) {
        machine_.set_held(0);
        if (phase_frames_ == 20) type('q');
        return;
    }
    if (game_.frame.MODULE_COLLISION_FLAG != 0) {
        machine_.set_held(0);
        fail("the module crashed");
        phase_frames_ = 0;
        return;
    }
    if (frames_ > FRAME_LIMIT) {
        fail("out of time in phase " + std::to_string(int(phase_)));
        phase_frames_ = 0;
        return;
    }

    const int x = module_x(), y = module_y();
    const int h = game_.flight.HSPEED, v = game_.flight.VSPEED;
    const int dx = target_x_ - x;
    const int gap =
        ground_ - (y + MODULE_SIZE - 1);  // rows between the module's last row and the silo
    int16_t want_rotation = 0;
    bool thrust = false;
    const auto set_phase = [&](Phase next) {
        phase_ = next;
        phase_frames_ = 0;
    };

    if (game_.landing.LANDED == 1 && phase_ != Phase::Landed) {
        landed_ever_ = true;
        log_ += "landed at frame " + std::to_string(frames_) + ", x " + std::to_string(x) +
                " (aimed at " + std::to_string(target_x_) + ")\n";
        set_phase(Phase::Landed);
    }
    switch (phase_) {
        case Phase::Menu:
        case Phase::Climb:
            if (y <= cruise_y_ + 8) {
                set_phase(Phase::Travel);
            } else {
                thrust = v > -350;
            }
            break;
        case Phase::Travel: {
            if (std::abs(dx) <= 3 && std::abs(h) < 60) {
                set_phase(Phase::Descend);
                break;
            }
            const int h_want = std::clamp(dx * 6, -1200, 1200);
            const int v_want = std::clamp((cruise_y_ - y) * 6, -300, 300);
            const int eh = h_want - h, ev = v_want - v;
            const int tilt = std::abs(eh) > 300 ? 2 * sign(eh) : std::abs(eh) > 40 ? sign(eh) : 0;
            want_rotation = tilt_rotation(tilt);
            thrust = tilt != 0 && game_.flight.ROTATION == want_rotation ? ev < 200 : ev < -30;
            break;
        }
        case Phase::Descend: {
            const int v_want = gap < 30 ? 180 : std::min(180 + gap * 3, 700);
            if (gap >= 60) {
                const int eh = std::clamp(dx * 6, -150, 150) - h;
                want_rotation = tilt_rotation(std::abs(eh) > 30 ? sign(eh) : 0);
            }
            thrust = want_rotation != 0 && game_.flight.ROTATION == want_rotation ? v > v_want - 150
                                                                                  : v > v_want;
            break;
        }
        case Phase::Landed:
            if (game_.flow.MISSILES < missiles_) {
                log_ += "silo destroyed at frame " + std::to_string(frames_) + "\n";
                set_phase(Phase::Done);
            } else if (game_.landing.LANDED == 0) {
                log_ += "left the ground at frame " + std::to_string(frames_) + "\n";
                set_phase(Phase::Descend);
            } else if (phase_frames_ > SILO_FRAMES + 30) {
                log_ += "stood on the silo for " + std::to_string(phase_frames_) +
                        " frames; it was not destroyed\n";
                set_phase(Phase::Done);
            }
            break;
        case Phase::Done:
        case Phase::Failed:
            break;
    }

    uint8_t held = thrust ? platform::RALT : 0;
    if (phase_ != Phase::Landed && game_.flight.ROTATION != want_rotation) {
        // One step at a time: a key held for one frame turns at once, and a frame with
        // neither key held lets the next press turn at once too.
        if (!rotating_) {
            const int steps = ((want_rotation - game_.flight.ROTATION) / 2 + 20) % 20;
            held |= steps <= 10 ? platform::LALT : platform::LCTRL;
            rotating_ = true;
        } else {
            rotating_ = false;
        }
    } else {
        rotating_ = false;
    }
    static_assert(LAST_ROTATION == game::LAST_ROTATION);
    machine_.set_held(held);
}

}  // namespace play
