// A probe of the real program's audio path, loaded into it with LD_PRELOAD by bench/page-cycle-cpu:
// it passes SDL_OpenAudioDevice through, times every audio callback, and at the end of the process
// writes what SDL gave and each callback's start and length to the file named by
// TARVELOX_AUDIO_PROBE. The program itself is unchanged; without that variable the probe only passes through.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using open_function = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);

struct callback_time {
    std::int64_t start_ns;  // CLOCK_REALTIME, comparable with `date +%s.%N`
    std::int64_t length_ns;
};

// About 25 minutes of 1024-frame buffers at 44100 Hz; later callbacks are counted but not kept.
std::array<callback_time, 1 << 16> times;
std::atomic<std::size_t> calls{0};
SDL_AudioCallback program_callback = nullptr;
SDL_AudioSpec obtained_spec{};
const char* driver = "";

std::int64_t now_ns(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void timed_callback(void* userdata, Uint8* stream, int bytes) {
    const std::int64_t wall = now_ns(CLOCK_REALTIME);
    const std::int64_t start = now_ns(CLOCK_MONOTONIC);
    program_callback(userdata, stream, bytes);
    const std::int64_t length = now_ns(CLOCK_MONOTONIC) - start;
    const std::size_t n = calls.fetch_add(1);
    if (n < times.size()) times[n] = {wall, length};
}

__attribute__((destructor)) void write_report() {
    const char* path = std::getenv("TARVELOX_AUDIO_PROBE");
    if (path == nullptr || program_callback == nullptr) return;
    std::FILE* f = std::fopen(path, "w");
    if (f == nullptr) return;
    std::fprintf(f, "device %s %d %u %u\n", driver, obtained_spec.freq, static_cast<unsigned>(obtained_spec.samples),
                 static_cast<unsigned>(obtained_spec.channels));
    const std::size_t kept = std::min(calls.load(), times.size());
    for (std::size_t i = 0; i < kept; ++i)
        std::fprintf(f, "%lld %lld\n", static_cast<long long>(times[i].start_ns), static_cast<long long>(times[i].length_ns));
    std::fclose(f);
}

}  // namespace

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
    static const auto next = reinterpret_cast<open_function>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
    if (desired == nullptr || desired->callback == nullptr || iscapture != 0)
        return next(device, iscapture, desired, obtained, allowed_changes);
    SDL_AudioSpec wrapped = *desired;
    program_callback = desired->callback;
    wrapped.callback = &timed_callback;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID id = next(device, iscapture, &wrapped, &got, allowed_changes);
    if (id != 0) {
        obtained_spec = got;
        driver = SDL_GetCurrentAudioDriver();
    }
    if (obtained != nullptr) {
        *obtained = got;
        obtained->callback = desired->callback;
    }
    return id;
}
