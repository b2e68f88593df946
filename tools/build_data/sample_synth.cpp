// Instrument synthesisers. Waves are built additively so that each loop joins without a click and the
// high notes do not alias; drums are rendered at the rate they are played (note C-3, 16574 Hz).
#include "build_data/sample_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>

#include "build_data/build_error.h"

namespace build_data {

namespace {

// Turns one instrument recipe into 8-bit MOD sample data. synthesize picks a generator by kind,
// and the generator wraps the recipe in a recipe_reader, which refuses unknown parameters at once
// and checks ranges as values are read. The generator then fills a buffer of doubles that to_bytes
// scales to its own peak, so amplitudes inside a generator matter only relative to each other.
// Pulse and saw loop over their whole length, while the drums pass through one_shot, which adds
// the silent start. No state is kept between calls, so the same recipe yields the same bytes.
class recipe_reader {
  public:
    // The reader keeps references to the recipe and the source name, so it must not outlive
    // either. The known set must list each key the generator reads with get, or a recipe that sets
    // that key is refused here.
    recipe_reader(const instrument_recipe& r, const std::string& source, std::set<std::string> known)
        : r_(r), source_(source), known_(std::move(known)) {
        for (const auto& [k, v] : r.params)
            if (!known_.count(k))
                fail_at(source_, r.line, "instrument " + std::to_string(r.slot) + " (" + r.kind +
                                             ") has no parameter '" + k + "'");
    }
    // The fallback passes through the same range check as a given value, so a default has to lie
    // inside its own limits.
    double get(const std::string& key, double fallback, double low, double high) const {
        auto it = r_.params.find(key);
        double v = it == r_.params.end() ? fallback : it->second;
        if (v < low || v > high) {
            std::ostringstream m;
            m << "instrument " << r_.slot << ": " << key << "=" << v << " is outside " << low << ".." << high;
            fail_at(source_, r_.line, m.str());
        }
        return v;
    }

