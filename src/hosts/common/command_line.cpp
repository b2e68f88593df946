/*
 * Checks a command line against a table of rules and builds the text a program prints about it.
 * The walk finds each option's rule by name, settles its value and hands the rule's index and that
 * value to the callback, which does the actual setting. An empty string means success throughout,
 * and the first non-empty one ends the walk. Nothing is kept between calls.
 */
#include "common/command_line.h"

#include <algorithm>
#include <vector>

namespace hosts::command_line {

std::string shown(std::string_view word) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (const char c : word) {
        // Where plain char is signed, bytes from 0x80 up would be negative and pass the test below
        // 0x20; unsigned, UTF-8 text goes through unchanged. An escape byte, 0x1b, splits into 1
        // and 11 and becomes \x1b.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 15];
        } else {
            text += c;
        }
    }
    return text;
}

std::string walk(std::span<const char* const> words, std::span<const rule_words> rules,
                 const std::function<std::string(std::size_t, std::string_view)>& take) {
    std::vector<bool> seen(rules.size());
    bool options_ended = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // -h is what most programs take for help, and what a user tries first.
        const std::string_view word = !options_ended && std::string_view(words[i]) == "-h" ? "--help" : words[i];
        if (options_ended || !word.starts_with("--")) return "unexpected argument '" + shown(word) + "'";
        if (word == "--") {
            options_ended = true;
            continue;
        }
        // Only the first '=' splits: --a=b=c has the value b=c. Without one, the name is the whole
        // word.
        const auto equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const auto found = std::find_if(rules.begin(), rules.end(), [&](const rule_words& r) { return r.name == name; });
        if (found == rules.end()) return "unknown option '" + shown(name) + "'";
        const auto index = static_cast<std::size_t>(found - rules.begin());
        if (seen[index] && !found->repeatable) return std::string(name) + " is given twice";
        seen[index] = true;
        std::string_view value;
        if (found->value.empty()) {
            if (equals != std::string_view::npos) return std::string(name) + " takes no value";
        } else if (equals != std::string_view::npos) {
            // This form also accepts an empty value, or one that starts with "--".
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size() && !std::string_view(words[i + 1]).starts_with("--")) {
            // Stepping i keeps the value from being read as the next option, so -h here stays a
            // plain value.
            value = words[++i];
        } else {
            return std::string(name) + " needs a value: " + std::string(found->value);
        }
        // Options before a refused one have already been set by now.
        if (std::string refusal = take(index, value); !refusal.empty()) return refusal;
    }
    return {};
}

std::string refusal_lines(std::string_view program, std::string_view refusal) {
    const std::string name(program);
    return name + ": " + std::string(refusal) + "\nTry '" + name + " --help' for more information.\n";
}

// Entry i of helps belongs to rule i, so helps must be at least as long as rules.
std::string option_lines(std::span<const rule_words> rules, std::span<const std::string_view> helps) {
    const auto left_of = [](const rule_words& r) {
        return std::string(r.name) + (r.value.empty() ? "" : " " + std::string(r.value));
    };
    std::size_t widest = 0;
    for (const rule_words& r : rules) widest = std::max(widest, left_of(r).size());
    std::string text;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        std::string left = left_of(rules[i]);
        left.resize(widest, ' ');
        // With a widest left part of 20 bytes, help starts after 24.
        const std::string indent(2 + widest + 2, ' ');
        std::string_view help = helps[i];
        text += "  " + left + "  ";
        for (auto end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
            text += std::string(help.substr(0, end)) + "\n" + indent;
            help.remove_prefix(end + 1);
        }
        text += std::string(help) + "\n";
    }
    return text;
}

}  // namespace hosts::command_line
