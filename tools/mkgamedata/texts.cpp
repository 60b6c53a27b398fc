// Texts: text records padded with spaces to fill their items, the two '$'-ended strings,
// and the remark blocks of the report card.
#include <algorithm>
#include <sstream>

#include "common/bytes.h"
#include "tools/mkgamedata/mkgamedata.h"

namespace mkgamedata {

namespace {

// Both limits are enforced in build_texts. The error message there spells out the 80 by hand, so
// change the two together.
constexpr int REMARK_MAX_LINES = 9;
constexpr int REMARK_MAX_WIDTH = 80;

// This is a range test on the enum's order, so an item declared between REMARK0 and REMARK100 is
// treated as a remark too.
bool is_remark(Item item) {
    return item >= Item::REMARK0 && item <= Item::REMARK100;
}
bool is_dollar_string(Item item) {
    return item == Item::LAST_TEXT || item == Item::MODULE_TEXT;
}

// One quoted string with \" \\ and \xHH escapes, optionally followed by "* N" to repeat it.
std::string parse_value(const std::string& text, const std::string& where) {
    size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos || text[at] != '"') throw BuildError(where + ": expected \"");
    std::string value;
    // The loop ends only at the closing quote, with at resting on it, or by throwing. Escaped
    // quotes are consumed below and never reach that test.
    for (++at;; ++at) {
        if (at >= text.size()) throw BuildError(where + ": unclosed string");
        const char c = text[at];
        if (c == '"') break;
        if (c != '\\') {
            value += c;
            continue;
        }
        if (++at >= text.size()) throw BuildError(where + ": bad escape");
        // Two characters must follow the x. For \x41 the value gains one byte, 0x41, and at moves
        // on to the 1, so that the loop's own step lands just past the escape.
        if (text[at] == 'x' && at + 2 < text.size()) {
            value += static_cast<char>(std::stoi(text.substr(at + 1, 2), nullptr, 16));
            at += 2;
        } else if (text[at] == '"' || text[at] == '\\') {
            value += text[at];
        } else {
            throw BuildError(where + ": bad escape");
        }
    }
    // What follows the closing quote is either blank or a repeat count: "-=" * 3 gives -=-=-=, and
    // a count of 0 gives an empty text.
    const std::string rest = text.substr(at + 1);
    const size_t star = rest.find('*');
    if (star != std::string::npos) {
        const int count = std::stoi(rest.substr(star + 1));
        std::string repeated;
        for (int i = 0; i < count; ++i) repeated += value;
        return repeated;
    }
    if (rest.find_first_not_of(' ') != std::string::npos) throw BuildError(where + ": junk");
    return value;
}

// Two bytes of the item go to the header and the rest to characters. The header is made from the
// padded length, not the text's own: in an item of 42 bytes a text of 5 characters gets a header
// for 40 and 35 spaces behind it. The item must be larger than its header.
Bytes text_record(const std::string& text, size_t item_size, const std::string& name) {
    const size_t count = item_size - 2;
    if (text.size() > count) {
        throw BuildError(name + " is " + std::to_string(text.size()) + " characters, room for " +
                         std::to_string(count));
    }
    // The header, the text, then spaces to the item's size.
    const auto header = common::text_header(count);
    Bytes out(item_size, ' ');
    std::copy(header.begin(), header.end(), out.begin());
    std::copy(text.begin(), text.end(), out.begin() + header.size());
    return out;
}

}  // namespace

// The whole file is read before anything is stored, because a remark block needs the number of its
// lines first and those lines may be scattered through the file. Lines of one remark keep their
// order in the file.
void build_texts(Block& block, const std::filesystem::path& file) {
    std::istringstream in(read_file(file));
    std::map<Item, std::string> texts;
    std::map<Item, std::vector<std::string>> remarks;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF file in place, and parse_value would reject
        // it as junk after the closing quote.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(' ') == std::string::npos || line[0] == '#') continue;
        const std::string where = file.filename().string() + ":" + std::to_string(number);
        // The first equals sign splits the line, so a text may hold others.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) throw BuildError(where + ": expected NAME = \"text\"");
        std::string name = line.substr(0, equals);
        name.erase(name.find_last_not_of(' ') + 1);
        const Item item = item_by_name(name);
        const std::string value = parse_value(line.substr(equals + 1), where);
        // A repeated name means another line for a remark, but an error for every other item.
        if (is_remark(item)) {
            remarks[item].push_back(value);
        } else if (!texts.emplace(item, value).second) {
            throw BuildError(where + ": " + name + " given twice");
        }
    }

    for (const auto& [item, text] : texts) {
        const std::string name(game::item_name(item));
        const size_t size = game::item_info(item).size;
        if (is_dollar_string(item)) {
            // The '$' marks the end, so one inside the text would cut it short.
            if (text.find('$') != std::string::npos) throw BuildError(name + " holds a '$'");
            if (text.size() + 1 > size) throw BuildError(name + " is too long for its '$'");
            Bytes out(text.begin(), text.end());
            out.push_back('$');
            // The padding goes behind the '$', where it fills the item without becoming part of
            // the string.
            out.resize(size, ' ');
            block.put_exact(item, out);
        } else {
            block.put_exact(item, text_record(text, size, name));
        }
    }

    for (const auto& [item, lines] : remarks) {
        const std::string name(game::item_name(item));
        if (lines.size() > REMARK_MAX_LINES) throw BuildError(name + " has too many lines");
        Bytes out;
        // A block is the number of lines, then for each line its length and its characters, with
        // no padding between them.
        append_word(out, static_cast<int>(lines.size()));
        for (const std::string& text : lines) {
            if (text.empty() || text.size() > REMARK_MAX_WIDTH) {
                throw BuildError(name + ": a line must be 1 to 80 characters");
            }
            append_word(out, static_cast<int>(text.size()));
            out.insert(out.end(), text.begin(), text.end());
        }
        block.put_exact(item, out);
    }

    // The directory overwrites this buffer before it is shown; it starts as six empty
    // slots so that the file holds nothing stray.
    if (!texts.count(Item::EMPTY_TEXT)) throw BuildError("EMPTY_TEXT is missing");
    // The test above matters here, since operator[] would quietly add an empty text for a missing
    // entry.
    const Bytes empty =
        text_record(texts[Item::EMPTY_TEXT], game::item_info(Item::EMPTY_TEXT).size, "EMPTY_TEXT");
    Bytes slots;
    for (int slot = 0; slot < 6; ++slot) slots.insert(slots.end(), empty.begin(), empty.end());
    block.put_exact(Item::LANDSCP_TEXT, slots);
}

}  // namespace mkgamedata
