#include "common/directory.h"

#include <algorithm>
#include <string>

namespace common {

namespace {

// A 76-character description with the words centred, as "<empty>" is.
std::array<uint8_t, DESCRIPTION_BYTES> centred_description(std::string_view words) {
    std::array<uint8_t, DESCRIPTION_BYTES> record{};
    record[0] = uint8_t(DESCRIPTION_LENGTH);
    std::fill(record.begin() + 2, record.end(), uint8_t(' '));
    const size_t count = std::min<size_t>(words.size(), DESCRIPTION_LENGTH);
    const size_t start = (DESCRIPTION_LENGTH - count + 1) / 2;
    std::copy_n(words.begin(), count, record.begin() + 2 + start);
    return record;
}

struct ListPlace {
    uint8_t column;
    uint8_t first_row;
};

ListPlace place(DirectoryForm form) {
    return form == DirectoryForm::Game ? ListPlace{2, 12} : ListPlace{3, 11};
}

}  // namespace

const std::array<uint8_t, DESCRIPTION_BYTES> EDITOR_EMPTY_TEXT = centred_description("<empty>");

Directory::Directory(DirectoryForm form) : form_(form) {
    const ListPlace at = place(form);
    FILE_SELECTOR.last_index = SLOTS - 1;
    FILE_SELECTOR.current_index = 0;
    for (int s = 0; s < SLOTS; ++s) {
        FILE_SELECTOR.items[s] = {at.column, uint8_t(at.first_row + s), slot_text(s)};
    }
}

std::span<uint8_t, DESCRIPTION_BYTES> Directory::slot_text(int slot) {
    const size_t s = size_t(std::clamp(slot, 0, SLOTS - 1));
    return std::span<uint8_t, DESCRIPTION_BYTES>(LANDSCP_TEXT.data() + s * DESCRIPTION_BYTES,
                                                 DESCRIPTION_BYTES);
}

bool Directory::occupied(int slot) const {
    if (slot < 0 || slot >= SLOTS) return false;
    const int flag = form_ == DirectoryForm::Game ? slot : slot + 1;
    return FILE_FLAG[size_t(flag)] != 0 || damaged[size_t(slot)] != 0;
}

MenuForm Directory::game_form(RandomState& random) const {
    return game_menu(random, std::span<const uint8_t>(FILE_FLAG).first(SLOTS));
}

MenuForm Directory::editor_form() const {
    return editor_menu(damaged);
}

void LANDSCAPE_FILES(platform::Machine& machine, Directory& directory,
                     std::span<const uint8_t> empty_text) {
    const bool game = directory.form() == DirectoryForm::Game;
    const int flag_base = game ? 0 : 1;
    if (game) directory.FILE_SELECTOR.current_index = NO_LANDSCAPE;
    for (int s = 0; s < SLOTS; ++s) {
        const auto text = directory.slot_text(s);
        // Hardened: the whole file is read and checked, so that a damaged landscape is known here,
        // before it can be chosen, and never loaded or written over.
        const auto file = machine.data().read(slot_file_name(s), LANDSCAPE_BYTES);
        LandscapeCheck check = file ? check_landscape(*file) : LandscapeCheck{};
        // Hardened: a folder (or anything else that is no file) under the slot's name can be
        // neither loaded nor replaced: the slot is unusable, like a damaged file, never empty.
        const bool taken = !file && machine.data().find_entry(slot_file_name(s));
        if (taken) check = {LandscapeRule::NotAFile, -1};
        const bool sound = file && check.sound();
        directory.check[s] = check;
        directory.damaged[s] = (file && !sound) || taken;
        if (!file && !taken) {
            std::fill(text.begin(), text.end(), uint8_t(0));
            std::copy_n(empty_text.begin(), std::min(empty_text.size(), text.size()), text.begin());
        } else if (sound) {
            std::copy_n(file->begin(), DESCRIPTION_BYTES, text.begin());
        } else {
            const auto notice = centred_description("<damaged: " + check.describe() + ">");
            std::copy(notice.begin(), notice.end(), text.begin());
        }
        // Hardened: the game can choose only what it can load; the editor must not start a
        // new landscape over a damaged file, so there it counts as occupied (and is refused).
        directory.FILE_FLAG[size_t(s + flag_base)] = game ? sound : file.has_value() || taken;
        if (game && sound && directory.FILE_SELECTOR.current_index == NO_LANDSCAPE) {
            directory.FILE_SELECTOR.current_index = uint8_t(s);
        }
        const SelectorItem& item = directory.FILE_SELECTOR.item(s);
        PRINT_TEXT(machine, item.row, item.column, ITEM_ATTRIBUTE, text);
    }
    // Mended: after a game the list starts on the landscape played last only while it is
    // still there, never on a slot that has emptied since.
    const uint8_t last = directory.CURRENT_LANDSCAPE;
    if (game && last < SLOTS && directory.FILE_FLAG[last] != 0) {
        directory.FILE_SELECTOR.current_index = last;
    }
}

}  // namespace common
