// The simulated machine: the same hardware interface as the real program, deterministic and
// windowless. It plays a scripted keyboard timeline, serves files from memory, fails an allocation,
// an open or the module load on request, and records what the intro did to the hardware.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "host.h"
#include "common/memory_files.h"

namespace hosts::sim {

// Thrown when the run reaches the host's frame limit without ending.
struct frame_limit_reached {
    std::uint64_t frame;
};

struct dac_block {
    std::uint64_t frame;
    std::uint8_t start;
    std::vector<std::uint8_t> bytes;
};

struct mode_set {
    std::uint64_t frame;
    std::uint8_t mode;
};

struct music_call {
    std::uint64_t frame;
    std::string name;
};

class sim_host;

class sim_music final : public hw::music_device {
public:
    explicit sim_music(sim_host& owner) : owner_(owner) {}
    void setup() override;
    void init() override;
    bool load(std::span<const std::uint8_t> module) override;
    void start() override;
    void stop() override;
    void release() override;

    bool fail_load = false;
    // Whether the bytes are a module the player takes; when empty, the module player itself decides.
    // The data file fuzz target remembers the player's verdicts here.
    std::function<bool(std::span<const std::uint8_t>)> accepts;
    bool playing = false;
    std::vector<std::uint8_t> module;

private:
    void record(const char* name);
    sim_host& owner_;
};

// The host's disk as its file device: each open counted and named, and failed when the host says so.
class sim_files final : public hosts::memory_files {
public:
    explicit sim_files(sim_host& owner);
    int open(const char* name) override;

private:
    sim_host& owner_;
};

class sim_host final : public hw::host {
public:
    sim_host();

    // --- set-up ---
    // The simulated machine's disk: the files the intro may open, by name.
    hosts::file_bytes disk;
    // Reads a file from the real disk onto `disk` under `name`; false if it cannot be read.
    bool add_file_from_disk(const std::string& name, const std::string& path);
    // 1-based numbers of the allocations and opens that fail.
    std::set<int> failing_allocations;
    std::set<int> failing_opens;
    // Sets the keyboard byte at the start of the given frame.
    void key_byte_at(std::uint64_t frame, std::uint8_t byte);
    // A key pressed at `frame` and released `hold_frames` later.
    void press(std::uint64_t frame, std::uint8_t make_code, std::uint64_t hold_frames = 14);
    // The run is stopped with frame_limit_reached when virtual time enters this frame.
    std::uint64_t frame_limit = 70ull * 60 * 60;
    // Called at every frame boundary, after the keyboard timeline was applied.
    std::function<void(std::uint64_t frame)> on_frame;
    // Called after each video mode set, which leaves the screen cleared and the DAC at its defaults.
    std::function<void(std::uint8_t mode)> on_mode_set;

    // False: keep no DAC writes (a fuzz target's many runs look only at how each ends).
    bool record_dac_writes = true;

    // --- what happened ---
    std::string console;
    std::vector<mode_set> modes;
    std::vector<dac_block> dac_writes;
    std::vector<music_call> music_calls;
    std::uint64_t retrace_waits_seen = 0;  // flag reads that found it set: one per ended wait
    std::uint64_t scan_reads = 0;
    int allocations = 0;
    int opens = 0;
    std::vector<std::string> opened_names;

    std::uint64_t frame() const;
    // Screen memory through the DAC, 320 x 200, 0x00RRGGBB.
    std::vector<std::uint32_t> frame_rgb() const;

    sim_music music_device{*this};

    // --- the host interface ---
    void frame_boundary(std::uint64_t frame) override;
    void video_mode_set(std::uint8_t mode) override;
    void console_write(const char* bytes, std::size_t count) override;
    [[noreturn]] void end_process(int status) override;
    std::uint8_t* allocate(std::size_t bytes) override;
    hw::music_device& music() override { return music_device; }
    hw::file_device& files() override { return open_files_; }
    void observe_dac_index(std::uint8_t index) override;
    void observe_dac_data(std::uint8_t value) override;
    void observe_retrace_read(bool set) override;
    void observe_scan_read(std::uint8_t code) override;

private:
    std::multimap<std::uint64_t, std::uint8_t> key_timeline_;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    sim_files open_files_{*this};
};

}  // namespace hosts::sim
