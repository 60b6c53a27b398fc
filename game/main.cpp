#include <cstdlib>
#include <memory>

#include "game/game.h"
#include "platform/frontend/runner.h"

int main(int argc, char** argv) {
    // exit(), not a return: in the browser, main has long since handed control back to
    // the page when the run ends, and only exit() ends the program there.
    std::exit(platform::run_program(
        argc, argv, "orbiment",
        [](platform::Machine& machine) { return std::make_unique<game::Game>(machine); },
        "Orbiment", /*held_keys=*/true));
}
