/*
 * Drives the menu code with scripted keys on a simulated PC and checks the key returned, the
 * chosen item, the text screen and the random state. A Selector holds the items and the current
 * index, which SELECTION_LOOP changes in place, while the MenuForm decides which keys leave, which
 * items are skipped or refused and whether polling stirs RandomState. The script has to be set
 * before the loop runs, since its keys are the loop's input. INITIAL_PRINT draws the whole menu; a
 * move then reprints the item left and the item reached.
 */
#include "common/menu.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/pc/script.h"

using common::MenuForm;
using common::Selector;

namespace {

// These records have static storage, so the spans that six_items puts into a Selector stay valid
// after it returns.
constexpr auto ITEM0 = common::text_record("Zero");
constexpr auto ITEM1 = common::text_record("One");
constexpr auto ITEM2 = common::text_record("Two");
constexpr auto ITEM3 = common::text_record("Three");
constexpr auto ITEM4 = common::text_record("Four");
constexpr auto ITEM5 = common::text_record("Five");

// A six-item menu in a column from row 5, as the landscape list stands.
Selector six_items(uint8_t current) {
    Selector selector;
    // An inclusive index, not a count: 5 means six items.
    selector.last_index = 5;
    selector.current_index = current;
    const std::span<const uint8_t> texts[] = {ITEM0, ITEM1, ITEM2, ITEM3, ITEM4, ITEM5};
    // An item gives its column before its row, the reverse of cell(row, column) and of PRINT_TEXT.
    for (int i = 0; i < 6; ++i) selector.items[i] = {4, uint8_t(5 + i), texts[i]};
    return selector;
}

// Holds the machine and random state a test works on; GoogleTest builds a new fixture for each
// test, so keys, screen and seed start afresh. Tests that loop over cases make their own machine
// for each case instead, so that no key or screen content carries over.
class Menu : public ::testing::Test {
  protected:
    // The keys of a script line ("key <Down> q"), all typed at once; a run that wants
    // more keys than these ends with ScriptEnded.
    void type(const std::string& keys, int frames = 0) {
        // The wait line after the keys keeps the script going for the given number of frames once
        // they are typed.
        std::istringstream in("key " + keys + "\nwait " + std::to_string(frames) + "\n");
        std::string error;
        auto script = platform::parse_script(in, error);
        ASSERT_TRUE(script) << error;
        machine.set_script(std::move(*script), true);
    }
    uint8_t attribute_at(const Selector& selector, int item) const {
        return machine.text().cell(selector.items[item].row, selector.items[item].column).attr;
    }

    platform::Machine machine;
    common::RandomState random;
};

}  // namespace

TEST_F(Menu, ArrowsWrapAndSkipWhatTheFormSkips) {
    // Flags are indexed from 0 while the names count slots from 1, so slots 3 and 5 are items 2
    // and 4. A non-zero flag marks an item the arrows may stop on.
    const std::vector<uint8_t> slots_3_and_5 = {0, 0, 1, 0, 1, 0};
    const std::vector<uint8_t> slots_2_and_5 = {0, 1, 0, 0, 1, 0};
    const std::vector<uint8_t> only_slot_4 = {0, 0, 0, 1, 0, 0};
    struct Case {
        const char* name;
        bool game;
        std::vector<uint8_t> flags;
        uint8_t start;
        const char* keys;
        uint8_t index;
    };
    // An empty flag list skips nothing. With slots 2 and 5 full, Down from item 4 passes 5, wraps
    // to 0, passes it and stops on 1. With a lone slot the search comes round to its starting
    // item, so it has to end there and not run on.
    const std::vector<Case> cases = {
        {"down wraps after the last", false, {}, 5, "<Down>", 0},
        {"up wraps before the first", false, {}, 0, "<Up>", 5},
        {"game form wraps the same", true, {}, 0, "<Up> <Up> <Down>", 5},
        {"editor never skips", false, {}, 1, "<Down> <Down>", 3},
        {"capital P and H are Down and Up", false, {}, 2, "P P P H", 4},
        {"down skips empty slots", true, slots_3_and_5, 2, "<Down>", 4},
        {"down skips a run across the wrap", true, slots_3_and_5, 4, "<Down>", 2},
        {"up skips a run across the wrap", true, slots_3_and_5, 2, "<Up>", 4},
        {"run of empties across the wrap", true, slots_2_and_5, 4, "<Down>", 1},
        {"the arrows cannot leave a lone slot", true, only_slot_4, 3, "<Down> <Up> <Up>", 3},
        {"from an empty slot to the next full one", true, slots_3_and_5, 0, "<Down>", 2},
    };
    for (const Case& c : cases) {
        platform::Machine fresh;
        Selector selector = six_items(c.start);
        const MenuForm form = c.game ? common::game_menu(random, c.flags) : common::editor_menu();
        std::istringstream in(std::string("key ") + c.keys + " <Enter>\n");
        std::string error;
        fresh.set_script(*platform::parse_script(in, error), true);
        EXPECT_EQ(common::SELECTION_LOOP(fresh, selector, form), common::KEY_ENTER) << c.name;
        EXPECT_EQ(selector.current_index, c.index) << c.name;
    }
}

