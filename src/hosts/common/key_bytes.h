// A keyboard's keys as the PC keyboard controller's bytes, for a host whose keys come as codes of
// its own (SDL's scancodes, libretro's key codes): a table of set-1 make codes, read as the make code
// on a press and the make code with the break bit on a release.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "hardware/scan_codes.h"

namespace hosts {

template <typename Key>
struct key_make {
    Key key;
    std::uint8_t make;
};

// Keys are numbered below `Keys`; a key not in the table has no PC counterpart.
template <std::size_t Keys>
class make_code_table {
public:
    template <typename Key, std::size_t N>
    constexpr explicit make_code_table(const key_make<Key> (&entries)[N]) {
        for (const key_make<Key>& e : entries) codes_[static_cast<std::size_t>(e.key)] = e.make;
    }

    std::optional<std::uint8_t> byte(std::size_t key, bool down) const {
        if (key >= Keys || codes_[key] == 0) return std::nullopt;
        return down ? codes_[key] : static_cast<std::uint8_t>(codes_[key] | hw::break_bit);
    }

private:
    std::array<std::uint8_t, Keys> codes_{};
};

}  // namespace hosts
