// Reads glyph art in blocks ("glyphs A B C" then one line per glyph row, one art column per glyph) and
// puts every glyph exactly into the cell the layout's glyph cells give it (the cells the intro cuts it from).
#include "build_data/fonts.h"

#include <algorithm>
#include <functional>

#include "build_data/build_error.h"
#include "glyph_cells.h"

namespace build_data {

namespace {

// A glyph name: one character, a three-digit byte, or a word the font file defines.
int name_to_byte(const std::string& name) {
    // A single digit is the character itself: "5" gives 53, not 5. The cast keeps bytes above 127
    // positive; as a signed char, 255 would turn into -1 and look like an unknown name.
    if (name.size() == 1) return static_cast<unsigned char>(name[0]);
    // Words in a header are separated by blanks, so the blank itself needs a spelled name, and so
    // does the zero byte.
    if (name == "space") return ' ';
    if (name == "end") return 0;
    // Only 128 to 255 may be written as numbers: "200" gives 200, while "065" is refused, which
    // leaves the character A with the one spelling "A".
    if (name.size() == 3 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int v = std::stoi(name);
        if (v > 127 && v < 256) return v;
    }
    // No byte has this value, so callers can tell an unknown name from "end", which is 0.
    return -1;
}

// The reverse of name_to_byte, used in error messages so that they show a glyph under the name the
// font file would use for it.
std::string byte_name(std::uint8_t b) {
    if (b == 0) return "end";
    if (b == ' ') return "space";
    if (b > 127) return std::to_string(b);
    return std::string(1, static_cast<char>(b));
}

// Walks the blocks of a font file and hands each glyph's art to 'store' with the line of its header.
void read_blocks(const source_text& src, int rows,
                 const std::function<int(const std::string&, std::size_t)>& width_of,
                 const std::function<void(const std::string&, glyph_art, std::size_t)>& store,
                 const std::function<void(const std::vector<std::string>&, std::size_t)>& other) {
    // The index i is shared by the outer loop and the row loop below: each pass consumes a blank
    // line, one line for 'other', or a header with all its art rows.
    std::size_t i = 0;
    const auto& lines = src.lines;
    while (i < lines.size()) {
        auto words = split_words(lines[i].text);
        if (words.empty()) {
            ++i;
            continue;
        }
        // What another keyword means is left to the caller: the secret font reads its style
        // settings there, the other two parsers fail.
        if (words[0] != "glyphs") {
            other(words, lines[i].number);
            ++i;
            continue;
        }
        const std::size_t header = lines[i].number;
        std::vector<std::string> names(words.begin() + 1, words.end());
        if (names.empty()) fail_at(src.name, header, "'glyphs' names no glyph");
        std::vector<glyph_art> art(names.size());
        std::vector<int> widths;
        // Widths are asked for before any art is read, so a width_of that rejects a name reports
        // it at the header line.
        for (const auto& n : names) widths.push_back(width_of(n, header));
        ++i;
        // Advances r and i together, so after the last row i stands on the first line below the
        // art.
        for (int r = 0; r < rows; ++r, ++i) {
            // A blank line or the end of the file cuts the block short. With rows at 10 and a
            // blank after the seventh row, r is 7 and the message says 7 rows; at the end of the
            // file there is no line to name, so the header's is used.
            if (i >= lines.size() || split_words(lines[i].text).empty())
                fail_at(src.name, i < lines.size() ? lines[i].number : header,
                        "glyph block has " + std::to_string(r) + " rows of art; these glyphs are " +
                            std::to_string(rows) + " rows high");
            auto cols = split_words(lines[i].text);
            // Column g of a row belongs to name g of the header, so the counts must agree before
            // cols[g] is used below.
            if (cols.size() != names.size())
                fail_at(src.name, lines[i].number, "row has " + std::to_string(cols.size()) + " art columns for " +
                                                       std::to_string(names.size()) + " glyphs");
            for (std::size_t g = 0; g < names.size(); ++g) {
                if (static_cast<int>(cols[g].size()) != widths[g])
                    fail_at(src.name, lines[i].number, "glyph '" + names[g] + "' art is " +
                                                           std::to_string(cols[g].size()) + " wide, its cell is " +
                                                           std::to_string(widths[g]));
                // Only '#' counts as ink when the sheet is drawn, so a mistyped character would
                // otherwise pass silently as an empty pixel.
                if (cols[g].find_first_not_of("#.") != std::string::npos)
                    fail_at(src.name, lines[i].number, "glyph '" + names[g] + "' art uses a character other than # and .");
                art[g].push_back(cols[g]);
            }
        }
        // Below the art only a blank line, the end of the file or another "glyphs" header may
        // follow. Any other line counts as an extra row, even a "style" line, which therefore
        // needs a blank line before it.
        if (i < lines.size() && !split_words(lines[i].text).empty() && split_words(lines[i].text)[0] != "glyphs")
            fail_at(src.name, lines[i].number, "glyph block has more than " + std::to_string(rows) + " rows of art");
        // Glyphs are handed over only once the whole block has passed its checks. The line passed
        // is the header's, so a duplicate is reported there and not at its art.
        for (std::size_t g = 0; g < names.size(); ++g) store(names[g], art[g], header);
    }
}

// Looks only at the first count entries, so count must not exceed N. The first match wins, and -1
// means the byte is absent.
template <std::size_t N>
int index_in(const std::array<std::uint8_t, N>& set, int byte, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (set[i] == byte) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Puts each glyph at its index in the page character set, the same index that selects its cell
// edges, so the order of glyphs in the source file does not matter.
page_font parse_page_font(const source_text& src) {
    page_font f;
    std::array<bool, page_glyphs> seen{};
    auto index_of = [&](const std::string& n, std::size_t line) {
        int b = name_to_byte(n);
        // Requiring more than a blank refuses "space", "end" and unknown names (-1) without a
        // search; the page font draws none of them.
        int i = b > ' ' ? index_in(layout::page_character_set, b, page_glyphs) : -1;
        if (i < 0) fail_at(src.name, line, "'" + n + "' is not a glyph of the page font");
        return static_cast<std::size_t>(i);
    };
    read_blocks(
        src, layout::page_glyph_rows,
        [&](const std::string& n, std::size_t line) {
            auto i = index_of(n, line);
            // Page glyphs vary in width, and the right edge is inclusive: a cell from column 10 to
            // column 14 takes art 5 wide.
            return layout::page_glyph_right[i] - layout::page_glyph_left[i] + 1;
        },
        [&](const std::string& n, glyph_art art, std::size_t line) {
            auto i = index_of(n, line);
            // Tested by index and not by name, so a glyph given once as a raw byte and once as its
            // three-digit number still counts as drawn twice.
            if (seen[i]) fail_at(src.name, line, "glyph '" + n + "' is drawn twice");
            seen[i] = true;
            f.glyphs[i] = std::move(art);
        },
        [&](const std::vector<std::string>& words, std::size_t line) {
            fail_at(src.name, line, "unknown keyword '" + words[0] + "'");
        });
    // A missing glyph has no line to point at, so the message carries only the file name and the
    // glyph.
    for (std::size_t i = 0; i < page_glyphs; ++i)
        if (!seen[i])
            throw build_error(src.name + ": glyph '" + byte_name(layout::page_character_set[i]) + "' is missing");
    return f;
}

secret_font parse_secret_font(const source_text& src) {
    secret_font f;
    std::array<bool, secret_cells_used> seen{};
    auto index_of = [&](const std::string& n, std::size_t line) {
        int b = name_to_byte(n);
        // The zero byte matches the set's terminator, which is why its cell follows the 47 characters.
        int i = b < 0 ? -1 : index_in(layout::secret_character_set, b, secret_cells_used);
        if (i < 0) fail_at(src.name, line, "'" + n + "' is not a glyph of the secret font");
        return static_cast<std::size_t>(i);
    };
    // All secret faces share one width, so the width callback ignores the name; an unknown name is
    // caught only when its finished art is stored.
    read_blocks(
        src, secret_face_height, [](const std::string&, std::size_t) { return secret_face_width; },
        [&](const std::string& n, glyph_art art, std::size_t line) {
            auto i = index_of(n, line);
            if (seen[i]) fail_at(src.name, line, "glyph '" + n + "' is drawn twice");
            seen[i] = true;
            f.faces[i] = std::move(art);
        },
        [&](const std::vector<std::string>& words, std::size_t line) {
            if (words[0] != "style") fail_at(src.name, line, "unknown keyword '" + words[0] + "'");
            // One style line may hold several settings, and they may be spread over several lines;
            // a key given again replaces its earlier value.
            for (std::size_t w = 1; w < words.size(); ++w) {
                auto eq = words[w].find('=');
                if (eq == std::string::npos) fail_at(src.name, line, "style setting '" + words[w] + "' is not key=value");
                auto key = words[w].substr(0, eq);
                long v = parse_integer(words[w].substr(eq + 1), src.name, line, 0, 255);
                // The split is a row number and not a colour, so it leaves the loop before the
                // colour limits below: split=22 is allowed, face=22 is not.
                if (key == "split") {
                    f.style.split = static_cast<int>(v);
                    continue;
                }
                if (v == layout::secret_transparent)
                    fail_at(src.name, line, "style " + key + "=22 would be transparent in the secret font");
                if (v > 79) fail_at(src.name, line, "style " + key + "=" + std::to_string(v) + " is outside colours 0..79");
                auto b = static_cast<std::uint8_t>(v);
                if (key == "face") f.style.face = b;
                else if (key == "lower") f.style.lower = b;
                else if (key == "shadow") f.style.shadow = b;
                else fail_at(src.name, line, "unknown style setting '" + key + "'");
            }
        });
    // The used cells include the one for the zero byte, so a font file without a glyph named "end"
    // fails here.
    for (std::size_t i = 0; i < secret_cells_used; ++i)
        if (!seen[i])
            throw build_error(src.name + ": glyph '" + byte_name(layout::secret_character_set[i]) + "' is missing");
    return f;
}

// Names are kept as written, without name_to_byte, so a letter may have a name of any length. No
// set of required letters is checked; the map holds just what the file draws.
std::map<std::string, glyph_art> parse_letter_art(const source_text& src, int rows, int width) {
    std::map<std::string, glyph_art> letters;
    read_blocks(
        src, rows, [width](const std::string&, std::size_t) { return width; },
        [&](const std::string& n, glyph_art art, std::size_t line) {
            if (!letters.emplace(n, std::move(art)).second) fail_at(src.name, line, "letter '" + n + "' is drawn twice");
        },
        [&](const std::vector<std::string>& words, std::size_t line) {
            fail_at(src.name, line, "unknown keyword '" + words[0] + "'");
        });
    return letters;
}

image draw_font_sheet(const page_font& page, const secret_font& secret, std::uint8_t page_ink) {
    image sheet;
    // Only '#' pixels are written, so the dots of a glyph leave the sheet as it was.
    for (std::size_t i = 0; i < page_glyphs; ++i) {
        const auto& art = page.glyphs[i];
        for (std::size_t r = 0; r < art.size(); ++r)
            for (std::size_t c = 0; c < art[r].size(); ++c)
                if (art[r][c] == '#')
                    sheet.set(layout::page_glyph_left[i] + static_cast<int>(c), layout::page_glyph_top[i] + static_cast<int>(r),
                              page_ink);
    }
    // Fills every secret cell, including those past the used ones, and must run before the faces
    // are drawn, as it would wipe them out.
    for (std::size_t i = 0; i < layout::secret_cell_count; ++i)
        for (int y = 0; y < layout::secret_cell_height; ++y)
            for (int x = 0; x < layout::secret_cell_width; ++x)
                sheet.set(layout::secret_cell_left[i] + x, layout::secret_cell_top[i] + y, layout::secret_transparent);
    const auto& st = secret.style;
    for (std::size_t i = 0; i < secret_cells_used; ++i) {
        const auto& art = secret.faces[i];
        const int left = layout::secret_cell_left[i], top = layout::secret_cell_top[i];
        // Answers false outside the face, which lets the loop below ask about column or row -1 and
        // one past the last without reading beyond the art.
        auto ink = [&](int x, int y) {
            return y >= 0 && x >= 0 && y < secret_face_height && x < secret_face_width &&
                   art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
        };
        // Runs one pixel past the face on the right and at the bottom, because the shadow falls
        // one pixel down and to the right; the cell must have room for it.
        for (int y = 0; y <= secret_face_height; ++y)
            for (int x = 0; x <= secret_face_width; ++x) {
                // Ink is tested first, so a face pixel is never covered by a neighbour's shadow.
                // With split 5, a lone '#' at column 2, row 3 is drawn in the face colour with its
                // shadow at column 3, row 4; from row 5 down, ink takes the lower colour. Pixels
                // that are neither stay transparent.
                if (ink(x, y)) sheet.set(left + x, top + y, y < st.split ? st.face : st.lower);
                else if (ink(x - 1, y - 1)) sheet.set(left + x, top + y, st.shadow);
            }
    }
    return sheet;
}

// Works from the finished pixels and not from the art, so it tests the result of the cell tables
// and the drawing together. The first problem found is thrown.
void check_font_sheet(const image& sheet, const secret_style& style, const std::string& name) {
    std::vector<int> owner(sheet.px.size(), -1);  // -1 outside all cells, 0 page cell, 1 secret cell
    for (std::size_t i = 0; i < page_glyphs; ++i)
        for (int y = layout::page_glyph_top[i]; y < layout::page_glyph_top[i] + layout::page_glyph_rows; ++y)
            for (int x = layout::page_glyph_left[i]; x <= layout::page_glyph_right[i]; ++x)
                owner[static_cast<std::size_t>(y * screen_width + x)] = 0;
    // Marks unused secret cells too, since draw_font_sheet fills them with the transparent colour,
    // which is not 0 and would otherwise count as stray ink.
    for (std::size_t i = 0; i < layout::secret_cell_count; ++i)
        for (int y = 0; y < layout::secret_cell_height; ++y)
            for (int x = 0; x < layout::secret_cell_width; ++x)
                owner[static_cast<std::size_t>((layout::secret_cell_top[i] + y) * screen_width + layout::secret_cell_left[i] + x)] = 1;
    // Every pixel that belongs to no cell must be 0. The owner map uses the same row-by-row order
    // as the sheet's pixels.
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (owner[static_cast<std::size_t>(y * screen_width + x)] < 0 && sheet.at(x, y) != 0)
                throw build_error(name + ": ink " + std::to_string(sheet.at(x, y)) + " at (" + std::to_string(x) + "," +
                                  std::to_string(y) + ") lies outside every glyph cell");
    // Catches a glyph drawn entirely in dots, and also a page_ink of 0, which would leave every
    // page glyph empty.
    for (std::size_t i = 0; i < page_glyphs; ++i) {
        bool any = false;
        for (int y = layout::page_glyph_top[i]; y < layout::page_glyph_top[i] + layout::page_glyph_rows; ++y)
            for (int x = layout::page_glyph_left[i]; x <= layout::page_glyph_right[i]; ++x) any |= sheet.at(x, y) != 0;
        if (!any) throw build_error(name + ": page glyph '" + byte_name(layout::page_character_set[i]) + "' has no ink");
    }
    // Only cells that carry a face are examined; the remaining ones hold nothing but the fill.
    for (std::size_t i = 0; i < secret_cells_used; ++i) {
        int transparent = 0;
        for (int y = 0; y < layout::secret_cell_height; ++y)
            for (int x = 0; x < layout::secret_cell_width; ++x) {
                // Sheet coordinates, not cell ones, so the message points at the pixel to look for
                // in the sheet.
                int px = layout::secret_cell_left[i] + x, py = layout::secret_cell_top[i] + y;
                auto v = sheet.at(px, py);
                if (v == layout::secret_transparent) ++transparent;
                else if (v != style.face && v != style.lower && v != style.shadow)
                    throw build_error(name + ": secret cell " + std::to_string(i) + " ('" +
                                      byte_name(layout::secret_character_set[i]) + "') holds colour " + std::to_string(v) +
                                      " at (" + std::to_string(px) + "," + std::to_string(py) +
                                      "): only its face, shadow and the transparent 22 belong there");
            }
        // The count covers the whole cell, so pixels beside or below the face satisfy it as well
        // as gaps within it.
        if (transparent == 0)
            throw build_error(name + ": secret cell " + std::to_string(i) + " ('" + byte_name(layout::secret_character_set[i]) +
                              "') has no pixel of the transparent colour 22");
    }
}

}  // namespace build_data
