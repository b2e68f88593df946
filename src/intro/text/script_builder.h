// Builds the built-in scripts at compile time from readable pieces (text, named control bytes,
// indents), so the scripts read as their pages do and still live in constant-initialised arrays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace text::script {

struct byte_counter {
    std::size_t size = 0;
    constexpr void put(std::uint8_t) { ++size; }
};

template <std::size_t N>
struct byte_writer {
    std::array<std::uint8_t, N> bytes{};
    std::size_t at = 0;
    constexpr void put(std::uint8_t b) { bytes[at++] = b; }
};

// What a script's text is written to: `out(pieces...)` appends pieces, `out.line(indent, pieces...)`
// appends `indent` spaces, the pieces and the new-line code.
template <class Sink>
struct script_out {
    // Both scripts end a line with code 1.
    static constexpr std::uint8_t new_line = 1;
    Sink sink{};

    constexpr void append(std::string_view text) {
        for (const char c : text) sink.put(static_cast<std::uint8_t>(c));
    }
    constexpr void append(std::uint8_t byte) { sink.put(byte); }

    template <class... Pieces>
    constexpr void operator()(Pieces... pieces) {
        (append(pieces), ...);
    }

    template <class... Pieces>
    constexpr void line(std::size_t indent, Pieces... pieces) {
        for (std::size_t i = 0; i < indent; ++i) sink.put(' ');
        (append(pieces), ...);
        sink.put(new_line);
    }
};

// `Text::write(out)` is run twice: once to measure the script, once to fill an array of that size.
template <class Text>
constexpr auto build() {
    constexpr std::size_t size = [] {
        script_out<byte_counter> out{};
        Text::write(out);
        return out.sink.size;
    }();
    script_out<byte_writer<size>> out{};
    Text::write(out);
    return out.sink.bytes;
}

}  // namespace text::script
