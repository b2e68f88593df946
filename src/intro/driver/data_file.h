// The data file: one name, fixed offsets, and the reads that fill the screen and the picture buffers.
#pragma once

#include <cstdint>

#include "display/screen.h"

namespace driver {

extern const char data_file_name[13];

inline constexpr std::uint32_t module_offset = 0;
inline constexpr std::uint32_t module_region_bytes = 36266;
inline constexpr std::uint32_t title_picture_offset = 36266;
inline constexpr std::uint32_t title_palette_offset = 100266;
inline constexpr std::uint32_t background_picture_offset = 101034;
inline constexpr std::uint32_t background_palette_offset = 165034;
inline constexpr std::uint32_t font_sheet_offset = 165802;
inline constexpr std::uint32_t data_file_bytes = 229802;
inline constexpr std::uint16_t picture_bytes = 64000;
inline constexpr std::uint16_t palette_bytes = 768;
inline constexpr std::uint16_t buffer_paragraphs = 4000;

struct data_file_state {
    std::uint16_t handle = 0;
};

extern data_file_state data_file;

void load_title_picture();
void load_pictures();
// DOS allocation: returns the failure flag, and the block on success.
bool allocate_buffer(std::uint16_t paragraphs, std::uint8_t** block);

}  // namespace driver
