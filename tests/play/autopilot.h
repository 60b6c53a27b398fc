// A pilot for the play tests: it flies the first module from its start to a silo, lands
// on it and stays until the silo is destroyed, then quits the game, holding and typing
// keys as a player would. It sits where a window would, so the machine's recorder writes
// its flight as an input script that replays headless to the same game.
#pragma once

#include <cstdint>
#include <string>

#include "common/landscape.h"
#include "game/game.h"
#include "platform/pc/machine.h"

namespace play {

class Autopilot : public platform::Frontend {
  public:
    enum class Phase : uint8_t { Menu, Climb, Travel, Descend, Landed, Done, Failed };

    // Flies to the silo whose left column is `silo` in the landscape given. The menu
    // keys choose the easiest difficulty and the lightest gravity.
    Autopilot(const game::Game& game, platform::Machine& machine, const common::Landscape& tables,
              int silo);

    void key_poll(platform::Machine& machine, uint64_t /*tick*/) override;
    void frame_end(platform::Machine& machine, uint64_t /*tick*/) override;
    void speaker(bool /*on*/, uint16_t /*divisor*/) override {}

    Phase phase() const { return phase_; }
    bool landed_ever() const { return landed_ever_; }
    int frames() const { return frames_; }
    // What went wrong, or how the flight went.
    const std::string& log() const { return log_; }

  private:
    void fly();
    void fail(const std::string& why);
    void type(char key);
    int module_x() const { return game_.flight.X_POS + game_.view.X_OFFSET; }
    int module_y() const { return game_.flight.Y_POS + game_.view.Y_OFFSET; }

    const game::Game& game_;
    platform::Machine& machine_;
    int target_x_;  // the module's world x centred over the silo
    int ground_;    // the silo's top row
    int cruise_y_;  // the module's world y to travel at, clear of everything between
    int missiles_ = -1;
    Phase phase_ = Phase::Menu;
    uint8_t last_counter_ = 0;
    bool rotating_ = false;  // a rotation key was held last frame
    bool landed_ever_ = false;
    int quit_mode_ = -1;  // the text mode in which "q" was typed last
    int frames_ = 0;
    int phase_frames_ = 0;
    std::string log_;
};

}  // namespace play
