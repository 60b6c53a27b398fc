// The landscape directory: the six slots with their descriptions, which are occupied,
// and the selector that chooses one. The game's list lets only occupied slots be chosen
// and starts on the one played last; the editor's lets any slot be chosen.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/landscape.h"
#include "common/landscape_file.h"
#include "common/menu.h"
#include "common/validate.h"
#include "platform/pc/machine.h"

namespace common {

constexpr uint8_t NO_LANDSCAPE = 0xFF;

// The editor's description of an empty slot: "<empty>" centred in 76 characters.
extern const std::array<uint8_t, DESCRIPTION_BYTES> EDITOR_EMPTY_TEXT;

enum class DirectoryForm : uint8_t { Game, Editor };

class Directory {
  public:
    // The list's place on the screen: column 2, rows 12 to 17 in the game; column 3, rows
    // 11 to 16 in the editor. The current index starts at slot 0.
    explicit Directory(DirectoryForm form);
    // The selector's items point into LANDSCP_TEXT, so a directory stays where it is.
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    DirectoryForm form() const { return form_; }

    // 1 when the slot holds a sound landscape.
    // Kept: the game indexes it by slot (0 to 5), the editor by digit (1 to 6), so entry 0
    // is the editor's spare; there a damaged file counts as occupied too.
    std::array<uint8_t, 7> FILE_FLAG{};
    // The six lines, 78-byte text records in slot order.
    std::array<uint8_t, SLOTS * DESCRIPTION_BYTES> LANDSCP_TEXT{};
    Selector FILE_SELECTOR;
    // The game's: the slot played last, NO_LANDSCAPE before the first game.
    uint8_t CURRENT_LANDSCAPE = NO_LANDSCAPE;
    // Per slot: the rule its file breaks (sound, or no file, is rule None).
    std::array<LandscapeCheck, SLOTS> check{};
    // Per slot: 1 when the file is damaged (the editor's list refuses it).
    std::array<uint8_t, SLOTS> damaged{};

    std::span<uint8_t, DESCRIPTION_BYTES> slot_text(int slot);
    bool occupied(int slot) const;  // a file in the slot, sound or damaged
    // The menu form that goes with this list: the game's skips what cannot be loaded,
    // the editor's refuses a damaged file.
    MenuForm game_form(RandomState& random) const;
    MenuForm editor_form() const;

  private:
    DirectoryForm form_;
};

// Scans the six slots and prints their lines in attribute 2. A slot without a file shows
// empty_text (the game's comes from its data file; the editor's is EDITOR_EMPTY_TEXT).
// A slot with a sound landscape shows the first 78 bytes of its file. The game's form
// then sets the current index: the slot played last if it still holds a sound landscape,
// else the first that does, else NO_LANDSCAPE.
// Hardened: every file is read whole and checked here: a damaged one (a short one among
// them, even shorter than a description) shows "<damaged: ...>" with what is wrong,
// centred as "<empty>" is, and cannot be chosen.
void LANDSCAPE_FILES(platform::Machine& machine, Directory& directory,
                     std::span<const uint8_t> empty_text);

}  // namespace common
