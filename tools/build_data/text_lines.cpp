// Line-oriented reading of the asset sources.
#include "build_data/text_lines.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "build_data/build_error.h"

namespace build_data {

// Holds the reading steps the asset parsers share: load a file, cut it into numbered lines, split
// a line into words and turn words into checked numbers. Blank and comment-only lines stay in the
// result as empty text. The comment is cut before quotes are looked at, so a ';' inside quoted
// text ends the line there, and split_quoted then reports the open quote.
source_text split_source(const std::string& name, const std::string& content) {
    source_text out{name, {}};
    std::istringstream in(content);
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto c = line.find(';'); c != std::string::npos) line.erase(c);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        out.lines.push_back({number, line});
    }
    return out;
}

std::string read_file(const std::string& path) {
    // Binary mode keeps the bytes as stored; split_source drops the carriage return of CRLF lines.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw build_error(path + ": cannot open");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

std::vector<std::string> split_quoted(const std::string& text, const std::string& source, std::size_t line) {
    std::vector<std::string> words;
    std::string word;
    // any records that a word has begun, even an empty one: a bare pair of quotes yields an empty
    // word, while a run of blanks yields none.
    bool quoted = false, any = false;
    for (char ch : text) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (ch == ' ' || ch == '\t')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += ch;
            any = true;
        }
    }
    if (quoted) fail_at(source, line, "unterminated quoted text");
    if (any) words.push_back(word);
    return words;
}

long parse_integer(const std::string& word, const std::string& source, std::size_t line, long low, long high) {
    long v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // Overflow sets ec, and a tail as in '12x' leaves p short of the end; both are refused.
    if (ec != std::errc() || p != word.data() + word.size())
        fail_at(source, line, "'" + word + "' is not a whole number");
    if (v < low || v > high)
        fail_at(source, line, "'" + word + "' is outside " + std::to_string(low) + ".." + std::to_string(high));
    return v;
}

double parse_number(const std::string& word, const std::string& source, std::size_t line) {
    try {
        std::size_t used = 0;
        double v = std::stod(word, &used);
        // '1.5x' converts but uses only 3 of its 4 characters, so it falls through to the same
        // failure as a word stod throws on.
        if (used == word.size()) return v;
    } catch (const std::exception&) {
    }
    fail_at(source, line, "'" + word + "' is not a number");
}

}  // namespace build_data
