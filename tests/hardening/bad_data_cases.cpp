/*
 * Builds the table of missing, damaged and unusual data files, each paired with the outcome
 * expected of it. The contents derive from one complete synthetic file that is cut, lengthened or
 * given another module. Nothing is written to disk here: a case carries only bytes and a file
 * kind, and the user of the table has to create the file.
 */
#include "bad_data_cases.h"

#include <random>

#include "driver/data_file.h"
#include "layout.h"
#include "support/small_modules.h"
#include "support/synthetic_data_file.h"

namespace hardening {

namespace {

using bytes = std::vector<std::uint8_t>;

// `size` must not exceed `whole.size()`, as the end iterator is not checked.
bytes cut(const bytes& whole, std::size_t size) { return bytes(whole.begin(), whole.begin() + size); }

// The complete file with its module region replaced (the rest of the region zero).
bytes with_module(const bytes& whole, const bytes& module) {
    bytes b = whole;
    // Zeroing first keeps the tail of the old module from showing behind a shorter new one; an
    // empty `module` leaves the region all zero.
    std::fill(b.begin(), b.begin() + layout::module_region_bytes, std::uint8_t{0});
    // `module` must fit in layout::module_region_bytes, or the copy runs on into the data behind
    // the region.
    std::copy(module.begin(), module.end(), b.begin());
    return b;
}

}  // namespace

std::vector<bad_data_case> bad_data_cases() {
    const bytes whole = test_support::data_file();
    // Only the size matters here: cut_in_module_samples ends 32 bytes before it.
    const std::size_t module_bytes = test_support::small_module(test_support::module_form::tagged_mk).size();
    // The fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 noise(0x7a11);
    bytes garbage(layout::module_region_bytes);
    for (auto& v : garbage) v = static_cast<std::uint8_t>(noise());
    bytes longer = whole;
    // resize keeps the existing bytes and fills only the added ones with 0xEE.
    longer.resize(layout::data_file_bytes + 4096, 0xEE);

    using enum outcome;
    // The unreadable case holds the complete contents, so its file kind alone accounts for the
    // refusal.
    return {
        {"no_file", file_kind::absent, {}, cut_short},
        {"empty_file", file_kind::regular, {}, cut_short},
        {"directory", file_kind::directory, {}, cut_short},
        {"unreadable", file_kind::unreadable, whole, cut_short},
        // Any file shorter than the layout is refused before its module is read, wherever it ends.
        {"cut_in_module_header", file_kind::regular, cut(whole, 1000), cut_short},
        {"cut_in_module_samples", file_kind::regular, cut(whole, module_bytes - 32), cut_short},
        {"cut_after_module", file_kind::regular, cut(whole, 20000), cut_short},
        {"cut_in_title_picture", file_kind::regular, cut(whole, layout::title_picture_offset + 32000), cut_short},
        {"cut_in_title_palette", file_kind::regular, cut(whole, layout::title_palette_offset + 100), cut_short},
        {"cut_in_background_picture", file_kind::regular, cut(whole, layout::background_picture_offset + 32000),
         cut_short},
        {"cut_in_background_palette", file_kind::regular, cut(whole, layout::background_palette_offset + 100),
         cut_short},
        {"cut_in_font_sheet", file_kind::regular, cut(whole, layout::font_sheet_offset + 32000), cut_short},
        {"one_byte_short", file_kind::regular, cut(whole, layout::data_file_bytes - 1), cut_short},
        {"longer_than_complete", file_kind::regular, longer, runs},
        {"garbage_module", file_kind::regular, with_module(whole, garbage), corrupted},
        {"zeroed_module", file_kind::regular, with_module(whole, {}), corrupted},
        {"module_15_instruments", file_kind::regular, with_module(whole, test_support::small_module(test_support::module_form::instruments_15)),
         runs},
        {"module_flt4", file_kind::regular, with_module(whole, test_support::small_module(test_support::module_form::tagged_flt4)), runs},
    };
}

const char* outcome_name(outcome o) {
    switch (o) {
        case outcome::corrupted: return "corrupted";
        case outcome::runs: return "runs";
        case outcome::cut_short: return "cut_short";
    }
    // Reached only by a value without a case above; a new enumerator needs its own, or it is
    // reported as "runs".
    return "runs";
}

const char* kind_name(file_kind k) {
    switch (k) {
        case file_kind::absent: return "absent";
        case file_kind::regular: return "regular";
        case file_kind::directory: return "directory";
        case file_kind::unreadable: return "unreadable";
    }
    return "regular";
}

}  // namespace hardening
