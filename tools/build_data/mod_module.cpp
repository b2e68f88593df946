// ProTracker module layout: 20-byte title, 31 sample headers, order list, "M.K.", patterns, sample data.
#include "build_data/mod_module.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "build_data/build_error.h"
#include "layout.h"

namespace build_data {

namespace {

// Turns a score and its synthesised samples into the bytes of a four-channel module, reads those
// bytes back to check them, and can sum the result up as text. compile_module drives the work:
// parse, synthesise each instrument into its slot's place, write, check. The writer does no
// validation, and the checker sees only the bytes, so both must agree on the same fixed offsets.
// Two-byte numbers are stored high byte first.
void put16(std::vector<std::uint8_t>& b, std::size_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// Longer text is cut at the width and shorter text padded with zero bytes, so a field keeps its
// size; text of full width gets no terminator.
void put_text(std::vector<std::uint8_t>& b, const std::string& t, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) b.push_back(i < t.size() ? static_cast<std::uint8_t>(t[i]) : 0);
}

std::size_t get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::size_t>(b[at] << 8 | b[at + 1]);
}

}  // namespace

// Offsets follow from the order of the pushes alone: a 20-byte title and 31 headers of 30 bytes
// put the song length at 950, the orders at 952, the tag at 1080 and the patterns at 1084.
std::vector<std::uint8_t> write_module(const score& s, const std::vector<sample>& samples) {
    std::vector<std::uint8_t> b;
    put_text(b, s.title, 20);
    for (std::size_t slot = 1; slot <= instrument_slots; ++slot) {
        const sample* sm = slot <= samples.size() && !samples[slot - 1].data.empty() ? &samples[slot - 1] : nullptr;
        put_text(b, sm ? sm->name : "", 22);
        // Lengths and loop points are counted in two-byte words, so 1000 bytes are written as 500.
        // An odd length loses a byte here, and check_module then finds the totals unequal.
        put16(b, sm ? sm->data.size() / 2 : 0);
        b.push_back(0);  // finetune
        b.push_back(sm ? sm->volume : 0);
        put16(b, sm ? sm->loop_start / 2 : 0);
        // One word stands for no loop; the checker and the summary also take two bytes or less as
        // one-shot.
        put16(b, sm ? sm->loop_length / 2 : 1);
    }
    b.push_back(static_cast<std::uint8_t>(s.order.size()));
    b.push_back(0);  // restart at order 0: the song loops back to its start
    for (std::size_t i = 0; i < max_orders; ++i) b.push_back(i < s.order.size() ? s.order[i] : 0);
    put_text(b, "M.K.", 4);
    for (const auto& p : s.patterns)
        for (const auto& row : p.rows)
            for (const auto& c : row) {
                // Instrument 0x12, period 0x1AC, effect 0xC and parameter 0x20 become 11 AC 2C 20.
                // A period over 12 bits or an effect over 4 would spill into the instrument's
                // nibbles.
                b.push_back(static_cast<std::uint8_t>((c.instrument & 0xF0) | (c.period >> 8)));
                b.push_back(static_cast<std::uint8_t>(c.period & 0xFF));
                b.push_back(static_cast<std::uint8_t>((c.instrument & 0x0F) << 4 | c.effect));
                b.push_back(c.param);
            }
    for (const auto& sm : samples)
        for (auto v : sm.data) b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

void check_module(const std::vector<std::uint8_t>& b, const std::string& source) {
    auto fail = [&](const std::string& m) { throw build_error(source + ": module " + m); };
    // This test comes first because the header reads below rely on 1084 bytes being there.
    if (b.size() < 1084) fail("is " + std::to_string(b.size()) + " bytes, shorter than a MOD header (1084)");
    if (b.size() > layout::module_region_bytes)
        fail("is " + std::to_string(b.size()) + " bytes, over the " + std::to_string(layout::module_region_bytes) +
             " that fit before the title picture");
    std::string tag(b.begin() + 1080, b.begin() + 1084);
    if (tag == "6CHN" || tag == "8CHN" || tag == "CD81" || tag == "OKTA" || tag.substr(1) == "CHN" ||
        tag.substr(2) == "CH")
        fail("tag '" + tag + "' is not a four-channel module: the intro's player takes 4 channels");
    if (tag != "M.K.") fail("tag at 1080 is '" + tag + "', not 'M.K.'");
    std::size_t orders = b[950];
    if (orders == 0 || orders > max_orders) fail("song length " + std::to_string(orders) + " is outside 1..128");
    std::size_t highest = 0;
    // The pattern count is not stored, so it comes from the highest entry in the whole order
    // table, padding included. A highest entry of 5 means six patterns of 1024 bytes, 6144 in all.
    // A final pattern that no order names would make the sizes disagree.
    for (std::size_t i = 0; i < max_orders; ++i) highest = std::max<std::size_t>(highest, b[952 + i]);
    std::size_t expected = 1084 + (highest + 1) * 1024;
    for (std::size_t slot = 0; slot < instrument_slots; ++slot) {
        std::size_t h = 20 + slot * 30;
        std::size_t len = get16(b, h + 22) * 2, loop_start = get16(b, h + 26) * 2, loop_len = get16(b, h + 28) * 2;
        if (b[h + 25] > 64) fail("instrument " + std::to_string(slot + 1) + " volume is over 64");
        if (len > 0 && loop_len > 2 && loop_start + loop_len > len)
            fail("instrument " + std::to_string(slot + 1) + " loop ends past the sample");
        expected += len;
    }
    if (expected != b.size())
        fail("is " + std::to_string(b.size()) + " bytes but its headers declare " + std::to_string(expected));
}

compiled_module compile_module(const source_text& src) {
    score s = parse_score(src);
    std::vector<sample> samples;
    for (const auto& r : s.instruments) {
        // Slots count from 1 and may come in any order: the vector grows to the highest one seen
        // and gaps stay as empty samples, which the writer turns into blank headers.
        if (samples.size() < static_cast<std::size_t>(r.slot)) samples.resize(static_cast<std::size_t>(r.slot));
        samples[static_cast<std::size_t>(r.slot) - 1] = synthesize(r, src.name);
    }
    auto bytes = write_module(s, samples);
    check_module(bytes, src.name);
    return {std::move(s), std::move(samples), std::move(bytes)};
}

std::string describe_module(const compiled_module& m) {
    const score& s = m.tune;
    const auto& samples = m.samples;
    const std::size_t bytes = m.bytes.size();
    std::ostringstream o;
    o << "title      " << s.title << "\n";
    o << "size       " << bytes << " bytes (room: " << layout::module_region_bytes << ")\n";
    o << "patterns   " << s.patterns.size() << "\n";
    o << "orders     " << s.order.size() << ":";
    for (auto n : s.order) o << " " << s.patterns[n].name;
    o << "\n";
    std::set<std::uint8_t> effects;
    for (const auto& p : s.patterns)
        for (const auto& row : p.rows)
            for (const auto& c : row)
                if (c.effect || c.param) effects.insert(c.effect);
    o << "effects    ";
    for (auto e : effects) o << "0123456789ABCDEF"[e];
    o << "\ninstruments\n";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].data.empty()) continue;
        o << "  " << (i + 1 < 10 ? "0" : "") << i + 1 << " " << samples[i].name << ": " << samples[i].data.size()
          << " bytes, " << (samples[i].loop_length > 2 ? "looped" : "one-shot") << ", volume "
          << static_cast<int>(samples[i].volume) << "\n";
    }
    return o.str();
}

}  // namespace build_data
