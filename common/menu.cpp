/*
 * Draws selection menus and runs them from the keyboard. INITIAL_PRINT paints the whole menu;
 * SELECTION_LOOP then takes keys from OBTAIN_KEY and moves the highlight by repainting two items.
 * Both work on the Selector's current_index, which must not exceed last_index. The MenuForm
 * decides which items the arrows pass over and which cannot be chosen.
 */
#include "common/menu.h"

namespace common {

namespace {

// One arrow step from current, wrapping at both ends, passing over the items the form
// skips. When no other item can be reached the index stays where it is.
uint8_t step(const Selector& selector, const MenuForm& form, int direction) {
    const int count = selector.last_index + 1;
    const auto reachable = [&](int i) {
        // An index past the end of a non-empty skip_unless counts as skipped.
        return form.skip_unless.empty() ||
               (size_t(i) < form.skip_unless.size() && form.skip_unless[i] != 0);
    };
    int index = selector.current_index;
    // The last try lands back on the current item, which bounds the search: with last_index 2 and
    // index 1, Down tries 2, 0, 1.
    for (int tries = 0; tries < count; ++tries) {
        index += direction;
        if (index > selector.last_index) index = 0;
        if (index < 0) index = selector.last_index;
        if (reachable(index)) return uint8_t(index);
    }
    return selector.current_index;
}

// Unlike skip_unless, a list too short for the index refuses nothing.
bool refused(const MenuForm& form, int index) {
    return size_t(index) < form.refuse.size() && form.refuse[index] != 0;
}

}  // namespace

uint8_t OBTAIN_KEY(platform::Machine& machine, RandomState* random) {
    for (;;) {
        if (random) random->SPIN_RANDOM();
        const auto key = machine.poll_key();
        if (key && *key != 0) return *key;
    }
}

void PRINT_SELECTION(platform::Machine& machine, const Selector& selector, uint8_t attribute) {
    const SelectorItem& item = selector.item(selector.current_index);
    PRINT_TEXT(machine, item.row, item.column, attribute, item.text);
}

void INITIAL_PRINT(platform::Machine& machine, Selector& selector) {
    const uint8_t first = selector.current_index;
    // The index itself walks the ring, because PRINT_SELECTION prints the item it names, and it
    // ends where it began. With last_index 3 and index 1 the order is 2, 3, 0, 1.
    for (;;) {
        selector.current_index =
            selector.current_index >= selector.last_index ? 0 : uint8_t(selector.current_index + 1);
        if (selector.current_index == first) {
            PRINT_SELECTION(machine, selector, CURRENT_ATTRIBUTE);
            return;
        }
        PRINT_SELECTION(machine, selector, ITEM_ATTRIBUTE);
    }
}

uint8_t SELECTION_LOOP(platform::Machine& machine, Selector& selector, const MenuForm& form) {
    for (;;) {
        const uint8_t key = OBTAIN_KEY(machine, form.random);
        if (form.random) form.random->FIX_RANDOM();
        if (key == KEY_DOWN || key == KEY_UP) {
            const uint8_t next = step(selector, form, key == KEY_DOWN ? 1 : -1);
            // The old item is repainted before current_index moves, since PRINT_SELECTION goes by
            // that index.
            PRINT_SELECTION(machine, selector, ITEM_ATTRIBUTE);
            selector.current_index = next;
            PRINT_SELECTION(machine, selector, CURRENT_ATTRIBUTE);
        } else if (key == KEY_TAB || key == KEY_ENTER) {
            if (!refused(form, selector.current_index)) return key;
            machine.bell();
        } else if (key == KEY_Q && form.q_leaves) {
            return key;
        }
    }
}

void ERROR_MESSAGE(platform::Machine& machine, RandomState& random, std::span<const uint8_t> text) {
    machine.set_mode(platform::VideoMode::Text80);
    PRINT_TEXT(machine, 0, 0, ERROR_ATTRIBUTE, text);
    OBTAIN_KEY(machine, &random);
}

}  // namespace common
