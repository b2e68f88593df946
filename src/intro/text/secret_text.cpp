// The built-in secret script, typed one byte per frame in the secret font: 20 line positions from
// pen y 0 to 190, every full line 28 bytes so that its last cell starts at x 296.
#include "text/script_builder.h"
#include "text/typewriter.h"

namespace text {

namespace {

// The zero byte draws the font's opening cell before the welcome.
constexpr std::uint8_t OPENING_CELL = 0;
constexpr std::uint8_t NL = secret_code::new_line;
constexpr std::uint8_t END = secret_code::end;
constexpr std::uint8_t A_UMLAUT = 142;  // code page 437

struct secret_text {
    template <class Out>
    static constexpr void write(Out& out) {
        out.line(0, OPENING_CELL, "WELCOME TO THE SECRET PART!!");
        out(NL);
        out.line(3, "SO HOW DID YOU FIND US?? ");
        out(NL);
        out.line(0, "THE NEXT VOXILLE INTROS ARE:");
        out.line(1, "PUDDING PANIC II");
        out.line(1, "RETURN OF THE TEAPOTS");
        out(NL);
        out.line(6, "FOR SWAPS, WRITE TO.. ");
        out.line(23, "FNURK");
        out.line(3, "SOCK ROAD 0, 0000 B", A_UMLAUT, "RK", A_UMLAUT, "BY");
        out.line(21, "NOWHERE");
        out.line(12, "FAX: +000-555000");
        out.line(11, "MBOX: +000-555006");
        out.line(5, "!! 00:00 UNTIL 06:00 !!");
        out.line(1, "IN NOWHERE MEAN TIME, PAL!!");
        out(NL, NL);
        out.line(8, "- MIND THE PUDDING -");
        out(END);
    }
};

constexpr auto secret_bytes = script::build<secret_text>();

}  // namespace

constinit const std::span<const std::uint8_t> built_in_secret_script{secret_bytes};

}  // namespace text
