// The settings file as a program in a window uses it, for tests that run it with faults
// preloaded:
//   settings_probe PATH [NAME VALUE]...
// reads the settings (what it says goes to standard error), makes the file when there is
// none, and changes each NAME to its VALUE as the window does when the player changes it;
// the last two only when the file was read whole.
#include <iostream>

#include "platform/frontend/settings.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::cerr << "usage: settings_probe PATH [NAME VALUE]...\n";
        return 2;
    }
    const std::filesystem::path path = argv[1];
    platform::LoadedSettings loaded = platform::load_settings(path, std::cerr);
    if (!loaded.may_write) return 0;
    platform::make_settings_file(path, std::cerr);
    for (int i = 2; i + 1 < argc; i += 2) {
        const platform::SettingRow* row = platform::find_setting(argv[i]);
        if (!row || row->parse(argv[i + 1], loaded.settings)) {
            std::cerr << "settings_probe: no such setting or value: " << argv[i] << "\n";
            return 2;
        }
        if (!platform::save_setting(path, argv[i], loaded.settings, std::cerr)) return 1;
    }
    return 0;
}
