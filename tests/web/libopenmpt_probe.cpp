// Smoke test of libopenmpt built for WebAssembly, through the C interface: a four-channel M.K.
// module made in memory plays one looped triangle wave on its first (left) channel; a second of it is
// rendered at each replay rate and judged by its level, pitch and stereo image. Damaged input must
// come back as an error, not as an abort (which is what a build without C++ exceptions does). A
// module of another format made in memory loads in a full libopenmpt; the page's build (compiled with
// PROBE_MOD_ONLY) loads ProTracker MOD only and must refuse it with a message that says so. Exits 0 when all is well, 1 with a message on stderr otherwise. Dither is off, so
// the printed checksum of the samples can be compared with a native build of this same file.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int header_bytes = 1084;
constexpr int pattern_bytes = 64 * 4 * 4;
constexpr int wave_bytes = 64;        // one cycle of the wave, looped
constexpr int note_period = 428;      // ProTracker's C-2
constexpr double paula_pal_hz = 7093789.2;
// One cycle per loop: Paula plays the sample at clock / (2 * period) bytes per second.
const double expected_pitch_hz = paula_pal_hz / (2.0 * note_period) / wave_bytes;

void put_be16(std::vector<std::uint8_t>& out, std::size_t at, unsigned value) {
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value & 0xff);
}

std::vector<std::uint8_t> make_module() {
    std::vector<std::uint8_t> mod(header_bytes + pattern_bytes + wave_bytes, 0);
    std::memcpy(mod.data(), "probe tone", 10);
    // Sample 1: 32 words, full volume, looped over its whole length.
    const std::size_t sample = 20;
    std::memcpy(&mod[sample], "triangle", 8);
    put_be16(mod, sample + 22, wave_bytes / 2);
    mod[sample + 25] = 64;
    put_be16(mod, sample + 26, 0);
    put_be16(mod, sample + 28, wave_bytes / 2);
    mod[950] = 1;     // one position in the order list, pattern 0
    mod[951] = 127;
    std::memcpy(&mod[1080], "M.K.", 4);
    // Row 0, channel 0: sample 1 at the note's period; every other cell stays empty.
    const std::size_t cell = header_bytes;
    mod[cell] = static_cast<std::uint8_t>(note_period >> 8);
    mod[cell + 1] = static_cast<std::uint8_t>(note_period & 0xff);
    mod[cell + 2] = 0x10;
    // A triangle: its slopes make the interpolation between sample points matter.
    for (int i = 0; i < wave_bytes; ++i) {
        const int level = i < wave_bytes / 2 ? -64 + 4 * i : 192 - 4 * i;
        mod[header_bytes + pattern_bytes + i] = static_cast<std::uint8_t>(level);
    }
    return mod;
}

// A Scream Tracker 3 module: four channels, no samples, one empty pattern played once.
std::vector<std::uint8_t> make_s3m() {
    constexpr std::size_t orders_at = 0x60;
    constexpr std::size_t pattern_at = 0x70;  // paragraph 7
    std::vector<std::uint8_t> s3m(pattern_at + 2 + 64, 0);
    std::memcpy(s3m.data(), "probe s3m", 9);
    s3m[0x1c] = 0x1a;
    s3m[0x1d] = 16;                 // a module
    s3m[0x20] = 2;                  // two orders: pattern 0, end
    s3m[0x24] = 1;                  // one pattern
    put_be16(s3m, 0x28, 0x2013);    // made with Scream Tracker 3.20 (little-endian 0x1320)
    s3m[0x2a] = 2;                  // unsigned samples
    std::memcpy(&s3m[0x2c], "SCRM", 4);
    s3m[0x30] = 64;                 // global volume
    s3m[0x31] = 6;                  // speed
    s3m[0x32] = 125;                // tempo
    s3m[0x33] = 0xb0;               // stereo, master volume 48
    for (std::size_t channel = 0; channel < 32; ++channel) {
        s3m[0x40 + channel] = channel < 4 ? static_cast<std::uint8_t>(channel < 2 ? channel : channel + 6) : 0xff;
    }
    s3m[orders_at] = 0;
    s3m[orders_at + 1] = 0xff;
    s3m[orders_at + 2] = pattern_at >> 4;  // the pattern's parapointer, little-endian
    // The packed pattern: its length, then 64 rows that each end at once.
    s3m[pattern_at] = 2 + 64;
    return s3m;
}

void quiet_log(const char*, void*) {}

int fail(const std::string& what) {
    std::fprintf(stderr, "libopenmpt probe: %s\n", what.c_str());
    return 1;
}

openmpt_module* open_module(const std::vector<std::uint8_t>& bytes, int* error, std::string* why = nullptr,
                            const char* emulate_amiga = "0") {
    const openmpt_module_initial_ctl ctls[] = {
        {"render.resampler.emulate_amiga", emulate_amiga},
        {"dither", "0"},
        {nullptr, nullptr},
    };
    const char* message = nullptr;
    openmpt_module* mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), quiet_log, nullptr,
                                                             openmpt_error_func_ignore, nullptr, error,
                                                             &message, ctls);
    if (why != nullptr && message != nullptr) *why = message;
    openmpt_free_string(message);
    return mod;
}

struct rendered {
    std::size_t frames = 0;
    int peak = 0;
    double rms_left = 0;
    double rms_right = 0;
    double pitch_hz = 0;
    std::uint32_t checksum = 2166136261u;  // FNV-1a over the samples' bytes
};

