// libFuzzer target over the capture tool's command line: the input is the arguments after the
// tool's name, split at NUL bytes. A refused line names its reason; an accepted one stays inside
// every limit the usage text gives, and a video size is the one its text names.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout.h"
#include "capture/options.h"

namespace {

[[noreturn]] void finding(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz_capture_options: %s %s\n", what, detail.c_str());
    std::abort();
}

// The value a decimal text stands for, when it is a whole number of at most 18 digits after any
// leading zeros; nothing for anything else or larger.
bool small_whole(std::string_view text, std::uint64_t& value) {
    while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
    if (text.empty() || text.size() > 18) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

// A size the tool took must be the one its text spells, 4:3, every intro pixel the same width.
void check_size(const std::string& text, const capture::video_size& size) {
    const auto x = text.find('x');
    if (x == std::string::npos) finding("a size without its x", text);
    std::uint64_t w = 0, h = 0;
    if (!small_whole(std::string_view(text).substr(0, x), w) || !small_whole(std::string_view(text).substr(x + 1), h) ||
        w != static_cast<std::uint64_t>(size.width) || h != static_cast<std::uint64_t>(size.height))
        finding("a size other than the one its text names", text);
    if (size.width % layout::screen_width != 0 || size.width > static_cast<int>(capture::max_video_width) ||
        size.height * 4 != size.width * 3)
        finding("a size that is not 4:3 in whole pixels", text);
}

void check_key(const capture::key_press& key, const std::string& text) {
    if (!(key.at_seconds >= 0 && key.at_seconds <= capture::longest_run_seconds) || key.make_code < 1 ||
        key.make_code > 127 || !(key.hold_seconds > 0 && key.hold_seconds <= capture::longest_run_seconds))
        finding("a key outside its limits", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(2);
    words[0] = "tarvelox-capture";
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back() += static_cast<char>(data[i]);
        }
    }
    if (size == 0) words.pop_back();
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::string error;
    const auto o = capture::parse_options(static_cast<int>(words.size()), argv.data(), error);
    if (!o) {
        if (error.empty()) finding("a refusal without its reason");
    } else if (!o->help) {
        if (o->out_dir.empty() && o->video_file.empty()) finding("neither frames nor a video to write");
        if (!(o->seconds > 0 && o->seconds <= capture::longest_run_seconds)) finding("a run length outside 0..3600 s");
        if (o->every < 1) finding("frames taken every 0th frame");
        if (o->fps != 0 && o->fps != 50 && o->fps != 60) finding("a video rate not on offer");
        for (const auto& key : o->keys) check_key(key, "");
        // The line was good, so every word is a switch, an option with its value after '=', an
        // option followed by its value, or the end of options; --size is given once at most.
        std::optional<std::string> size_text;
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::string& word = words[i];
            if (word == "--scale" || word == "--") continue;
            if (word.starts_with("--size=")) size_text = word.substr(7);
            if (word.find('=') != std::string::npos) continue;
            if (word == "--size") size_text = words[i + 1];
            ++i;
        }
        if (size_text) check_size(*size_text, o->size);
    }

    // The value parsers alone, on the whole input as one text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (const auto s = capture::parse_size(text, why)) {
        check_size(text, *s);
    } else if (why.empty()) {
        finding("a size refused without its reason", text);
    }
    why.clear();
    if (const auto k = capture::parse_key(text, why)) {
        check_key(*k, text);
    } else if (why.empty()) {
        finding("a key refused without its reason", text);
    }
    return 0;
}
