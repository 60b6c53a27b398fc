#include <cstdlib>
#include <memory>

#include "editor/editor.h"
#include "platform/frontend/runner.h"

int main(int argc, char** argv) {
    // exit(), not a return: in the browser, main has long since handed control back to
    // the page when the run ends, and only exit() ends the program there.
    std::exit(platform::run_program(
        argc, argv, "cragsmith",
        [](platform::Machine& machine) { return std::make_unique<editor::Editor>(machine); },
        "Cragsmith - landscape editor"));
}