// Pulls one second in blocks of 128 frames, the size an AudioWorklet asks for; with `then_length`,
// the second half with that interpolation filter length.
rendered render_second(openmpt_module* mod, int rate, int then_length = 0) {
    rendered r;
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(rate) * 2);
    while (r.frames < static_cast<std::size_t>(rate)) {
        if (then_length > 0 && r.frames == static_cast<std::size_t>(rate / 2)) {
            openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, then_length);
        }
        const std::size_t want = std::min<std::size_t>(128, rate - r.frames);
        const std::size_t got = openmpt_module_read_interleaved_stereo(mod, rate, want, &pcm[2 * r.frames]);
        if (got == 0) break;
        r.frames += got;
    }
    double sum_left = 0;
    double sum_right = 0;
    int rising_edges = 0;
    for (std::size_t i = 0; i < r.frames; ++i) {
        const int left = pcm[2 * i];
        const int right = pcm[2 * i + 1];
        r.peak = std::max({r.peak, std::abs(left), std::abs(right)});
        sum_left += double(left) * left;
        sum_right += double(right) * right;
        if (i > 0 && pcm[2 * (i - 1)] < 0 && left >= 0) ++rising_edges;
        for (const int sample : {left, right}) {
            for (const int byte : {sample & 0xff, (sample >> 8) & 0xff}) {
                r.checksum = (r.checksum ^ static_cast<std::uint32_t>(byte)) * 16777619u;
            }
        }
    }
    if (r.frames > 0) {
        r.rms_left = std::sqrt(sum_left / r.frames);
        r.rms_right = std::sqrt(sum_right / r.frames);
        r.pitch_hz = rising_edges * double(rate) / r.frames;
    }
    return r;
}

}  // namespace

int main() {
    const std::vector<std::uint8_t> module_bytes = make_module();
    for (const int rate : {4000, 8000, 12000, 16000, 20000, 24000, 28000, 32000, 36000, 44100, 62799}) {
        int error = 0;
        openmpt_module* mod = open_module(module_bytes, &error);
        if (!mod) return fail("the M.K. module did not load (error " + std::to_string(error) + ")");
        if (!openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2) ||
            !openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 60)) {
            openmpt_module_destroy(mod);
            return fail("render parameters refused");
        }
        const rendered r = render_second(mod, rate);
        openmpt_module_destroy(mod);
        std::printf("libopenmpt probe: %d Hz: %zu frames, peak %d, rms left %.0f right %.0f, pitch %.1f Hz, "
                    "checksum %08x\n",
                    rate, r.frames, r.peak, r.rms_left, r.rms_right, r.pitch_hz, static_cast<unsigned>(r.checksum));
        if (r.frames != static_cast<std::size_t>(rate)) return fail("a second did not render in full");
        if (r.rms_left < 1000) return fail("the left channel is (nearly) silent");
        // The note is on a left channel, which libopenmpt pans to a quarter from the left for MOD.
        // Separation then scales the difference between the sides: right/left comes to about 0.54 at
        // 60 %, a third at 100 % and 1 at 0 %.
        const double leak = r.rms_right / r.rms_left;
        if (leak < 0.45 || leak > 0.65) return fail("stereo separation is off: right/left " + std::to_string(leak));
        if (std::abs(r.pitch_hz - expected_pitch_hz) > expected_pitch_hz * 0.03) {
            return fail("pitch " + std::to_string(r.pitch_hz) + " Hz, expected " + std::to_string(expected_pitch_hz));
        }
    }

    // The other resampler modes, the ones that read the resampler's tables (sinc, Amiga) among them,
    // which this build makes only when a channel is first mixed by such a mode: the checksums are
    // compared with the native build's as the ones above are.
    struct resampler_case {
        const char* name;
        int filter_length;
        int then_length;
        const char* emulate_amiga;
    };
    for (const resampler_case& c : {resampler_case{"nearest", 1, 0, "0"}, resampler_case{"cubic", 4, 0, "0"},
                                    resampler_case{"sinc", 8, 0, "0"}, resampler_case{"linear, then sinc", 2, 8, "0"},
                                    resampler_case{"Amiga", 2, 0, "1"}}) {
        int error = 0;
        openmpt_module* mod = open_module(module_bytes, &error, nullptr, c.emulate_amiga);
        if (!mod) return fail("the M.K. module did not load (error " + std::to_string(error) + ")");
        openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, c.filter_length);
        const rendered r = render_second(mod, 44100, c.then_length);
        openmpt_module_destroy(mod);
        std::printf("libopenmpt probe: resampler %s: rms left %.0f, checksum %08x\n", c.name, r.rms_left,
                    static_cast<unsigned>(r.checksum));
        if (r.rms_left < 1000) return fail(std::string("the resampler's ") + c.name + " mode is (nearly) silent");
    }

    std::vector<std::uint8_t> garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::vector<std::uint8_t> cut = module_bytes;
    cut.resize(600);  // the sample table ends before its order list and signature
    for (const auto* damaged : {&garbage, &cut}) {
        int error = 0;
        if (openmpt_module* mod = open_module(*damaged, &error)) {
            openmpt_module_destroy(mod);
            return fail("damaged bytes loaded as a module");
        }
    }

    int error = 0;
    std::string why;
    openmpt_module* other = open_module(make_s3m(), &error, &why);
    if (other != nullptr) openmpt_module_destroy(other);
#if defined(PROBE_MOD_ONLY)
    if (other != nullptr) return fail("a Scream Tracker 3 module loaded in the MOD-only build");
    if (why.find("not a ProTracker MOD") == std::string::npos) {
        return fail("the MOD-only build refuses a Scream Tracker 3 module without saying why: '" + why + "'");
    }
    const char* extensions = openmpt_get_supported_extensions();
    const std::string supported = extensions;
    openmpt_free_string(extensions);
    if (supported != "mod") return fail("the MOD-only build names other formats: " + supported);
#else
    if (other == nullptr) return fail("the Scream Tracker 3 module does not load: '" + why + "'");
#endif
    std::printf("libopenmpt probe: ok\n");
    return 0;
}
