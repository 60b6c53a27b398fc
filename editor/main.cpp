#include <memory>

#include "editor/editor.h"
#include "platform/runner.h"

int main(int argc, char** argv) {
    return platform::run_program(
        argc, argv, "cragsmith",
        [](platform::Machine& machine) { return std::make_unique<editor::Editor>(machine); },
        "Cragsmith - landscape editor");
}
