// Reads the tracker-style score text into patterns, instruments and the order list.
#include "build_data/score.h"

#include <algorithm>
#include <cctype>

#include "build_data/build_error.h"

namespace build_data {

namespace {

// Parses the score text in one pass from top to bottom, so things must be defined before they are
// used: instruments before the first pattern, patterns before an order line that names them.
// parse_score tells a row from a keyword line by its leading digit and remembers the open pattern
// and its last row number. parse_cell turns one channel's text into numbers, with note_period
// looking up the pitch, while parse_instrument stores parameters without judging their names or
// ranges. Bad input goes to fail_at with its line, and the code after such a call relies on it not
// returning.
constexpr std::array<std::uint16_t, 36> periods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
// The position of a name here is its column in the rows of twelve in periods, so the two tables
// must keep the same order.
constexpr std::array<const char*, 12> names = {"C-", "C#", "D-", "D#", "E-", "F-",
                                               "F#", "G-", "G#", "A-", "A#", "B-"};

// Returns -1 for anything but a hex digit, so callers test the sign before using the value. Lower
// case counts too, so 'f00' is refused in a cell just as 'F00' is.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Fields written as ---, .. or ... keep the cell's zeros. 'C-2 01 A02' gives period 428,
// instrument 1, effect 10 and param 2.
cell parse_cell(const std::string& text, const score& s, const std::string& src, std::size_t line,
                std::size_t channel) {
    auto words = split_words(text);
    const std::string where = "channel " + std::to_string(channel + 1) + ": ";
    if (words.size() != 3)
        fail_at(src, line, where + "a cell is 'note instrument effect' (e.g. 'C-2 01 A02'), got '" + text + "'");
    cell c;
    if (words[0] != "---") {
        c.period = note_period(words[0]);
        if (c.period == 0) fail_at(src, line, where + "note '" + words[0] + "' is not C-1..B-3 or ---");
    }
    if (words[1] != "..") {
        if (words[1].size() != 2 || !std::isdigit(static_cast<unsigned char>(words[1][0])) ||
            !std::isdigit(static_cast<unsigned char>(words[1][1])))
            fail_at(src, line, where + "instrument '" + words[1] + "' is not two digits or ..");
        int n = (words[1][0] - '0') * 10 + (words[1][1] - '0');
        if (n < 1 || n > static_cast<int>(instrument_slots))
            fail_at(src, line, where + "instrument " + words[1] + " is outside 01..31");
        // This searches only the instruments read so far. parse_score refuses an instrument line
        // after the first pattern, so the list is complete by the time a cell is parsed.
        bool defined = std::any_of(s.instruments.begin(), s.instruments.end(),
                                   [n](const instrument_recipe& r) { return r.slot == n; });
        if (!defined) fail_at(src, line, where + "instrument " + words[1] + " is not defined");
        c.instrument = static_cast<std::uint8_t>(n);
    }
    if (words[2] != "...") {
        const std::string& e = words[2];
        if (e.size() != 3 || hex_digit(e[0]) < 0 || hex_digit(e[1]) < 0 || hex_digit(e[2]) < 0)
            fail_at(src, line, where + "effect '" + e + "' is not three hex digits or ...");
        c.effect = static_cast<std::uint8_t>(hex_digit(e[0]));
        c.param = static_cast<std::uint8_t>(hex_digit(e[1]) * 16 + hex_digit(e[2]));
        if (c.effect == 0xF && c.param == 0)
            fail_at(src, line, where + "F00 would stop the song; the tune must loop back to its start");
    }
    return c;
}

void parse_instrument(const std::vector<std::string>& words, score& s, const std::string& src, std::size_t line) {
    if (words.size() < 4) fail_at(src, line, "instrument needs: instrument SLOT \"name\" KIND key=value...");
    instrument_recipe r;
    r.slot = static_cast<int>(parse_integer(words[1], src, line, 1, static_cast<long>(instrument_slots)));
    if (words[2].size() > 22) fail_at(src, line, "instrument name '" + words[2] + "' is longer than 22 bytes");
    r.name = words[2];
    r.kind = words[3];
    r.line = line;
    // A repeated key keeps its last value. An empty value such as 'decay=' is refused by
    // parse_number.
    for (std::size_t i = 4; i < words.size(); ++i) {
        auto eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0)
            fail_at(src, line, "instrument parameter '" + words[i] + "' is not key=value");
        r.params[words[i].substr(0, eq)] = parse_number(words[i].substr(eq + 1), src, line);
    }
    // Slots are compared as numbers, so '1' and '01' clash.
    for (const auto& other : s.instruments)
        if (other.slot == r.slot) fail_at(src, line, "instrument " + words[1] + " is defined twice");
    s.instruments.push_back(r);
}

}  // namespace

