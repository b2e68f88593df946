// The host behind the hardware layer: the real SDL2 program, the simulated machine of the tests
// and the web page.
// The intro never sees this interface: it is outside the machine's public headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace hw {

// The music kit's device side: what a host plays the module with.
class music_device {
public:
    virtual ~music_device() = default;
    virtual void setup() = 0;
    virtual void init() = 0;
    // Takes the module's bytes; false when they do not hold a module the player accepts.
    virtual bool load(std::span<const std::uint8_t> module) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void release() = 0;
};

// The DOS services' file side: files by name, opened for reading only.
class file_device {
public:
    virtual ~file_device() = default;
    // A descriptor, or -1 when the file cannot be opened for reading.
    virtual int open(const char* name) = 0;
    virtual void seek(int descriptor, std::uint32_t position) = 0;
    // Returns how many bytes it read.
    virtual std::size_t read(int descriptor, std::uint8_t* destination, std::size_t count) = 0;
    virtual void close(int descriptor) = 0;
};

// Thrown by the end_process of a host that cannot end the process (the simulated machine, the page):
// the status the process would have ended with. Whoever started the run catches it.
struct process_end {
    int status;
};

class host {
public:
    virtual ~host() = default;

    // Virtual time has just entered frame `frame`: present, pump events, keep real time.
    virtual void frame_boundary(std::uint64_t frame) = 0;
    // The BIOS mode set has happened (screen cleared, DAC reset): open or close the window.
    virtual void video_mode_set(std::uint8_t mode) = 0;
    virtual void console_write(const char* bytes, std::size_t count) = 0;
    [[noreturn]] virtual void end_process(int status) = 0;
    // nullptr when the memory cannot be had.
    virtual std::uint8_t* allocate(std::size_t bytes) = 0;
    virtual music_device& music() = 0;
    // The files the DOS services open.
    virtual file_device& files() = 0;

    // Observers of the ports, for hosts that record what the intro does.
    virtual void observe_dac_index(std::uint8_t) {}
    virtual void observe_dac_data(std::uint8_t) {}
    virtual void observe_retrace_read(bool) {}
    virtual void observe_scan_read(std::uint8_t) {}
};

void install_host(host& h);
host& current_host();

// Puts the machine (clock, adapter, keyboard byte, DOS registers) back to its power-on state.
void reset_machine();

}  // namespace hw
