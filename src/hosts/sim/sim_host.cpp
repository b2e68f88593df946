/*
 * Plays the machine for an intro run: serves files and memory, feeds in keys by frame number and
 * logs what the program does. hw::clock.frame is the time stamped on the music, mode and DAC logs.
 * At each frame boundary the due key bytes go in before on_frame is called, so the callback sees
 * their effect. The frame limit and the process's end both leave the run by an exception.
 */
#include "sim/sim_host.h"

#include <fstream>
#include <iterator>

#include "keyboard.h"
#include "common/player/module_player.h"
#include "vga.h"
#include "vga_clock.h"
#include "layout.h"

namespace hosts::sim {

void sim_music::record(const char* name) { owner_.music_calls.push_back({owner_.frame(), name}); }

void sim_music::setup() { record("setup"); }
void sim_music::init() { record("init"); }

bool sim_music::load(std::span<const std::uint8_t> bytes) {
    record("load");
    // The same player as the real program's decides what is a module, so a damaged one fails here too.
    if (fail_load || !(accepts ? accepts(bytes) : module_player{}.load(bytes))) return false;
    module.assign(bytes.begin(), bytes.end());
    return true;
}

void sim_music::start() {
    record("start");
    playing = true;
}

void sim_music::stop() {
    record("stop");
    playing = false;
}

void sim_music::release() {
    record("release");
    module.clear();
}

sim_files::sim_files(sim_host& owner) : memory_files(owner.disk), owner_(owner) {}

int sim_files::open(const char* name) {
    // Counted before the check, so failing_opens holds numbers from 1: with 2 in it the second
    // open fails, though its name is still logged.
    ++owner_.opens;
    owner_.opened_names.emplace_back(name);
    if (owner_.failing_opens.count(owner_.opens) != 0) return -1;
    return memory_files::open(name);
}

sim_host::sim_host() = default;

bool sim_host::add_file_from_disk(const std::string& name, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    disk[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void sim_host::key_byte_at(std::uint64_t at, std::uint8_t byte) { key_timeline_.emplace(at, byte); }

// press(100, code, 5) queues the make code for frame 100 and the same code with the break bit for
// frame 105.
void sim_host::press(std::uint64_t at, std::uint8_t make_code, std::uint64_t hold_frames) {
    key_byte_at(at, make_code);
    key_byte_at(at + hold_frames, static_cast<std::uint8_t>(make_code | hw::break_bit));
}

std::uint64_t sim_host::frame() const { return hw::clock.frame; }

std::vector<std::uint32_t> sim_host::frame_rgb() const {
    std::vector<std::uint32_t> rgb(layout::screen_bytes);
    hw::screen_to_rgb(rgb.data());
    return rgb;
}

void sim_host::frame_boundary(std::uint64_t at) {
    // Tested before keys and callback: with a limit of 100, frame 99 is the last to get either.
    if (at >= frame_limit) throw frame_limit_reached{at};
    // Takes bytes due earlier as well, so a key set for a frame already past still arrives.
    while (!key_timeline_.empty() && key_timeline_.begin()->first <= at) {
        hw::receive_key_byte(key_timeline_.begin()->second);
        key_timeline_.erase(key_timeline_.begin());
    }
    if (on_frame) on_frame(at);
}

void sim_host::video_mode_set(std::uint8_t mode) {
    modes.push_back({frame(), mode});
    if (on_mode_set) on_mode_set(mode);
}

void sim_host::console_write(const char* bytes, std::size_t count) { console.append(bytes, count); }

void sim_host::end_process(int status) { throw hw::process_end{status}; }

std::uint8_t* sim_host::allocate(std::size_t bytes) {
    ++allocations;
    if (failing_allocations.count(allocations) != 0) return nullptr;
    // Fresh DOS blocks hold whatever was there; a fixed pattern keeps runs repeatable.
    auto block = std::make_unique<std::uint8_t[]>(bytes);
    std::fill_n(block.get(), bytes, std::uint8_t{0xCC});
    // The host keeps ownership; growing blocks_ moves the pointers but not the arrays, so
    // addresses handed out earlier stay valid.
    blocks_.push_back(std::move(block));
    return blocks_.back().get();
}

void sim_host::observe_dac_index(std::uint8_t index) {
    // Opens an entry that the following data bytes join: index 16 and then three bytes make one
    // entry, stamped with the frame of the index write.
    if (record_dac_writes) dac_writes.push_back({frame(), index, {}});
}

void sim_host::observe_dac_data(std::uint8_t value) {
    if (!record_dac_writes) return;
    if (dac_writes.empty()) dac_writes.push_back({frame(), 0, {}});
    dac_writes.back().bytes.push_back(value);
}

void sim_host::observe_retrace_read(bool set) {
    if (set) ++retrace_waits_seen;
}

void sim_host::observe_scan_read(std::uint8_t) { ++scan_reads; }

}  // namespace hosts::sim
