// Two pixels or lines mixed, as a window pixel on the edge of two intro pixels shows them: 8-bit
// channels in the low three bytes of a 32-bit pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hosts::picture {

// `a` and `b` blended with `weight`/256 of `b`; the top byte is `a`'s.
constexpr std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t rb = ((a & 0xff00ffu) * (256 - weight) + (b & 0xff00ffu) * weight) >> 8;
    const std::uint32_t g = ((a & 0x00ff00u) * (256 - weight) + (b & 0x00ff00u) * weight) >> 8;
    return (a & 0xff000000u) | (rb & 0xff00ffu) | (g & 0x00ff00u);
}

#if defined(__SSE2__)
// Four pixels of `a` and `b` blended at once, each channel a 16-bit lane: a * (256 - w) + b * w
// fits 16 bits unsigned (at most 255 * 256).
inline __m128i blend4(__m128i a, __m128i b, __m128i weight, __m128i rest) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), rest), _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), weight)), 8);
    const __m128i high = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), rest), _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), weight)), 8);
    return _mm_packus_epi16(low, high);
}
#endif

// `pixels` of lines `a` and `b` blended into `out`.
inline void blend_line(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, std::size_t pixels,
                       std::uint32_t weight) {
    std::size_t done = 0;
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i rest = _mm_set1_epi16(static_cast<short>(256 - weight));
    done = pixels - pixels % 4;
    for (std::size_t i = 0; i < done; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         blend4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), w, rest));
    }
#endif
    for (std::size_t i = done; i < pixels; ++i) out[i] = blend(a[i], b[i], weight);
}

// Copies a line into memory that another reads: the frame buffer, the rows the X server takes.
// Every frame of a fade rewrites all of it, and it is not read back: stores that bypass the cache
// halve the memory traffic, which is most of the cost of a frame. stream_fence() after the last.
inline void stream_line(void* to, const std::uint32_t* line, std::size_t pixels) {
    auto* out = static_cast<std::uint8_t*>(to);
#if defined(__SSE2__)
    std::size_t i = 0;
    while (i < pixels && (reinterpret_cast<std::uintptr_t>(out + 4 * i) & 15) != 0) {
        std::memcpy(out + 4 * i, line + i, 4);
        ++i;
    }
    for (; i + 4 <= pixels; i += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i)));
    }
    if (i < pixels) std::memcpy(out + 4 * i, line + i, 4 * (pixels - i));
#else
    std::memcpy(out, line, 4 * pixels);
#endif
}

// Blends two lines into `out`, `weight`/256 of the second: a window line on the edge of two intro
// rows, stored as stream_line stores.
inline void stream_blended_line(void* to, const std::uint32_t* first, const std::uint32_t* second, std::size_t pixels,
                      std::uint32_t weight) {
    auto* out = static_cast<std::uint8_t*>(to);
    std::size_t i = 0;
#if defined(__SSE2__)
    while (i < pixels && (reinterpret_cast<std::uintptr_t>(out + 4 * i) & 15) != 0) {
        const std::uint32_t c = blend(first[i], second[i], weight);
        std::memcpy(out + 4 * i, &c, 4);
        ++i;
    }
    const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i rest = _mm_set1_epi16(static_cast<short>(256 - weight));
    for (; i + 4 <= pixels; i += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                         blend4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + i)), w, rest));
    }
#endif
    for (; i < pixels; ++i) {
        const std::uint32_t c = blend(first[i], second[i], weight);
        std::memcpy(out + 4 * i, &c, 4);
    }
}

// The streamed stores seen by all before what follows.
inline void stream_fence() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace hosts::picture
