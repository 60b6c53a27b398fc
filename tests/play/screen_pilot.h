// A pilot that plays a whole game seeing only what a player sees: the graphics page as it
// is shown at the end of each frame, and the text screens. It knows what the module, a
// silo and the game's four messages look like and how the module answers its keys, as a
// player who has flown before does, and nothing of the game's variables or of the
// landscape beyond what has been on the screen. From the picture it finds the module, how
// far the view has scrolled (by matching the terrain's outline from frame to frame), and
// the silos; it keeps a map of the outline it has seen, sweeps the landscape from left to
// right, lands on each silo it finds, and goes on after a crash until no module is left or
// every silo is destroyed. Its play measures how hard a landscape is for a steady player.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/pc/machine.h"

namespace play {

class ScreenPilot : public platform::Frontend {
  public:
    // `gamedata`: the GAMEDATA file, for the pictures of the module and the messages.
    // The game is played at the difficulty and gravity given (0 to 2 each; 1 is the
    // menu's own) and normal thrust, and ended after `frame_limit` frames of play.
    ScreenPilot(std::span<const uint8_t> gamedata, int difficulty, int gravity, int frame_limit);

    void key_poll(platform::Machine& machine, uint64_t tick) override;
    void frame_end(platform::Machine& machine, uint64_t tick) override;
    void speaker(bool /*on*/, uint16_t /*divisor*/) override {}

    // A trace for tuning the pilot: a line a frame in DIR/trace.txt, the map every 500
    // frames, and the picture at each moment the log notes.
    void set_trace(const std::string& dir);
    // For the trace only, never for flying: what the game itself says (its view and its
    // module), to tell where the pilot's seeing goes wrong.
    void set_truth(std::function<std::string()> truth) { truth_ = std::move(truth); }

    int frames() const { return frames_; }
    int crashes() const { return crashes_; }
    // Why the game ended, and the notable moments of the flight.
    const std::string& log() const { return log_; }

  private:
    enum class Phase : uint8_t {
        Menu,
        Climb,
        Travel,
        Probe,
        Bomb,
        Descend,
        Landed,
        TakeOff,
        Crashed,
        Quit
    };
    enum class Message : uint8_t { None, RightAlt, Champion, Thrust, NewModule, Other };

    struct Mark {          // a silo or a gun
        int x = 0, y = 0;  // world pixel of its top-left corner
        bool alive = true;
        int misses = 0;    // looks in a row that did not find it where it stood
        int attempts = 0;  // landings that did not destroy it
    };
    struct Speck {  // something small in the sky, in world pixels, and its last move
        double x = 0, y = 0, dx = 0, dy = 0;
        bool moving = false;
    };
    struct Track {  // one axis of the module's motion, in world pixels and pixels a frame
        double at = 0, speed = 0;
    };

    // --- seeing
    bool lit(int x, int y) const;
    void take_skyline();
    bool register_view(int predicted_dx, int predicted_dy, int blind_dx, int blind_dy);
    bool relocate();
    int match_map(int expect_x, int expect_y, int reach_x, int reach_y);
    bool find_module(int around_x, int around_y, int reach, bool any_rotation);
    bool module_at(int x, int y, int k) const;
    void update_map();
    void look_for_marks();
    void seen_mark(std::vector<Mark>& marks, const char* what, int x, int y);
    bool picture_at(std::span<const uint8_t> picture, int x, int y) const;
    Message message() const;
    void watch_shells();

    // --- flying
    void fly(platform::Machine& machine);
    void steer(platform::Machine& machine, double want_h, double want_v, bool descending);
    int cruise_row(int from_x, int to_x) const;
    Mark* next_target();
    Mark* gun_near(int x);
    void fly_towards(platform::Machine& machine, double goal);
    int next_pit() const;
    bool narrow_at(int x, int y) const;
    void set_phase(Phase phase, const std::string& why);
    void note(const std::string& what);
    void trace(uint8_t held);

    std::array<std::array<uint8_t, 72>, 20> module_{};  // the 20 orientations, 24 rows of 3
    std::array<std::array<uint8_t, 108>, 4> messages_{};
    double gravity_;
    int difficulty_choice_;
    int gravity_choice_;
    int frame_limit_;

    std::span<const uint8_t> page_;
    std::array<int, 640> skyline_{};       // this frame's top lit row per screen column
    std::array<int, 640> last_skyline_{};  // and last frame's
    bool have_last_ = false;
    bool registered_ = false;        // this frame's outline matched last frame's
    int shift_x_ = 0, shift_y_ = 0;  // and the view moved by this much
    int blind_frames_ = 0;           // frames since the outline was last matched
    int cruise_ = 0, score_ = 0;     // for the trace: the last cruising row and match

    // The view's top-left corner and the module, in world pixels counted from the first
    // view; the module's screen place and orientation as found on the page.
    int view_x_ = 0, view_y_ = 0;
    int module_x_ = 0, module_y_ = 0, rotation_ = 0;
    bool module_seen_ = false;
    int crash_x_ = 0, crash_y_ = 0;  // where the module was last seen, in the world
    int unseen_frames_ = 0;
    Track h_, v_;
    bool thrusting_ = false;  // held thrust in the frame just shown
    bool turning_ = false;    // a turn key was held in the frame just shown
    bool bomb_ = false;       // hold the bomb key with the next steer
    std::vector<Speck> specks_;
    int dodge_ = 0;  // a shell is coming: -1 climb away from it, 1 drop away
    int dodge_hold_ = 0;

    // The outline seen so far: per world pixel column, its top row, and whether that top
    // was cut off by the screen's top edge (the ground may rise higher there).
    std::vector<int> map_top_;
    std::vector<uint8_t> map_clipped_;
    std::vector<int> seen_top_;  // the top seen there lately, and for how many frames
    std::vector<int> seen_frames_;
    std::vector<Mark> silos_;
    std::vector<Mark> guns_;
    Mark* gun_ = nullptr;  // the gun being bombed
    Mark* target_ = nullptr;
    int pit_ = -1;             // the middle of the pit looked into, in world pixels
    std::vector<int> probed_;  // pits looked into already
    int direction_ = 1;        // the sweep: 1 to the right, -1 back to the left
    bool swept_right_ = false;

    Phase phase_ = Phase::Menu;
    int phase_frames_ = 0;
    int frames_ = 0;
    int crashes_ = 0;
    bool relocate_ = true;  // a new module: find it and the view afresh
    int last_text_mode_ = -1;
    int quit_typed_in_ = -1;  // the mode in which "q" was last typed
    std::string log_;
    std::string trace_dir_;
    std::unique_ptr<std::ofstream> trace_;
    std::function<std::string()> truth_;
};

}  // namespace play
