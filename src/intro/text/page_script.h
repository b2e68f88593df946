// The page script: the pages' text mixed with control codes, interpreted one page per call.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace text {

namespace code {
inline constexpr std::uint8_t new_line = 1;
inline constexpr std::uint8_t home = 3;
inline constexpr std::uint8_t restart = 4;
inline constexpr std::uint8_t end_of_page = 5;
inline constexpr std::uint8_t no_operation = 7;
inline constexpr std::uint8_t proportional = 8;
inline constexpr std::uint8_t fixed = 9;
inline constexpr std::uint8_t key_wait = 10;
}  // namespace code

// The built-in pages.
extern const std::span<const std::uint8_t> built_in_page_script;

// Scan codes of the keys 1, 6, 0, TAB and W, then the end mark.
extern const std::array<std::uint8_t, 6> key_sequence;

struct page_script_state {
    // Tests may point the interpreter at a script of their own.
    std::span<const std::uint8_t> script = built_in_page_script;
    std::uint16_t position = 0;
    std::uint16_t key_index = 0;
};

extern page_script_state page_script;

void write_page();
void wait_key_in_sequence();

}  // namespace text
