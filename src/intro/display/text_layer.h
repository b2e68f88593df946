// Text shown by colour shift alone: covered pixels move from the base block (16..31) into the
// highlight block (32..47), which is faded between the base block's colours and its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace display {

inline constexpr std::uint8_t colour_shift = 16;
inline constexpr std::size_t base_block_offset = 48;       // colours 16..31
inline constexpr std::size_t highlight_block_offset = 96;  // colours 32..47
inline constexpr std::size_t block_bytes = 48;

void overlay_text_layer();
void text_fade_in();
void text_fade_out();

}  // namespace display
