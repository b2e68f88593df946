// Small, valid four-channel modules in each form the data file may carry, built byte by byte so
// the hardening cases and the fuzz corpus do not depend on the real data file.
#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

enum class module_form {
    tagged_mk,     // 31 instruments, "M.K." at 1080
    tagged_flt4,   // 31 instruments, "FLT4" at 1080
    instruments_15 // the older form: 15 instruments, no tag, patterns from 600
};

// One looping square-wave instrument playing a short phrase over two patterns.
std::vector<std::uint8_t> small_module(module_form form);

}  // namespace test_support
