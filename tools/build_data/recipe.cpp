// Recipe reading: settings of a step, and the step names each painter answers to.
#include "build_data/recipe.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "build_data/build_error.h"
#include "build_data/paint_kit.h"

namespace build_data {

// A recipe is run line by line: the words are split into a step name and key=value settings,
// wrapped in a step_settings, and handed to the painter or palette step of that name. All steps
// work on one canvas, so later lines build on earlier ones, and a lift needs its source colours
// set first. Each getter marks its key as used, and finish, called after the step has run, rejects
// keys nobody asked for. Errors carry the recipe's name and line number.
step_settings::step_settings(std::string step, std::map<std::string, std::string> values, const std::string& source,
                             std::size_t line)
    : step_(std::move(step)), values_(std::move(values)), source_(source), line_(line) {}

void step_settings::fail(const std::string& message) const { fail_at(source_, line_, step_ + ": " + message); }

// A key is marked even when it is absent, which does no harm: finish walks only the settings
// given. Getters must come through here, or a valid setting would be reported as unknown.
const std::string* step_settings::raw(const std::string& key) {
    used_.insert(key);
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

double step_settings::number(const std::string& key, double fallback, double low, double high) {
    const std::string* v = raw(key);
    double n = v ? parse_number(*v, source_, line_) : fallback;
    // The fallback is checked too, so a default outside low..high fails even when the recipe
    // leaves the key out.
    if (n < low || n > high) {
        std::ostringstream m;
        m << key << "=" << n << " is outside " << low << ".." << high;
        fail(m.str());
    }
    return n;
}

double step_settings::number(const std::string& key, double low, double high) {
    if (!has(key)) fail("needs " + key + "=");
    return number(key, 0, low, high);
}

colour_range step_settings::colours(const std::string& key, colour_range fallback) {
    const std::string* v = raw(key);
    if (!v) return fallback;
    auto dots = v->find("..");
    colour_range r;
    // A lone number is a range of one colour: "7" gives first and last 7, "16..31" gives 16 and
    // 31.
    if (dots == std::string::npos) {
        r.first = r.last = static_cast<int>(parse_integer(*v, source_, line_, 0, 255));
    } else {
        r.first = static_cast<int>(parse_integer(v->substr(0, dots), source_, line_, 0, 255));
        r.last = static_cast<int>(parse_integer(v->substr(dots + 2), source_, line_, 0, 255));
    }
    if (r.last < r.first) fail(key + "=" + *v + " runs backwards");
    if (r.last > 79) fail(key + "=" + *v + " reaches past colour 79, the last one the intro shows");
    return r;
}

colour_range step_settings::colours(const std::string& key) {
    if (!has(key)) fail("needs " + key + "=");
    return colours(key, {});
}

point step_settings::at(const std::string& key, point fallback) {
    const std::string* v = raw(key);
    if (!v) return fallback;
    auto comma = v->find(',');
    if (comma == std::string::npos) fail(key + "=" + *v + " is not x,y");
    return {parse_number(v->substr(0, comma), source_, line_), parse_number(v->substr(comma + 1), source_, line_)};
}

point step_settings::at(const std::string& key) {
    if (!has(key)) fail("needs " + key + "=");
    return at(key, {});
}

colour step_settings::rgb(const std::string& key) {
    const std::string* v = raw(key);
    if (!v) fail("needs " + key + "=");
    std::vector<long> parts;
    std::stringstream in(*v);
    std::string p;
    while (std::getline(in, p, ',')) parts.push_back(parse_integer(p, source_, line_, 0, 63));
    if (parts.size() != 3) fail(key + "=" + *v + " is not r,g,b with each 0..63");
    return {static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]), static_cast<std::uint8_t>(parts[2])};
}

std::string step_settings::text(const std::string& key, const std::string& fallback) {
    const std::string* v = raw(key);
    return v ? *v : fallback;
}

std::string step_settings::text(const std::string& key) {
    if (!has(key)) fail("needs " + key + "=");
    return text(key, "");
}

// Call this only after the step has read its settings; before that, each given key would look
// unknown. A painter should thus read a setting even when it ends up not needing it.
void step_settings::finish() const {
    for (const auto& [k, v] : values_)
        if (!used_.count(k)) fail("has no setting '" + k + "'");
}

