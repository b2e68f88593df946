// The built-in page script: five pages over the background, one script line per line of a page.
// Text lines keep one trailing space before their new line; blank lines are bare new lines.
#include "text/page_script.h"
#include "text/script_builder.h"

namespace text {

namespace {

constexpr std::uint8_t NL = code::new_line;
constexpr std::uint8_t HOME = code::home;
constexpr std::uint8_t RESTART = code::restart;
constexpr std::uint8_t END_OF_PAGE = code::end_of_page;
constexpr std::uint8_t NO_OP = code::no_operation;
constexpr std::uint8_t PROPORTIONAL = code::proportional;
// As uint8_t values, ornaments and codes pick append's byte overload and add one byte each, while
// quoted text goes through string_view.
constexpr std::uint8_t ORN_SQUARE = 254;
constexpr std::uint8_t ORN_BULLET = 249;

// script::build runs write twice, first into a sink that counts and then into an array of the
// counted size, so write must emit the same bytes whatever Out is. One byte more on the second run
// would index past the array and stop the compilation.
struct page_text {
    template <class Out>
    static constexpr void write(Out& out) {
        // Page 1: title.
        out(PROPORTIONAL, NL, NL);
        // The first argument is the indent: 8 spaces, 2 ornaments, 10 characters of text, 2
        // ornaments, the trailing space and the new line make 24 bytes.
        out.line(8, ORN_BULLET, ORN_SQUARE, " TARVELOX ", ORN_SQUARE, ORN_BULLET, " ");
        out.line(15, "IS PROUDLY BROUGHT BY.. ");
        out.line(17, "-:VOXILLE:- ");
        out.line(21, "OF STATIC PUDDING ");
        // The line above has already ended itself, so each code here leaves one blank line.
        out(NL, NL);
        out.line(1, "THIS INTRO WAS MADE TO INTRODUCE ");
        out.line(1, "\"VOXILLE\", THE NEW DESIGN WING ");
        out.line(1, "OF OUR CREW. MOTTO: \"MORE PIXELS\". ");
        out(NL);
        out.line(1, ORN_BULLET, ORN_SQUARE, "STATIC PUDDING", ORN_SQUARE, ORN_BULLET, " - SHAKEN A LOT, ");
        out.line(19, "BUT NEVER STIRRED.. ");
        // The home comes after the end of page, so the next page's leading new lines count from
        // the home position.
        out(END_OF_PAGE, HOME, NO_OP);

        // Page 2: credits.
        out(NL, NL);
        // Carets and asterisks enter the script as ordinary characters; the builder gives them no
        // meaning.
        out.line(1, "^CREDITS (A STATIC PUDDING JOB) ");
        out(NL);
        out.line(1, "*DOCTOR BLIP* DID THE CODE, MOST OF ");
        out.line(1, "THE DESIGN AND THE TITLE PICTURE. ");
        out(NL);
        out.line(1, "*MISS TREMOLO* COMPOSED THE MUSIC ");
        out.line(1, "AND PAINTED THE BACKGROUND PICTURE. ");
        out(NL);
        out.line(1, "*CAPTAIN DUSTPAN* LEADS VOXILLE. ");
        out.line(1, "HE BROUGHT THE COFFEE AND SAID \"HMM\" ");
        out.line(1, "(HE SAYS IT WAS THE HARDEST PART) ");
        out.line(1, "*SNOOZE* AND *WOBBLE* HELPED TOO: ");
        out.line(1, "THEY DID NOTHING, BUT DID IT WELL. ");
        out(END_OF_PAGE, HOME, NO_OP);

        // Page 3: the forthcoming game.
        out(NL, NL);
        out.line(4, "COMING SOON FROM STATIC PUDDING ");
        out.line(3, "AND VOXILLE: OUR FIRST GAME.. ");
        out.line(11, ORN_BULLET, "*SOCK KNIGHTS*", ORN_BULLET, " ");
        out(NL);
        out.line(2, "- FIGHT THE EVIL LAUNDRY WIZARD ");
        out.line(2, "- 300 SOCKS, NONE OF THEM PAIRED ");
        out.line(2, "- 64 COLOURS AT THE SAME TIME ");
        out.line(2, "- SCROLLS IN 3 DIRECTIONS AT ONCE ");
        out.line(2, "- NEEDS ONLY 40 FLOPPY DISKS ");
        out.line(2, "- RUNS ON ANY PC WITH 640K ");
        out.line(5, "(AND A VERY PATIENT OWNER) ");
        out.line(2, "- MUSIC BY MISS TREMOLO... ");
        out.line(8, "...AND A LOT MORE ");
        out(END_OF_PAGE, HOME, NO_OP);

        // Page 4: greetings.
        out(NL, NL);
        // The text is cut into pieces only where an ornament byte has to go between them; an
        // indent of 0 adds no spaces.
        out.line(0, ORN_BULLET, "VOXILLE", ORN_BULLET, " *STATIC PUDDING* GREET ");
        out.line(0, "THESE GREAT FRIENDS OF OURS... ");
        out(NL);
        out.line(0, "SPECIAL HELLO TO THE TEAPOT CARTEL: ");
        out.line(0, "*^ KEEP THE RASTERS ROLLING ^* ");
        out.line(0, "BITROT BROTHERS, NOODLE SQUAD, ");
        out.line(0, "FLOPPY MONKS, CONFETTI CORE, ");
        out.line(0, "GREY RASTER, THE PALETTE THIEVES, ");
        out.line(0, "MODEM GOBLINS, VECTOR PENGUINS, ");
        out.line(0, "LOST SECTOR, COPPER SPOONS, ");
        out.line(0, "SINUS SISTERS, MIDNIGHT PIXEL CLUB, ");
        out.line(0, "HOTDOG HACKERS AND UNCLE NIBBLE, ");
        out.line(0, "AND EVERYBODY ELSE WE REMEMBERED... ");
        // The no-op precedes the home here, unlike on the other pages, but the home still stands
        // between the end of page and page 5's new lines.
        out(END_OF_PAGE, NO_OP, HOME);

        // Page 5: closing joke.
        out(NL, NL, NL);
        out.line(7, "WHAT DO CODERS DO AT NIGHT ? ");
        out(NL);
        out.line(7, "(A) THEY SLEEP ");
        out.line(7, "(B) THEY DREAM OF SPRITES ");
        out(NL);
        out.line(7, "OR.. (C) WHAT IS A NIGHT?! ");
        // The home before the restart leaves the pen where page 1 expects it.
        out(END_OF_PAGE, HOME, NO_OP, RESTART);
    }
};

// Being constexpr, the array is filled by the compiler and has static storage, so the span below
// can refer to it for the whole run.
constexpr auto page_bytes = script::build<page_text>();

}  // namespace

// The span carries the length, as the script has no terminator of its own: its last byte is the
// restart code.
constinit const std::span<const std::uint8_t> built_in_page_script{page_bytes};

}  // namespace text
