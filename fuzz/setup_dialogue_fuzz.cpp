// libFuzzer target over the set-up dialogue: the input's first byte says how many output devices
// the host offers (up to 12, more than the dialogue lists) and the rest are the console's bytes,
// escape sequences and all, then the end of input. The dialogue always ends, on a device it listed
// (or none) and a rate on offer; where no escape byte comes, its choice is the first key that is one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "common/setup_dialogue.h"

namespace {

class bytes_console final : public hw::console {
public:
    explicit bytes_console(std::string_view keys) : keys_(keys) {}
    int read_key() override {
        if (next_ == keys_.size()) return end_of_input;
        return static_cast<unsigned char>(keys_[next_++]);
    }
    void write(std::string_view text) override { shown += text; }
    std::string shown;

private:
    std::string_view keys_;
    std::size_t next_ = 0;
};

[[noreturn]] void finding(const char* what, const std::string& shown) {
    std::fprintf(stderr, "fuzz_setup_dialogue: %s\n--- console ---\n%s\n", what, shown.c_str());
    std::abort();
}

// What a plain key stream chooses: the first key that is a device's (or '0'), then the first
// after it that is a rate's (its letter in either case); defaults at the end of input.
hosts::setup_choice plain_choice(std::string_view keys, std::size_t listed) {
    hosts::setup_choice c;
    std::size_t i = 0;
    for (; i < keys.size(); ++i)
        if (keys[i] >= '0' && keys[i] <= '9' && static_cast<std::size_t>(keys[i] - '0') <= listed) break;
    if (i == keys.size()) {
        if (listed > 0) c.device = 0;
        return c;
    }
    if (keys[i] == '0') return c;
    c.device = static_cast<std::size_t>(keys[i] - '1');
    for (++i; i < keys.size(); ++i) {
        const char key = keys[i] >= 'a' && keys[i] <= 'z' ? static_cast<char>(keys[i] - 'a' + 'A') : keys[i];
        if (const auto at = hosts::replay_rate_keys.find(key); at != std::string_view::npos) {
            c.replay_rate = hosts::replay_rates[at];
            break;
        }
    }
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t offered = data[0] % 13;
    std::vector<std::string> devices;
    for (std::size_t i = 0; i < offered; ++i) devices.push_back("Output " + std::to_string(i + 1));
    const std::string_view keys(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t listed = std::min(offered, hosts::max_listed_devices);

    bytes_console con(keys);
    const hosts::setup_choice choice = hosts::run_setup_dialogue(con, devices, (data[0] & 0x80) ? "A note" : "");
    if (choice.device && *choice.device >= listed) finding("a device the dialogue did not list", con.shown);
    if (std::find(hosts::replay_rates.begin(), hosts::replay_rates.end(), choice.replay_rate) == hosts::replay_rates.end())
        finding("a rate not on offer", con.shown);
    if (con.shown.empty() || con.shown.back() != '\n') finding("the dialogue's text does not end its line", con.shown);
    if (keys.find('\x1b') == std::string_view::npos) {
        const hosts::setup_choice expected = plain_choice(keys, listed);
        if (expected.device != choice.device || (choice.device && expected.replay_rate != choice.replay_rate))
            finding("a choice other than the first key that is one", con.shown);
    }

    // The same questions answered beforehand, the input's keys taken as the device's name.
    std::string refusal;
    const auto answered = hosts::answer_setup(devices, std::string(keys), std::nullopt, refusal);
    if (answered) {
        if (answered->device && *answered->device >= devices.size()) finding("an answer naming no device", refusal);
        if (answered->device && *answered->device > 0 && devices[*answered->device] != keys)
            finding("an answer choosing another device than the one named", refusal);
    } else if (refusal.empty()) {
        finding("an answer refused without its reason", refusal);
    }
    return 0;
}