TEST_F(Menu, MovingReprintsTheOldItemPlainAndTheNewOneHighlighted) {
    Selector selector = six_items(1);
    common::INITIAL_PRINT(machine, selector);
    type("<Down> <Tab>");
    EXPECT_EQ(common::SELECTION_LOOP(machine, selector, common::editor_menu()), common::KEY_TAB);
    EXPECT_EQ(selector.current_index, 2);
    EXPECT_EQ(attribute_at(selector, 1), common::ITEM_ATTRIBUTE);
    EXPECT_EQ(attribute_at(selector, 2), common::CURRENT_ATTRIBUTE);
    // Item 2, "Two", stands in row 5 + 2 = 7, column 4.
    EXPECT_EQ(machine.text().cell(7, 4).ch, 'T');
}

TEST_F(Menu, LeavingKeysOfTheTwoForms) {
    struct Case {
        bool game;
        const char* keys;
        uint8_t returned;
    };
    // Extended keys arrive as 0 and then a scan code. The scan code of Alt+F10, 0x71, is also the
    // letter q, so the game form returns KEY_Q for both and the editor form ignores both.
    for (const Case c : {Case{true, "q", common::KEY_Q}, Case{true, "<Tab>", common::KEY_TAB},
                         Case{true, "0x00 0x71", common::KEY_Q},                // Alt+F10
                         Case{true, "0x00 0x44 x <Enter>", common::KEY_ENTER},  // F10 ignored
                         Case{false, "q 0x00 0x71 <Tab>", common::KEY_TAB},
                         Case{false, "Q <Esc> <Enter>", common::KEY_ENTER}}) {
        platform::Machine fresh;
        Selector selector = six_items(0);
        const MenuForm form = c.game ? common::game_menu(random) : common::editor_menu();
        std::istringstream in(std::string("key ") + c.keys + "\n");
        std::string error;
        fresh.set_script(*platform::parse_script(in, error), true);
        EXPECT_EQ(common::SELECTION_LOOP(fresh, selector, form), c.returned) << c.keys;
        EXPECT_EQ(selector.current_index, 0) << c.keys;
    }
}

TEST_F(Menu, EditorFormWithoutALeavingKeyWaitsForMore) {
    Selector selector = six_items(0);
    type("q x <Down>");
    // The two letters are ignored and Down moves to item 1. The loop then asks for a key the
    // script does not have, and the move already made survives the exception because the Selector
    // is changed in place.
    EXPECT_THROW(common::SELECTION_LOOP(machine, selector, common::editor_menu()),
                 platform::ScriptEnded);
    EXPECT_EQ(selector.current_index, 1);
}

TEST_F(Menu, GameFormSpinsBeforeEveryPollAndFixesAfterEveryKey) {
    Selector selector = six_items(0);
    // Down comes as 0 and its scan code: two polls. Then an ignored key and Enter.
    type("<Down> x <Enter>");
    common::SELECTION_LOOP(machine, selector, common::game_menu(random));
    // Every poll adds 11 to the sum: 2 for Down, 1 for x and 1 for Enter give 44. After each whole
    // key the sum so far is stored in the next RANDOMNESS entry, hence 22, 33 and 44, and the
    // counter moves on by one.
    EXPECT_EQ(random.RANDOM_SUM, 44);
    EXPECT_EQ(random.RANDOMNESS_COUNTER, 3);
    EXPECT_EQ(random.RANDOMNESS[0], 22);
    EXPECT_EQ(random.RANDOMNESS[1], 33);  // the ignored key stirs the seed too
    EXPECT_EQ(random.RANDOMNESS[2], 44);
    EXPECT_EQ(random.RANDOMNESS[3], 0x94);
}

TEST_F(Menu, TheSpinCountsThePollsOfAWaitingPlayer) {
    Selector selector = six_items(0);
    std::istringstream in("wait 3\nkey <Enter>\nwait 1\n");
    std::string error;
    machine.set_script(*platform::parse_script(in, error), true);
    common::SELECTION_LOOP(machine, selector, common::game_menu(random));
    // Every empty poll costs 25 ticks; then one poll finds Enter.
    const uint64_t polls = machine.now() / platform::EMPTY_POLL_TICKS + 1;
    // With this many polls the 8-bit sum has wrapped many times, so the expected value is cut to a
    // byte as well. For example, 3,001 polls would add up to 33,011, kept as 243.
    EXPECT_GT(polls, 3000u);
    EXPECT_EQ(random.RANDOM_SUM, uint8_t(11 * polls));
    EXPECT_EQ(random.RANDOMNESS[0], uint8_t(11 * polls));
}

