// Bytes the process holds on its heap right now, under AddressSanitizer's allocator or glibc's.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TARVELOX_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVELOX_HEAP_FROM_ASAN 1
#endif
#endif

#if defined(TARVELOX_HEAP_FROM_ASAN)
// From the sanitizer runtime's allocator interface; gcc ships the runtime but not its header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace hardening {

inline std::size_t allocated_bytes() {
#if defined(TARVELOX_HEAP_FROM_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

}  // namespace hardening
