/*
 * Carries out the intro's screen, DAC, retrace, keyboard and mode accesses on the shared vga state
 * and the held key byte, and moves virtual time on for each. Writes change the state, and bump a
 * generation counter where pixels or colours are touched, before the clock advances, so a host
 * called at a frame boundary sees the finished change. The two polling reads may skip to the next
 * frame instead.
 */
#include "hardware/hardware.h"

#include <cstring>

#include "dos_state.h"
#include "host.h"
#include "keyboard.h"
#include "vga.h"
#include "vga_clock.h"

namespace hw {

namespace {

// The keyboard controller's data port (keyboard.h).
std::uint8_t key_port = 0;

// Any access charged here ends a run of key reads, so the next read_scan_code costs 1 us and not
// the rest of a frame.
void charge(std::uint64_t accesses) {
    clock.last_access_was_key_read = false;
    advance(accesses * access_cost_us);
}

}  // namespace

std::uint8_t screen_read(std::uint16_t offset) {
    charge(1);
    return vga.screen[offset];
}

void screen_write(std::uint16_t offset, std::uint8_t value) {
    vga.screen[offset] = value;
    ++vga.screen_generation;
    charge(1);
}

void screen_copy_in(std::uint16_t offset, const std::uint8_t* source, std::uint16_t count) {
    // Offset plus count does not wrap, so the range must end within the 65536-byte segment;
    // memmove permits a source inside screen memory.
    std::memmove(vga.screen.data() + offset, source, count);
    ++vga.screen_generation;
    charge(count);
}

void screen_fill(std::uint16_t offset, std::uint8_t value, std::uint16_t count) {
    std::memset(vga.screen.data() + offset, value, count);
    ++vga.screen_generation;
    charge(count);
}

std::uint8_t* screen_memory() { return vga.screen.data(); }

void out_dac_index(std::uint8_t index) {
    vga.dac_write_index = index;
    vga.dac_write_component = 0;
    current_host().observe_dac_index(index);
    charge(1);
}

void out_dac_data(std::uint8_t value) {
    // Colour 255 with component 2 lands on byte 767, the last of the table.
    vga.dac[3 * std::size_t{vga.dac_write_index} + vga.dac_write_component] = value & 63;
    if (++vga.dac_write_component == 3) {
        vga.dac_write_component = 0;
        ++vga.dac_write_index;  // wraps after colour 255, as the adapter's does
    }
    ++vga.dac_generation;
    current_host().observe_dac_data(value);
    charge(1);
}

std::uint8_t read_retrace_flag() {
    const bool set = in_retrace_window();
    current_host().observe_retrace_read(set);
    if (set) {
        charge(1);
        return 8;
    }
    // Nothing happens while the intro spins on a clear flag: go straight to the next retrace.
    clock.last_access_was_key_read = false;
    advance_to_next_frame();
    return 0;
}

std::uint8_t read_scan_code() {
    if (clock.last_access_was_key_read) {
        // A tight keyboard poll: the byte can only change at a frame boundary.
        advance_to_next_frame();
    } else {
        advance(access_cost_us);
    }
    clock.last_access_was_key_read = true;
    // Read only after the clock has moved, so a byte the host delivers at that frame boundary is
    // returned by this very call.
    const std::uint8_t code = key_port;
    current_host().observe_scan_read(code);
    return code;
}

void set_video_mode(std::uint8_t mode) {
    vga.mode = mode;
    vga.screen.fill(0);
    vga.dac = default_palette();
    vga.dac_write_index = 0;
    vga.dac_write_component = 0;
    ++vga.screen_generation;
    ++vga.dac_generation;
    current_host().video_mode_set(mode);
    charge(1);
}

void receive_key_byte(std::uint8_t byte) { key_port = byte; }

std::uint8_t held_key_byte() { return key_port; }

void reset_machine() {
    clock = clock_state{};
    vga = vga_state{};
    // A fresh vga_state holds an all-zero DAC, so the default colours are put in separately.
    vga.dac = default_palette();
    key_port = 0;
    reset_dos();
}

}  // namespace hw
