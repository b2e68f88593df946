// The fixed sizes that the whole program shares: the picture of mode 0x13 and the name and layout of
// tarvelox.dat (its glyph cells are in glyph_cells.h). The intro reads the data file at these offsets
// and the builder writes it so; the machine's screen memory and the hosts' frames have this size.
#pragma once

#include <cstdint>

namespace layout {

// Mode 0x13: 320 x 200 pixels, one byte each, in the first 64000 bytes of the segment at 0xA000.
inline constexpr int screen_width = 320;
inline constexpr int screen_height = 200;
inline constexpr std::uint16_t screen_bytes = 64000;

// A picture in the data file is one screen; a palette is the whole DAC, 256 colours of three
// 6-bit components.
inline constexpr std::uint16_t picture_bytes = screen_bytes;
inline constexpr std::uint16_t palette_bytes = 768;

// The data file's name, as the intro opens it and every host and tool serves or looks for it: an
// 8.3 name, as DOS takes it.
inline constexpr char data_file_name[13] = "tarvelox.dat";

// tarvelox.dat: the module, the title picture and palette, the background picture and palette, the
// font sheet, back to back.
inline constexpr std::uint32_t module_offset = 0;
// Room for the module: the bytes before the title picture.
inline constexpr std::uint32_t module_region_bytes = 36266;
inline constexpr std::uint32_t title_picture_offset = module_offset + module_region_bytes;
inline constexpr std::uint32_t title_palette_offset = title_picture_offset + picture_bytes;
inline constexpr std::uint32_t background_picture_offset = title_palette_offset + palette_bytes;
inline constexpr std::uint32_t background_palette_offset = background_picture_offset + picture_bytes;
inline constexpr std::uint32_t font_sheet_offset = background_palette_offset + palette_bytes;
inline constexpr std::uint32_t data_file_bytes = font_sheet_offset + picture_bytes;

static_assert(title_picture_offset == 36266 && background_picture_offset == 101034 &&
              font_sheet_offset == 165802 && data_file_bytes == 229802);

}  // namespace layout
