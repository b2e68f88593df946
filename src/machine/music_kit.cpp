/*
 * Passes the music operations on to the host's device; only loading does work of its own, reading
 * the module through the DOS services.
 */
#include "hardware/music_kit.h"

#include <vector>

#include "hardware/dos.h"
#include "host.h"

namespace hw {

void music_setup() { current_host().music().setup(); }

void music_init() { current_host().music().init(); }

bool music_load(const char* name, std::uint16_t region_bytes) {
    std::uint16_t handle = 0;
    if (dos_open_read(name, &handle)) return true;
    std::vector<std::uint8_t> module(region_bytes);
    const std::uint16_t got = dos_read(handle, module.data(), region_bytes);
    dos_close(handle);
    // A short file gives fewer bytes than the region, so the device sees just those read.
    module.resize(got);
    // The device reports success and this function failure, hence the negation. The buffer dies on
    // return, so a span kept by the device would dangle.
    return !current_host().music().load(module);
}

void music_start() { current_host().music().start(); }

void music_stop() { current_host().music().stop(); }

void music_release() { current_host().music().release(); }

}  // namespace hw
