/*
 * Keeps a non-owning pointer to the host; current_host aborts until install_host has run.
 */
#include "host.h"

#include <cstdlib>

namespace hw {

namespace {
host* installed = nullptr;
}

void install_host(host& h) { installed = &h; }

host& current_host() {
    if (installed == nullptr) std::abort();
    return *installed;
}

}  // namespace hw
