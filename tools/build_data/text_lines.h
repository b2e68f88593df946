// Line-oriented reading of the asset sources: comments stripped, line numbers kept for messages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace build_data {

struct source_line {
    std::size_t number;
    std::string text;  // without the comment and trailing blanks; may be empty
};

struct source_text {
    std::string name;
    std::vector<source_line> lines;
};

// ';' starts a comment everywhere: '#' is a sharp in the score and ink in the glyph art.
source_text split_source(const std::string& name, const std::string& content);
std::string read_file(const std::string& path);
std::vector<std::string> split_words(const std::string& text);
// Words, but blanks inside double quotes do not split (the quotes themselves are dropped).
std::vector<std::string> split_quoted(const std::string& text, const std::string& source, std::size_t line);
long parse_integer(const std::string& word, const std::string& source, std::size_t line, long low, long high);
double parse_number(const std::string& word, const std::string& source, std::size_t line);

}  // namespace build_data
