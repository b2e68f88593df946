// What the terminal console does alike on every system: its output is the C library's standard
// output, flushed at once so a question shows before its answer is read.
#include "common/system/terminal_console.h"

#include <cstdio>

namespace hosts::system {

void terminal_console::write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace hosts::system
