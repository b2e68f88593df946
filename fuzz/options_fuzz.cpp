// libFuzzer target over the real program's command line: the input is the arguments after the
// program's name, split at NUL bytes. A refused line gets one line naming what is wrong; an accepted
// one always gives a window inside its limits, a device name that is not empty and a rate on offer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sdl/options.h"
#include "common/setup_dialogue.h"

namespace {

[[noreturn]] void finding(const char* what, const std::string& error) {
    std::fprintf(stderr, "fuzz_options: %s (error \"%s\")\n", what, error.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back() += static_cast<char>(data[i]);
        }
    }
    if (size == 0) words.clear();
    std::vector<const char*> arguments;
    for (const std::string& w : words) arguments.push_back(w.c_str());

    const auto parsed = hosts::sdl::parse_options(arguments);
    if (!parsed.error.empty()) {
        if (parsed.error.find_first_of("\n\r") != std::string::npos) finding("a refusal of more than one line", parsed.error);
        return 0;
    }
    const auto& o = parsed.chosen;
    if (o.window) {
        const auto [w, h] = *o.window;
        if (w < hosts::sdl::smallest_window.width || h < hosts::sdl::smallest_window.height ||
            w > hosts::sdl::largest_window_side || h > hosts::sdl::largest_window_side)
            finding("an accepted window outside the limits", parsed.error);
    }
    if (o.sound && o.sound->empty()) finding("an accepted empty device name", parsed.error);
    if (o.rate && std::find(hosts::replay_rates.begin(), hosts::replay_rates.end(), *o.rate) == hosts::replay_rates.end())
        finding("an accepted rate not on offer", parsed.error);
    return 0;
}
