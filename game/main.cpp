#include <memory>

#include "game/game.h"
#include "platform/runner.h"

int main(int argc, char** argv) {
    return platform::run_program(
        argc, argv, "orbiment",
        [](platform::Machine& machine) { return std::make_unique<game::Game>(machine); },
        "Orbiment", /*held_keys=*/true);
}
