// Intro rows through the colour table and the column taps, at the picture's width: what the frame
// buffer back end and the page's sharp picture draw their lines from. A line on the edge of two
// rows needs both, and lines go down the picture, so the last two rows scaled are kept.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "layout.h"
#include "common/picture/pixel_blend.h"
#include "common/picture/scaling.h"

namespace hosts::picture {

class row_scaler {
public:
    // The taps across the picture; where no column blends and the width is a whole factor, rows are
    // widened pixel by pixel instead, several times quicker than a tap per output pixel.
    void set_columns(std::vector<tap> across) {
        columns_ = std::move(across);
        const int width = static_cast<int>(columns_.size());
        const int factor = width / layout::screen_width;
        const bool blends = std::any_of(columns_.begin(), columns_.end(), [](const tap& t) { return t.weight != 0; });
        widen_ = !blends && factor >= 1 && width % layout::screen_width == 0 && factor <= static_cast<int>(std::size(wideners))
                     ? wideners[factor - 1]
                     : nullptr;
#if defined(__SSE2__)
        store_ = widen_ != nullptr ? storers[factor - 1] : nullptr;
#endif
        for (auto& row : scaled_) row.assign(columns_.size(), 0);
        forget();
    }

    // The screen and the colours the next rows come from; forgets the rows scaled before.
    void begin(const std::uint8_t* screen, const std::uint32_t* colours) {
        screen_ = screen;
        colours_ = colours;
        forget();
    }

    // Where the width is a whole factor of the picture's (3 at the window's opening size), a window
    // line straight into `to` (16-byte aligned) with stream_line's stores: row `row`, or where
    // `weight` is not 0 its blend with the next row, `weight`/256 of that. Rows are looked up and
    // blended as the picture has them, at a fraction of the pixels, and each four widened by
    // shuffles as they are stored. False, with nothing written, where the width or `to` does not
    // suit.
    bool stream_widened(void* to, int row, std::uint32_t weight) {
#if defined(__SSE2__)
        if (store_ == nullptr || (reinterpret_cast<std::uintptr_t>(to) & 15) != 0) return false;
        const std::uint32_t* line = narrow(row);
        if (weight != 0) {
            blend_line(blended_.data(), line, narrow(row + 1), layout::screen_width, weight);
            line = blended_.data();
        }
        store_(line, to);
        return true;
#else
        (void)to, (void)row, (void)weight;
        return false;
#endif
    }

    // Intro row `row`, scaled: as wide as the taps.
    const std::uint32_t* row(int row) {
        for (std::size_t slot = 0; slot < scaled_.size(); ++slot) {
            if (scaled_of_[slot] == row) return scaled_[slot].data();
        }
        // Lines go down the picture: the row further up is done with.
        const std::size_t slot = scaled_of_[0] < scaled_of_[1] ? 0 : 1;
        scaled_of_[slot] = row;
        std::uint32_t* out = scaled_[slot].data();
        const std::uint8_t* in = screen_ + static_cast<std::size_t>(row) * layout::screen_width;
        if (widen_ != nullptr) {
            widen_(narrow(row), out);
        } else {
            for (std::size_t x = 0; x < columns_.size(); ++x) {
                const tap t = columns_[x];
                const std::uint32_t c = colours_[in[t.from]];
                out[x] = t.weight == 0 ? c : blend(c, colours_[in[t.from + 1]], t.weight);
            }
        }
        return out;
    }

private:
    // Row `row` through the colour table, as wide as the picture; the last two are kept, like the
    // scaled ones.
    const std::uint32_t* narrow(int row) {
        for (std::size_t slot = 0; slot < narrow_.size(); ++slot) {
            if (narrow_of_[slot] == row) return narrow_[slot].data();
        }
        const std::size_t slot = narrow_of_[0] < narrow_of_[1] ? 0 : 1;
        narrow_of_[slot] = row;
        const std::uint8_t* __restrict in = screen_ + static_cast<std::size_t>(row) * layout::screen_width;
        const std::uint32_t* __restrict table = colours_;
        std::uint32_t* __restrict out = narrow_[slot].data();
        for (int x = 0; x < layout::screen_width; ++x) out[x] = table[in[x]];
        return out;
    }

    template <int factor>
    static void widen_line(const std::uint32_t* in, std::uint32_t* out) {
        for (int x = 0; x < layout::screen_width; ++x) {
            for (int k = 0; k < factor; ++k) *out++ = in[x];
        }
    }
    using widener = void (*)(const std::uint32_t*, std::uint32_t*);
#if defined(__SSE2__)
    // Four pixels, `factor` times each: store j's lanes are pixels (4j + lane) / factor.
    template <int factor, int store>
    static void store_one(__m128i four, __m128i*& out) {
        constexpr int lanes = _MM_SHUFFLE((4 * store + 3) / factor, (4 * store + 2) / factor, (4 * store + 1) / factor,
                                          (4 * store) / factor);
        _mm_stream_si128(out++, _mm_shuffle_epi32(four, lanes));
    }
    template <int factor, int... store>
    static void store_four(__m128i four, __m128i*& out, std::integer_sequence<int, store...>) {
        (store_one<factor, store>(four, out), ...);
    }
    template <int factor>
    static void store_line(const std::uint32_t* in, void* to) {
        auto* out = static_cast<__m128i*>(to);
        for (int x = 0; x < layout::screen_width; x += 4) {
            store_four<factor>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), out,
                               std::make_integer_sequence<int, factor>{});
        }
    }
    static constexpr void (*storers[])(const std::uint32_t*, void*) = {
        store_line<1>, store_line<2>, store_line<3>, store_line<4>, store_line<5>, store_line<6>, store_line<7>, store_line<8>};
#endif
    static constexpr widener wideners[] = {widen_line<1>, widen_line<2>, widen_line<3>, widen_line<4>,
                                           widen_line<5>, widen_line<6>, widen_line<7>, widen_line<8>};

    void forget() {
        scaled_of_ = {-1, -1};
        narrow_of_ = {-1, -1};
    }

    std::vector<tap> columns_;
    widener widen_ = nullptr;
    const std::uint8_t* screen_ = nullptr;
    const std::uint32_t* colours_ = nullptr;
    std::array<std::vector<std::uint32_t>, 2> scaled_;
    std::array<int, 2> scaled_of_{-1, -1};
    std::array<std::array<std::uint32_t, layout::screen_width>, 2> narrow_{};
    std::array<int, 2> narrow_of_{-1, -1};
    // The same members with SSE2 or without, as units built either way share the class: the
    // shuffle widening for a whole factor, and an edge's two rows blended before it.
    [[maybe_unused]] void (*store_)(const std::uint32_t*, void*) = nullptr;
    [[maybe_unused]] std::array<std::uint32_t, layout::screen_width> blended_{};
};

}  // namespace hosts::picture