// The length is tested first because note[2] is read next. For 'D#2' the octave digit gives row 1
// and the name column 3, so the result is periods[15] = 360.
std::uint16_t note_period(const std::string& note) {
    if (note.size() != 3 || note[2] < '1' || note[2] > '3') return 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (note.compare(0, 2, names[i]) == 0) return periods[static_cast<std::size_t>(note[2] - '1') * 12 + i];
    return 0;
}

score parse_score(const source_text& src) {
    score s;
    // Points into s.patterns, whose elements may move when it grows, so it is set again after each
    // push_back. Null means no pattern is open and a row is an error.
    pattern* current = nullptr;
    long last_row = -1;
    bool have_order = false;
    for (const auto& [line, text] : src.lines) {
        auto first = text.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        if (std::isdigit(static_cast<unsigned char>(text[first]))) {
            if (!current) fail_at(src.name, line, "row outside a pattern");
            auto bar = text.find('|');
            if (bar == std::string::npos) fail_at(src.name, line, "row has no '|' before its first channel");
            auto row_words = split_words(text.substr(0, bar));
            if (row_words.size() != 1) fail_at(src.name, line, "row number must stand alone before '|'");
            long row = parse_integer(row_words[0], src.name, line, 0, static_cast<long>(rows_per_pattern) - 1);
            // Row numbers must rise but may skip; rows not given keep their empty cells.
            if (row <= last_row)
                fail_at(src.name, line, "row " + std::to_string(row) + " comes after row " + std::to_string(last_row));
            last_row = row;
            std::vector<std::string> cells;
            std::size_t pos = bar + 1;
            // Takes the text after each bar up to the next bar or the end of the line. A closing
            // '|' after the fourth channel adds a fifth, empty cell and fails the count below.
            while (true) {
                auto next = text.find('|', pos);
                cells.push_back(text.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
                if (next == std::string::npos) break;
                pos = next + 1;
            }
            if (cells.size() != channel_count)
                fail_at(src.name, line, "row has " + std::to_string(cells.size()) +
                                            " channels; a ProTracker M.K. module has 4");
            for (std::size_t ch = 0; ch < channel_count; ++ch)
                current->rows[static_cast<std::size_t>(row)][ch] = parse_cell(cells[ch], s, src.name, line, ch);
            continue;
        }
        auto words = split_quoted(text, src.name, line);
        // The line holds at least one non-blank character, so words has a first entry.
        const std::string& key = words[0];
        if (key == "title") {
            if (words.size() != 2 || words[1].size() > 20)
                fail_at(src.name, line, "title needs one quoted name of at most 20 bytes");
            s.title = words[1];
        } else if (key == "instrument") {
            if (!s.patterns.empty()) fail_at(src.name, line, "instruments come before the first pattern");
            parse_instrument(words, s, src.name, line);
        } else if (key == "pattern") {
            if (words.size() != 2) fail_at(src.name, line, "pattern needs one name");
            for (const auto& p : s.patterns)
                if (p.name == words[1]) fail_at(src.name, line, "pattern '" + words[1] + "' is defined twice");
            if (s.patterns.size() == max_patterns)
                fail_at(src.name, line, "more than 64 patterns");
            s.patterns.push_back(pattern{});
            current = &s.patterns.back();
            current->name = words[1];
            current->line = line;
            // Going back to -1 lets the new pattern begin at row 0.
            last_row = -1;
        } else if (key == "order") {
            // Closes the open pattern, so a later row needs a new pattern line first. Several
            // order lines add up to one list.
            current = nullptr;
            for (std::size_t i = 1; i < words.size(); ++i) {
                auto it = std::find_if(s.patterns.begin(), s.patterns.end(),
                                       [&](const pattern& p) { return p.name == words[i]; });
                if (it == s.patterns.end()) fail_at(src.name, line, "order names unknown pattern '" + words[i] + "'");
                if (s.order.size() == max_orders) fail_at(src.name, line, "order list is longer than 128");
                // At most 64 patterns exist, so the index is 63 or less and fits the byte.
                s.order.push_back(static_cast<std::uint8_t>(it - s.patterns.begin()));
            }
            have_order = true;
        } else {
            fail_at(src.name, line, "unknown keyword '" + key + "'");
        }
    }
    // What is missing belongs to no single line, so it is reported at the last line, or at 1 for
    // an empty source.
    const std::size_t end_line = src.lines.empty() ? 1 : src.lines.back().number;
    if (s.patterns.empty()) fail_at(src.name, end_line, "score has no pattern");
    if (!have_order || s.order.empty()) fail_at(src.name, end_line, "score has no order list");
    return s;
}

}  // namespace build_data
