// The programs' command lines (the real program, the capture tool, the data file builder) read by
// one walk over a table of options, with one way to read a number and one to read WIDTHxHEIGHT.
//
// The walk: every word is an option, --name=value or --name value (a value never starts with "--",
// so a forgotten value does not swallow the next option); -h stands for --help; "--" ends the
// options, and any word left over is refused. An option given twice is refused unless its rule
// says it may be repeated. Every refusal is one line, naming the option, with control bytes shown.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hosts::command_line {

// One option of a program: `Chosen` is the program's own options.
template <class Chosen>
struct rule {
    std::string_view name;   // "--window"
    std::string_view value;  // how its value is written ("WIDTHxHEIGHT"); empty for a switch
    std::string_view help;   // its line in a usage text made by option_lines
    // Sets the option from its value (empty for a switch): nothing, or the one-line refusal.
    std::string (*take)(Chosen&, std::string_view value);
    bool repeatable = false;
};

// Takes for the plainest rules: a switch that sets a flag, a value kept as it is written.
template <auto flag>
std::string set_flag(auto& chosen, std::string_view) {
    chosen.*flag = true;
    return {};
}
template <auto field>
std::string set_text(auto& chosen, std::string_view value) {
    chosen.*field = std::string(value);
    return {};
}

// What the walk needs of a rule.
struct rule_words {
    std::string_view name;
    std::string_view value;
    bool repeatable = false;
};

// Walks the words after the program's name; `take` sets rule number i from its value. Empty when
// the line is good, else the first refusal.
std::string walk(std::span<const char* const> words, std::span<const rule_words> rules,
                 const std::function<std::string(std::size_t, std::string_view)>& take);

template <class Chosen, std::size_t N>
std::string read(std::span<const char* const> words, const std::array<rule<Chosen>, N>& rules, Chosen& chosen) {
    std::array<rule_words, N> named{};
    for (std::size_t i = 0; i < N; ++i) named[i] = {rules[i].name, rules[i].value, rules[i].repeatable};
    return walk(words, named, [&](std::size_t i, std::string_view value) { return rules[i].take(chosen, value); });
}

// What a program prints on stderr for a line it cannot follow: "PROGRAM: refusal", then where the
// usage is. The usage itself is left out, so the line naming the fault stays on a small screen.
std::string refusal_lines(std::string_view program, std::string_view refusal);

// The options' lines of a usage text: "  --name VALUE  help", the help in one column; a help's
// further lines (after a line break in it) start in that column too.
std::string option_lines(std::span<const rule_words> rules, std::span<const std::string_view> helps);

template <class Chosen, std::size_t N>
std::string option_lines(const std::array<rule<Chosen>, N>& rules) {
    std::array<rule_words, N> named{};
    std::array<std::string_view, N> helps{};
    for (std::size_t i = 0; i < N; ++i) {
        named[i] = {rules[i].name, rules[i].value, rules[i].repeatable};
        helps[i] = rules[i].help;
    }
    return option_lines(named, helps);
}

// A word as a refusal shows it: control bytes (a line break, an escape sequence) as \xNN, so the
// refusal stays one line and sends the terminal nothing but text.
std::string shown(std::string_view word);

// A number that is the whole text and nothing else: for a whole number type only digits (no sign,
// no space) within the type's range; for a floating type a finite decimal number.
template <class T>
    requires std::integral<T> || std::floating_point<T>
std::optional<T> number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if constexpr (std::integral<T>) {
        if (text[0] < '0' || text[0] > '9') return std::nullopt;
    }
    T n{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if constexpr (std::floating_point<T>) {
        if (!std::isfinite(n)) return std::nullopt;
    }
    return n;
}

template <std::integral T>
struct size {
    T width{}, height{};
};

// WIDTHxHEIGHT, two whole numbers of type T.
template <std::integral T>
std::optional<size<T>> size_named(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = number<T>(text.substr(0, x));
    const auto height = number<T>(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return size<T>{*width, *height};
}

}  // namespace hosts::command_line