TEST_F(Menu, EditorFormStirsNothing) {
    Selector selector = six_items(0);
    type("<Down> <Enter>");
    const common::RandomState before = random;
    common::SELECTION_LOOP(machine, selector, common::editor_menu());
    EXPECT_EQ(random.RANDOM_SUM, before.RANDOM_SUM);
    EXPECT_EQ(random.RANDOMNESS, before.RANDOMNESS);
}

TEST_F(Menu, ARefusedItemRingsTheBellAndStays) {
    Selector selector = six_items(1);
    // Here a non-zero flag means the item is refused, unlike the game form's flags, where non-zero
    // means it can be chosen. Item 1 can still be the current one; it just cannot be left with
    // Enter or Tab.
    const std::vector<uint8_t> refuse = {0, 1, 0, 0, 0, 0};
    type("<Enter> <Tab> <Down> <Enter>", 20);
    EXPECT_EQ(common::SELECTION_LOOP(machine, selector, common::editor_menu(refuse)),
              common::KEY_ENTER);
    EXPECT_EQ(selector.current_index, 2);
    // Enter and Tab on item 1 each ring the bell once. Polls that find a key cost no time, so the
    // two bells account for the whole clock.
    EXPECT_EQ(machine.now(), 2 * platform::BELL_TICKS);
}

TEST_F(Menu, InitialPrintHighlightsTheCurrentItemAndKeepsIt) {
    Selector selector = six_items(3);
    common::INITIAL_PRINT(machine, selector);
    EXPECT_EQ(selector.current_index, 3);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(attribute_at(selector, i),
                  i == 3 ? common::CURRENT_ATTRIBUTE : common::ITEM_ATTRIBUTE)
            << i;
    }
    // Row 10 holds item 5, "Five", which shows that the item at last_index is printed too.
    EXPECT_EQ(machine.text().cell(10, 4).ch, 'F');

    Selector one;
    one.items[0] = {10, 2, ITEM1};
    common::INITIAL_PRINT(machine, one);
    EXPECT_EQ(one.current_index, 0);
    EXPECT_EQ(machine.text().cell(2, 10).attr, common::CURRENT_ATTRIBUTE);
}

TEST_F(Menu, PrintTextActsOnLineFeedAndCarriageReturn) {
    // The editor's slot numbers: one record, printed as a column of lines.
    constexpr auto numbers = common::text_record("1.\n\r2.\n\r3.");
    // Line feed goes down without changing the column, and carriage return goes back to column 0.
    // Without the latter, "2." would start in column 2.
    common::PRINT_TEXT(machine, 11, 0, 9, numbers);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(machine.text().cell(11 + i, 0).ch, '1' + i);
        EXPECT_EQ(machine.text().cell(11 + i, 1).ch, '.');
        EXPECT_EQ(machine.text().cell(11 + i, 1).attr, 9);
    }
    EXPECT_EQ(machine.text().cursor_row(), 13);
    EXPECT_EQ(machine.text().cursor_col(), 2);

    // A count larger than the record prints what the record holds and no more.
    const std::vector<uint8_t> overlong = {200, 0, 'a', 'b'};
    common::PRINT_TEXT(machine, 0, 0, 2, overlong);
    EXPECT_EQ(machine.text().cell(0, 1).ch, 'b');
    EXPECT_EQ(machine.text().cursor_col(), 2);
}

TEST_F(Menu, ErrorMessageClearsPrintsAndTakesExactlyOneKey) {
    // Old text away from the message shows whether the screen is cleared before printing.
    machine.print_string(5, 5, 0x4E, "stale");
    constexpr auto text = common::text_record("No landscape");
    type("<Down> z");
    common::ERROR_MESSAGE(machine, random, text);
    EXPECT_EQ(machine.text().cell(0, 0).ch, 'N');
    EXPECT_EQ(machine.text().cell(0, 11).attr, common::ERROR_ATTRIBUTE);
    EXPECT_EQ(machine.text().cell(5, 5).ch, ' ');
    EXPECT_EQ(machine.poll_key(), uint8_t('z'));  // the scan code went, "z" is left
    // Down takes two polls, its 0 and its scan code, at 11 each.
    EXPECT_EQ(random.RANDOM_SUM, 22);
}
