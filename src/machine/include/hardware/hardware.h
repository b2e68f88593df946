// What the intro sees of the machine: screen memory, the DAC, the retrace flag, the keyboard byte,
// the video mode, the DOS services it uses and the music kit. Nothing above this layer knows which
// host provides them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hw {

// What one segment reference reaches: every 16-bit offset lands inside it.
inline constexpr std::size_t segment_bytes = 65536;

// Screen memory at segment 0xA000, its picture the first 64000 bytes. Each byte moved costs
// virtual time.
std::uint8_t screen_read(std::uint16_t offset);
void screen_write(std::uint16_t offset, std::uint8_t value);
void screen_copy_in(std::uint16_t offset, const std::uint8_t* source, std::uint16_t count);
void screen_fill(std::uint16_t offset, std::uint8_t value, std::uint16_t count);
// The base of screen memory, as a buffer reference designates it before any buffer is allocated
// and as a file read names it as its destination.
std::uint8_t* screen_memory();

// DAC ports: 0x3C8 takes the start index, 0x3C9 three bytes per colour.
void out_dac_index(std::uint8_t index);
void out_dac_data(std::uint8_t value);

// Port 0x3DA masked with 8: non-zero during vertical retrace.
std::uint8_t read_retrace_flag();
// Port 0x60: the last scan-code byte the keyboard controller received.
std::uint8_t read_scan_code();

// The two video modes the intro sets.
inline constexpr std::uint8_t graphics_mode = 0x13;  // 320 x 200, 256 colours
inline constexpr std::uint8_t text_mode = 3;         // 80 x 25 text
// BIOS video service, set mode: graphics_mode or text_mode.
void set_video_mode(std::uint8_t mode);

}  // namespace hw
