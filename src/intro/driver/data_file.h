// The data file: the reads that fill the screen and the picture buffers at the offsets of its
// layout (layout.h, which gives its name too).
#pragma once

#include <cstdint>

#include "display/screen.h"

namespace driver {

inline constexpr std::uint16_t buffer_paragraphs = 4000;

struct data_file_state {
    std::uint16_t handle = 0;
};

extern data_file_state data_file;

// Ends the run with "Data file corrupted ! " unless the file opens and holds the whole layout.
void check_data_file();
void load_title_picture();
void load_pictures();
// DOS allocation: returns the failure flag, and the block on success.
bool allocate_buffer(std::uint16_t paragraphs, std::uint8_t** block);

}  // namespace driver
