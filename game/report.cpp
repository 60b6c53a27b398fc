// The report card: silos and guns destroyed, the radiation figure and its remark.
#include "common/menu.h"
#include "common/text.h"
#include "game/game.h"
#include "platform/pc/text_screen.h"

namespace game {

namespace {

constexpr std::array<Item, 11> REMARK_OFFSETS{
    Item::REMARK0,  Item::REMARK10, Item::REMARK20, Item::REMARK30, Item::REMARK40,  Item::REMARK50,
    Item::REMARK60, Item::REMARK70, Item::REMARK80, Item::REMARK90, Item::REMARK100,
};

constexpr uint8_t TITLE_ATTRIBUTE = 0x0D;
constexpr uint8_t LABEL_ATTRIBUTE = 9;
constexpr uint8_t NUMBER_ATTRIBUTE = 7;

}  // namespace

int Game::PHRASE_NUMBER(uint16_t value, int row, int column) {
    machine.set_cursor(row, column);
    std::array<uint8_t, 5> digits{};
    int count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + value % 10);
        value = static_cast<uint16_t>(value / 10);
    } while (value != 0);
    for (int i = count - 1; i >= 0; --i) machine.dos_putchar(digits[i]);
    return count;
}

// The share of silos still standing, in per cent.
// Mended: a landscape without silos has none standing: it shows 0 instead of dividing by 0.
uint16_t Game::radiation(uint16_t missiles, uint16_t total_missiles) {
    if (total_missiles == 0) return 0;
    return static_cast<uint16_t>(static_cast<uint32_t>(missiles) * 100u / total_missiles);
}

// Rounds the figure to the nearest ten, halves up.
// Kept: only exactly 0 earns the first remark; 1 to 4 take the second.
int Game::remark_index(uint16_t radiation) {
    if (radiation == 0) return 0;
    if (radiation < 5) return 1;
    const int r = (radiation + 5) / 10;
    // Hardened: a figure past 100 takes the last remark, never one beyond the table.
    return r < static_cast<int>(REMARK_OFFSETS.size())
               ? r
               : static_cast<int>(REMARK_OFFSETS.size()) - 1;
}

CardChoice Game::REPORT_CARD() {
    common::SPEAKER_OFF(machine);
    tune.SOUND_DATA = 0;
    machine.set_mode(platform::VideoMode::Text80);
    common::PRINT_TEXT(machine, 1, 36, TITLE_ATTRIBUTE, data.text(Item::RESULTS));

    const auto count_line = [&](int row, int column, uint16_t destroyed, uint16_t total,
                                Item label) {
        const int na = PHRASE_NUMBER(destroyed, row, column);
        common::PRINT_TEXT(machine, row, column + 1 + na, LABEL_ATTRIBUTE, data.text(Item::OUT_OF));
        const int nb = PHRASE_NUMBER(total, row, column + 8 + na);
        common::PRINT_TEXT(machine, row, column + 9 + na + nb, LABEL_ATTRIBUTE, data.text(label));
    };
    count_line(3, 24, static_cast<uint16_t>(flow.TOTAL_MISSILES - flow.MISSILES),
               flow.TOTAL_MISSILES, Item::MISSILES_DESTROYED);
    count_line(5, 26, static_cast<uint16_t>(flow.TOTAL_GUNS - flow.GUNS), flow.TOTAL_GUNS,
               Item::GUNS_DESTROYED);

    common::PRINT_TEXT(machine, 8, 32, TITLE_ATTRIBUTE, data.text(Item::RADIATION));
    const uint16_t p = radiation(flow.MISSILES, flow.TOTAL_MISSILES);
    const int digits = PHRASE_NUMBER(p, 10, 38);
    common::PRINT_TEXT(machine, 10, 38 + digits, NUMBER_ATTRIBUTE, data.text(Item::PERCENT));
    common::PRINT_TEXT(machine, 13, 36, TITLE_ATTRIBUTE, data.text(Item::ANALYSIS));

    // PRINT_ANALYSIS
    const auto lines = data.remark_lines(REMARK_OFFSETS[remark_index(p)]);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int length = common::text_count(lines[i]);
        // Hardened: a damaged line longer than the screen starts at column 0.
        const int column =
            length < platform::MAX_TEXT_COLUMNS ? (platform::MAX_TEXT_COLUMNS - length) / 2 : 0;
        common::PRINT_TEXT(machine, 15 + static_cast<int>(i), column, LABEL_ATTRIBUTE, lines[i]);
    }
    common::PRINT_TEXT(machine, 24, 22, TITLE_ATTRIBUTE, data.text(Item::CHOICE_TEXT));

    for (;;) {
        const uint8_t key = common::OBTAIN_KEY(machine, &random);
        if (key == common::KEY_Q) return CardChoice::Exit;
        random.FIX_RANDOM();
        if (key == common::KEY_ENTER) return CardChoice::NewGame;
    }
}

}  // namespace game
