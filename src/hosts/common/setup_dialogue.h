// The music kit's set-up dialogue: output device, then replay rate, one key per choice on the text
// console. Keys outside the offered choices are ignored and there is no way to cancel; at the end of
// input the remaining choices take their defaults, so scripts never hang.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"

namespace hosts {

// The replay rates on offer, each with its key: 1..9 for 4000 to 36000 Hz in steps of 4000, then A and
// B (either case) for the two fastest.
inline constexpr std::array<std::int32_t, 11> replay_rates = {4000,  8000,  12000, 16000, 20000, 24000,
                                                              28000, 32000, 36000, 44100, 62799};
inline constexpr std::string_view replay_rate_keys = "123456789AB";
static_assert(replay_rate_keys.size() == replay_rates.size());
inline constexpr std::int32_t default_replay_rate = 44100;
// Devices take the keys 1..9; 0 is the silent choice.
inline constexpr std::size_t max_listed_devices = 9;

struct setup_choice {
    std::optional<std::size_t> device;  // index into the offered devices; empty for no sound
    std::int32_t replay_rate = default_replay_rate;
};

// `devices` are the host's output devices, the first of them the default; `note` is an optional line
// about the sound system shown under the heading. Lists at most max_listed_devices of them.
setup_choice run_setup_dialogue(hw::console& con, const std::vector<std::string>& devices, std::string_view note = {});

// The dialogue's questions answered beforehand, as the command line does: the device by name ("default"
// is the first of `devices`, "none" no sound) or left open, the rate or left open; what is left open
// takes its default. Empty when the device is not on offer, with `refusal` naming it and what is.
std::optional<setup_choice> answer_setup(const std::vector<std::string>& devices, const std::optional<std::string>& device,
                                         std::optional<std::int32_t> rate, std::string& refusal);
// The dialogue's keys for answers given beforehand (the page's address, the core's option): the first
// device's key or the silent choice's, then the rate's; empty when the rate is not one the dialogue
// offers, so that the dialogue asks.
std::string answer_keys(bool sound, std::int32_t rate);
// One line for the console saying what the answers chose, in place of the dialogue.
std::string describe_choice(const setup_choice& choice, const std::vector<std::string>& devices);
// The dialogue's key for `rate`, or 0 when the rate is not on offer.
char replay_rate_key(std::int32_t rate);
// The rates on offer for a refusal: "4000, 8000, ..., 62799".
std::string replay_rates_listed();

}  // namespace hosts