void paint_palette_step(const std::string& step, step_settings& s, canvas& c) {
    auto& pal = c.pic.colours.c;
    if (step == "colour") {
        auto r = s.colours("index");
        auto k = s.rgb("rgb");
        for (int i = r.first; i <= r.last; ++i) pal[static_cast<std::size_t>(i)] = k;
    } else if (step == "ramp") {
        // A ramp through evenly spaced stops: "stops=r,g,b/r,g,b/..."
        auto r = s.colours("colours");
        std::vector<colour> stops;
        std::stringstream in(s.text("stops"));
        std::string one;
        while (std::getline(in, one, '/')) {
            std::vector<long> v;
            std::stringstream cs(one);
            std::string n;
            while (std::getline(cs, n, ',')) {
                // stol throws on text without a number and on overflow; both become a recipe error
                // with the line.
                try {
                    v.push_back(std::stol(n));
                } catch (const std::exception&) {
                    s.fail("stop '" + one + "' is not r,g,b");
                }
            }
            if (v.size() != 3 || std::any_of(v.begin(), v.end(), [](long x) { return x < 0 || x > 63; }))
                s.fail("stop '" + one + "' is not r,g,b with each 0..63");
            stops.push_back({static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2])});
        }
        if (stops.size() < 2) s.fail("needs at least two stops");
        for (int i = r.first; i <= r.last; ++i) {
            // t is the position counted in stops: nine colours over three stops put the third
            // colour at 2/8*2 = 0.5, halfway between the first two. A one-colour range takes the
            // first stop, avoiding 0/0.
            double t = r.count() == 1 ? 0.0 : (i - r.first) / static_cast<double>(r.count() - 1) * static_cast<double>(stops.size() - 1);
            // The last colour has t equal to the number of stops less one; capping k leaves a stop
            // k+1 to read and makes f 1, so the ramp ends exactly on its last stop.
            auto k = std::min(static_cast<std::size_t>(t), stops.size() - 2);
            double f = t - static_cast<double>(k);
            auto mix = [&](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
            };
            pal[static_cast<std::size_t>(i)] = {mix(stops[k].r, stops[k + 1].r), mix(stops[k].g, stops[k + 1].g),
                                                mix(stops[k].b, stops[k + 1].b)};
        }
    } else {  // lift: colours = from, brightened (gain, add), then mixed toward a light colour
        auto r = s.colours("colours");
        auto from = s.colours("from");
        if (from.count() != r.count()) s.fail("colours and from must hold as many colours");
        auto toward = s.rgb("toward");
        double amount = s.number("amount", 0.0, 1.0);
        double gain = s.number("gain", 1.0, 0.0, 4.0);
        double add = s.number("add", 0.0, 0.0, 63.0);
        for (int i = 0; i < r.count(); ++i) {
            // The new colour is built in full before it is stored, so a range can be lifted in
            // place. When colours starts higher than from and overlaps it, entries already lifted
            // are read again as sources.
            const auto& b = pal[static_cast<std::size_t>(from.first + i)];
            auto lift = [&](double base, double t) {
                // Brightening is capped at 63 before the mix: base 20, gain 1.5 and add 4 give 34,
                // and amount 0.5 toward 63 gives 48.5, stored as 49.
                double bright = std::min(63.0, base * gain + add);
                return static_cast<std::uint8_t>(std::clamp(std::lround(bright + (t - bright) * amount), 0L, 63L));
            };
            pal[static_cast<std::size_t>(r.first + i)] = {lift(b.r, toward.r), lift(b.g, toward.g), lift(b.b, toward.b)};
        }
    }
}

picture run_recipe(const source_text& recipe, const page_font& font, const std::map<std::string, glyph_art>& letters) {
    // The canvas only borrows the font and letters through pointers, so both must outlive this
    // call; the picture is returned by value.
    canvas c;
    c.font = &font;
    c.logo_letters = &letters;
    static const std::map<std::string, std::function<void(step_settings&, canvas&)>> painters = {
        {"nebula", paint_nebula},   {"stars", paint_stars},     {"planet", paint_planet},
        {"ring", paint_ring},       {"logo", paint_logo},       {"caption", paint_caption},
        {"glint", paint_glint},     {"sky", paint_sky},         {"mountains", paint_mountains},
        {"water", paint_water},     {"fill", paint_fill},       {"diamond", paint_diamond},
        {"grain", paint_grain}};
    for (const auto& [line, text] : recipe.lines) {
        auto words = split_quoted(text, recipe.name, line);
        if (words.empty()) continue;
        std::map<std::string, std::string> values;
        for (std::size_t i = 1; i < words.size(); ++i) {
            // Splitting at the first '=' lets a value contain more of them; a word such as "=5"
            // has no key and is refused.
            auto eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0)
                fail_at(recipe.name, line, words[0] + ": '" + words[i] + "' is not key=value");
            // emplace leaves an existing key alone and returns false, which is how a repeat is
            // caught.
            if (!values.emplace(words[i].substr(0, eq), words[i].substr(eq + 1)).second)
                fail_at(recipe.name, line, words[0] + ": '" + words[i].substr(0, eq) + "' is given twice");
        }
        step_settings s(words[0], values, recipe.name, line);
        if (words[0] == "colour" || words[0] == "ramp" || words[0] == "lift") {
            paint_palette_step(words[0], s, c);
        } else {
            auto p = painters.find(words[0]);
            if (p == painters.end()) fail_at(recipe.name, line, "unknown step '" + words[0] + "'");
            p->second(s, c);
        }
        s.finish();
    }
    return c.pic;
}

}  // namespace build_data
