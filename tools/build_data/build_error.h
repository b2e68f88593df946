// The one failure the builder reports: a broken source or constraint, named with where it broke.
#pragma once

#include <stdexcept>
#include <string>

namespace build_data {

struct build_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "file:line: message", the form compilers use, so editors can jump to the line.
[[noreturn]] inline void fail_at(const std::string& source, std::size_t line, const std::string& message) {
    throw build_error(source + ":" + std::to_string(line) + ": " + message);
}

}  // namespace build_data