  private:
    const instrument_recipe& r_;
    const std::string& source_;
    std::set<std::string> known_;
};

// Deterministic noise so every build writes the same bytes.
class noise {
  public:
    explicit noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The shift leaves the top 24 bits, 0 to 16777215, so the result runs from -1 to just
        // below 1. The low bits of this kind of generator repeat after short periods and are
        // dropped.
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

std::vector<std::int8_t> to_bytes(const std::vector<double>& v, double level) {
    // The tiny starting peak keeps an all-zero buffer from dividing by zero; it comes out as
    // silence.
    double peak = 1e-9;
    for (double x : v) peak = std::max(peak, std::abs(x));
    std::vector<std::int8_t> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        out[i] = static_cast<std::int8_t>(std::lround(std::clamp(v[i] / peak * level * 127.0, -127.0, 127.0)));
    return out;
}

// One cycle of a band-limited pulse or saw with a gentle low-pass roll-off.
std::vector<double> wave_cycle(bool pulse, std::size_t length, double duty, double harmonics, double rolloff) {
    std::vector<double> c(length, 0.0);
    const double pi = std::numbers::pi;
    // Each term is a whole multiple of the cycle, which makes the end meet the start. The constant
    // term of the pulse series is left out, so the wave stays centred on zero whatever the duty.
    // Callers keep harmonics within half the length, as higher ones would fold back onto lower
    // ones.
    for (int k = 1; k <= static_cast<int>(harmonics); ++k) {
        double amp = (pulse ? 2.0 / (k * pi) * std::sin(pi * k * duty) : 1.0 / k) / (1.0 + rolloff * k * k);
        for (std::size_t i = 0; i < length; ++i) {
            double t = static_cast<double>(i) / static_cast<double>(length);
            c[i] += pulse ? amp * std::cos(2 * pi * k * (t - duty / 2)) : amp * std::sin(2 * pi * k * t);
        }
    }
    return c;
}

sample looped_wave(const instrument_recipe& r, const std::string& source, bool pulse) {
    recipe_reader p(r, source, {"cycle", "cycles", "duty", "sweep", "harmonics", "rolloff", "level", "volume"});
    auto cycle = static_cast<std::size_t>(p.get("cycle", 32, 8, 256));
    auto cycles = static_cast<std::size_t>(p.get("cycles", 1, 1, 64));
    double duty = p.get("duty", 0.5, 0.05, 0.95);
    double sweep = p.get("sweep", 0.0, 0.0, 0.45);
    double harmonics = p.get("harmonics", static_cast<double>(cycle) / 2, 1, static_cast<double>(cycle) / 2);
    double rolloff = p.get("rolloff", 0.0, 0.0, 1.0);
    double level = p.get("level", 0.8, 0.05, 1.0);
    std::vector<double> v;
    for (std::size_t n = 0; n < cycles; ++n) {
        // The duty moves up and back down over the loop: pulse-width modulation that loops seamlessly.
        double phase = cycles == 1 ? 0.0 : static_cast<double>(n) / static_cast<double>(cycles);
        // With duty 0.5, sweep 0.2 and 4 cycles the duties are 0.4, 0.5, 0.6 and 0.5, and the next
        // pass starts again at 0.4. The clamp below matters near the ends: duty 0.9 with sweep 0.3
        // would peak at 1.05.
        double d = duty + sweep * (1.0 - std::abs(2.0 * phase - 1.0)) - sweep / 2;
        auto c = wave_cycle(pulse, cycle, std::clamp(d, 0.05, 0.95), harmonics, rolloff);
        v.insert(v.end(), c.begin(), c.end());
    }
    sample s;
    s.data = to_bytes(v, level);
    s.loop_start = 0;
    s.loop_length = s.data.size();
    s.volume = static_cast<std::uint8_t>(p.get("volume", 64, 0, 64));
    return s;
}

constexpr double drum_rate = 16574.0;  // Amiga rate of period 214 (C-3)

sample one_shot(std::vector<double> v, double level, double volume) {
    // ProTracker plays the first word of a one-shot sample as its silent loop: keep it zero.
    v.insert(v.begin(), 2, 0.0);
    // MOD lengths are counted in 16-bit words, so an odd buffer gets one more zero: length=65
    // gives 65 + 2 + 1 = 68 bytes.
    if (v.size() % 2) v.push_back(0.0);
    sample s;
    s.data = to_bytes(v, level);
    s.data[0] = s.data[1] = 0;
    s.loop_start = 0;
    s.loop_length = 2;
    s.volume = static_cast<std::uint8_t>(volume);
    return s;
}

sample kick(const instrument_recipe& r, const std::string& source) {
    recipe_reader p(r, source, {"length", "start", "end", "sweep", "decay", "click", "level", "volume"});
    auto n = static_cast<std::size_t>(p.get("length", 3000, 64, 200000));
    double f0 = p.get("start", 170, 20, 2000), f1 = p.get("end", 48, 20, 2000);
    double sweep = p.get("sweep", 0.03, 0.001, 1.0), decay = p.get("decay", 0.12, 0.005, 2.0);
    double click = p.get("click", 0.3, 0.0, 1.0);
    std::vector<double> v(n);
    double phase = 0.0;
    noise rnd(1);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / drum_rate;
        double f = f1 + (f0 - f1) * std::exp(-t / sweep);
        // The phase is summed step by step because the pitch moves; sin(2*pi*f*t) with a changing
        // f would sweep wrongly. With the defaults f starts at 170 Hz and is near 93 Hz after 0.03
        // s.
        phase += 2 * std::numbers::pi * f / drum_rate;
        double body = std::sin(phase) * std::exp(-t / decay);
        // tanh flattens the loud start of the body. The click fades with a 2 ms constant, about 33
        // samples, so it colours only the attack.
        v[i] = std::tanh(1.6 * body) + click * rnd.next() * std::exp(-t / 0.002);
    }
    return one_shot(v, p.get("level", 0.9, 0.05, 1.0), p.get("volume", 64, 0, 64));
}

sample snare(const instrument_recipe& r, const std::string& source) {
    recipe_reader p(r, source, {"length", "tone", "tone_decay", "noise_decay", "mix", "bright", "level", "volume", "seed"});
    auto n = static_cast<std::size_t>(p.get("length", 3000, 64, 200000));
    double tone = p.get("tone", 190, 40, 2000), tone_decay = p.get("tone_decay", 0.03, 0.001, 1.0);
    double noise_decay = p.get("noise_decay", 0.07, 0.001, 1.0), mix = p.get("mix", 0.65, 0.0, 1.0);
    double bright = p.get("bright", 0.5, 0.0, 1.0);
    noise rnd(static_cast<std::uint32_t>(p.get("seed", 7, 0, 65535)));
    std::vector<double> v(n);
    double low = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / drum_rate;
        double x = rnd.next();
        low += 0.35 * (x - low);  // filtered noise: blend of the low-passed and the bright remainder
        // bright=0 leaves only the low-passed noise and 1 only the remainder; at 0.5 the two sum
        // to x / 2, plain unfiltered noise.
        double hiss = (1.0 - bright) * low + bright * (x - low);
        double body = std::sin(2 * std::numbers::pi * tone * t) * std::exp(-t / tone_decay);
        v[i] = (1.0 - mix) * body + mix * hiss * std::exp(-t / noise_decay);
    }
    return one_shot(v, p.get("level", 0.9, 0.05, 1.0), p.get("volume", 64, 0, 64));
}

sample hat(const instrument_recipe& r, const std::string& source) {
    recipe_reader p(r, source, {"length", "decay", "level", "volume", "seed"});
    auto n = static_cast<std::size_t>(p.get("length", 800, 64, 200000));
    double decay = p.get("decay", 0.015, 0.001, 1.0);
    noise rnd(static_cast<std::uint32_t>(p.get("seed", 3, 0, 65535)));
    std::vector<double> v(n);
    double prev = 0.0, low = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / drum_rate;
        double x = rnd.next();
        double hp = x - prev;  // first difference keeps only the sizzle
        prev = x;
        low += 0.6 * (hp - low);
        v[i] = low * std::exp(-t / decay);
    }
    return one_shot(v, p.get("level", 0.8, 0.05, 1.0), p.get("volume", 64, 0, 64));
}

}  // namespace

sample synthesize(const instrument_recipe& r, const std::string& source) {
    sample s;
    if (r.kind == "pulse") s = looped_wave(r, source, true);
    else if (r.kind == "saw") s = looped_wave(r, source, false);
    else if (r.kind == "kick") s = kick(r, source);
    else if (r.kind == "snare") s = snare(r, source);
    else if (r.kind == "hat") s = hat(r, source);
    else fail_at(source, r.line, "instrument " + std::to_string(r.slot) + ": unknown kind '" + r.kind +
                                     "' (pulse, saw, kick, snare, hat)");
    // Drum lengths up to 200000 pass the parameter check, so the limit is applied here to the
    // finished data, padding included: 131068 is the longest drum length that fits.
    if (s.data.size() > max_sample_bytes)
        fail_at(source, r.line, "instrument " + std::to_string(r.slot) + " is " + std::to_string(s.data.size()) +
                                    " bytes, longer than the 131070 a MOD sample can hold");
    // The name is set last because the generators return a whole new sample that overwrites s.
    s.name = r.name;
    return s;
}

}  // namespace build_data
