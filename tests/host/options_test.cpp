// The real program's command line as one table: every option, its bad values, "--", repeats, and
// what a good line leaves unset.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "sdl/options.h"

namespace {

using hosts::sdl::options;

// Runs parse_options over a table of command lines and compares the outcome with what each row
// expects. A row with an empty refusal must parse without error and match the expected options
// field by field. A row with a refusal must fail with an error containing that text, and
// refusal_text must wrap the error in the program's name and a pointer to the help. The rows start
// from default options through with(), so they state only what their arguments change. The usage
// text is checked apart from the table, by looking for fixed pieces of it.
struct option_case {
    // Also becomes the test's name once punctuation and spaces are replaced, so it must stay
    // unique after that replacement.
    const char* what;
    // Holds the arguments alone, without the program's name in front: the row for an empty command
    // line is an empty list.
    std::vector<const char*> arguments;
    // Empty when the line is good; else a part of the one-line refusal it must give.
    std::string refusal;
    // Read only when refusal is empty, so the refused rows leave it as {}.
    options expected;
};

// Applies the row's changes to default options. A field the row does not mention must therefore
// still have its default after parsing, which catches an option that sets more than its own field.
// Rows that choose a default, such as "--scale sharp" and "--look plain", need no changes and pass
// {} instead.
options with(auto set) {
    options o;
    set(o);
    return o;
}

// Adds no state of its own; it only gives TEST_P the row as its parameter.
class CommandLine : public testing::TestWithParam<option_case> {};

TEST_P(CommandLine, ReadsOrRefuses) {
    const option_case& c = GetParam();
    const auto parsed = hosts::sdl::parse_options(c.arguments);
    if (!c.refusal.empty()) {
        // A match on part of the text lets a row name only what matters to it, such as "is not on
        // offer". If the bad line were accepted, the error would be empty, the search would find
        // nothing and the row would fail.
        EXPECT_NE(parsed.error.find(c.refusal), std::string::npos) << "refusal: " << parsed.error;
        // Matters for the rows with control bytes: the line break in "a\nb" has to come out as the
        // four visible characters \x0a.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "more than one line: " << parsed.error;
        // On stderr the line, then where the usage is: never the usage, which would push the line off
        // a small screen.
        EXPECT_EQ(hosts::sdl::refusal_text(parsed.error),
                  "tarvelox: " + parsed.error + "\nTry 'tarvelox --help' for more information.\n");
        // After a refusal the chosen options are not looked at, so the table makes no promise
        // about their contents.
        return;
    }
    // Stops here if a good line is refused, showing the error text instead of a string of field
    // mismatches that follow from it.
    ASSERT_EQ(parsed.error, "");
    const options& o = parsed.chosen;
    const options& e = c.expected;
    // Fields are compared one at a time so that a failure names the one that differs. A field
    // added to options goes unchecked until it gets its own line here.
    EXPECT_EQ(o.help, e.help);
    EXPECT_EQ(o.version, e.version);
    EXPECT_EQ(o.fullscreen, e.fullscreen);
    // Has to be an ASSERT: if only the parsed side had a window, the lines below would dereference
    // an empty optional.
    ASSERT_EQ(o.window.has_value(), e.window.has_value());
    if (o.window) {
        EXPECT_EQ(o.window->width, e.window->width);
        EXPECT_EQ(o.window->height, e.window->height);
    }
    // The words none and default arrive in this field as typed, just like the name "Card B". An
    // empty name does not get this far, as it is refused.
    EXPECT_EQ(o.sound, e.sound);
    EXPECT_EQ(o.rate, e.rate);
    EXPECT_EQ(o.scale, e.scale);
    EXPECT_EQ(o.look, e.look);
}

// Good lines come first, then refused ones, with limits tested from both sides: 320x240 passes
// while 319x240 and 320x239 do not, and 16384 passes while 16385 does not. Rates are a list and
// not a range, so 6000 is refused although 4000 and 8000 are accepted. The width 4294967936 is
// 2^32 + 640, which would wrap to a valid 640 in 32 bits, so it must be refused and not cut down.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    testing::Values(
        option_case{"nothing", {}, "", {}},
        option_case{"help", {"--help"}, "", with([](options& o) { o.help = true; })},
        option_case{"version", {"--version"}, "", with([](options& o) { o.version = true; })},
        option_case{"fullscreen", {"--fullscreen"}, "", with([](options& o) { o.fullscreen = true; })},
        option_case{"window", {"--window", "1280x960"}, "", with([](options& o) { o.window = {{1280, 960}}; })},
        option_case{"window with equals", {"--window=640x480"}, "", with([](options& o) { o.window = {{640, 480}}; })},
        option_case{"smallest window", {"--window", "320x240"}, "", with([](options& o) { o.window = {{320, 240}}; })},
        option_case{"largest window", {"--window", "16384x16384"}, "",
                    with([](options& o) { o.window = {{16384, 16384}}; })},
        option_case{"sound by name", {"--sound", "Card B"}, "", with([](options& o) { o.sound = "Card B"; })},
        option_case{"sound none", {"--sound=none"}, "", with([](options& o) { o.sound = "none"; })},
        option_case{"slowest rate", {"--rate", "4000"}, "", with([](options& o) { o.rate = 4000; })},
        option_case{"rate 8000", {"--rate", "8000"}, "", with([](options& o) { o.rate = 8000; })},
        option_case{"rate 36000", {"--rate", "36000"}, "", with([](options& o) { o.rate = 36000; })},
        option_case{"rate 44100", {"--rate=44100"}, "", with([](options& o) { o.rate = 44100; })},
        option_case{"fastest rate", {"--rate", "62799"}, "", with([](options& o) { o.rate = 62799; })},
        option_case{"scale sharp", {"--scale", "sharp"}, "", {}},
        option_case{"scale exact", {"--scale=exact"}, "", with([](options& o) { o.scale = hosts::picture::scale_mode::exact; })},
        option_case{"scale integer", {"--scale", "integer"}, "",
                    with([](options& o) { o.scale = hosts::picture::scale_mode::integer; })},
        option_case{"look crt", {"--look", "crt"}, "", with([](options& o) { o.look = hosts::picture::picture_look::crt; })},
        option_case{"look plain", {"--look=plain"}, "", {}},
        option_case{"all together, then the end of options",
                    {"--fullscreen", "--window", "800x600", "--sound", "default", "--rate", "62799", "--scale",
                     "integer", "--look", "crt", "--"},
                    "",
                    with([](options& o) {
                        // The order here differs from that of the arguments, which is harmless
                        // because only the final fields are compared. The closing "--" leaves no
                        // trace in them.
                        o.scale = hosts::picture::scale_mode::integer;
                        o.look = hosts::picture::picture_look::crt;
                        o.fullscreen = true;
                        o.window = {{800, 600}};
                        o.sound = "default";
                        o.rate = 62799;
                    })},

        option_case{"unknown option", {"--colour"}, "unknown option '--colour'", {}},
        option_case{"unknown after a good one", {"--fullscreen", "--fast"}, "unknown option '--fast'", {}},
        option_case{"short help", {"-h"}, "", with([](options& o) { o.help = true; })},
        option_case{"short help and long", {"-h", "--help"}, "--help is given twice", {}},
        option_case{"other short option", {"-v"}, "unexpected argument '-v'", {}},
        option_case{"short help after the end of options", {"--", "-h"}, "unexpected argument '-h'", {}},
        option_case{"plain word", {"tarvelox.dat"}, "unexpected argument 'tarvelox.dat'", {}},
        // Control bytes are shown, not sent to the terminal: the refusal stays one line.
        option_case{"line break in a word", {"a\nb"}, "unexpected argument 'a\\x0ab'", {}},
        option_case{"escape in a name", {"--\x1b[2J"}, "unknown option '--\\x1b[2J'", {}},
        option_case{"carriage return in a value", {"--window", "640x480\r"}, "--window '640x480\\x0d' is not", {}},
        option_case{"option after the end of options", {"--", "--help"}, "unexpected argument '--help'", {}},
        option_case{"repeated switch", {"--fullscreen", "--fullscreen"}, "--fullscreen is given twice", {}},
        option_case{"repeated value", {"--rate", "8000", "--rate=62799"}, "--rate is given twice", {}},
        option_case{"switch with a value", {"--help=yes"}, "--help takes no value", {}},
        option_case{"missing value at the end", {"--rate"}, "--rate needs a value: HZ", {}},
        option_case{"next option is no value", {"--sound", "--rate", "44100"}, "--sound needs a value", {}},
        option_case{"empty device", {"--sound="}, "--sound '' is no device name", {}},
        option_case{"rate not on offer", {"--rate", "22050"},
                    "--rate '22050' is not on offer (4000, 8000, 12000, 16000, 20000, 24000, 28000, 32000, 36000, "
                    "44100, 62799)",
                    {}},
        option_case{"rate between two on offer", {"--rate", "6000"}, "--rate '6000' is not on offer", {}},
        option_case{"rate past the fastest", {"--rate", "62800"}, "--rate '62800' is not on offer", {}},
        option_case{"rate not a number", {"--rate", "fast"}, "is not on offer (4000, 8000, ", {}},
        option_case{"rate with a sign", {"--rate", "+44100"}, "is not on offer", {}},
        option_case{"rate with trailing text", {"--rate", "44100Hz"}, "is not on offer", {}},
        option_case{"window without x", {"--window", "1280"}, "--window '1280' is not WIDTHxHEIGHT", {}},
        option_case{"window with no height", {"--window", "1280x"}, "is not WIDTHxHEIGHT", {}},
        option_case{"window negative", {"--window", "-640x480"}, "is not WIDTHxHEIGHT", {}},
        option_case{"window with spaces", {"--window", "640 x 480"}, "is not WIDTHxHEIGHT", {}},
        option_case{"window with too many digits", {"--window", "4294967936x480"}, "is not WIDTHxHEIGHT", {}},
        option_case{"window too narrow", {"--window", "319x240"}, "is smaller than 320x240", {}},
        option_case{"window too low", {"--window", "320x239"}, "is smaller than 320x240", {}},
        option_case{"scale not on offer", {"--scale", "smooth"}, "--scale 'smooth' is not one of sharp, exact, integer",
                    {}},
        option_case{"scale in capitals", {"--scale", "Sharp"}, "is not one of sharp, exact, integer", {}},
        option_case{"look not on offer", {"--look=tv"}, "--look 'tv' is not one of crt, plain", {}},
        option_case{"look without a value", {"--look"}, "--look needs a value: crt|plain", {}},
        option_case{"repeated scale", {"--scale", "exact", "--scale", "sharp"}, "--scale is given twice", {}},
        option_case{"window too large", {"--window", "16385x900"}, "is larger than 16384x16384", {}}),
    [](const testing::TestParamInfo<option_case>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, and refuses
        // duplicates.
        std::string name;
        // Each other character becomes its own underscore, so a comma followed by a space gives
        // two. The cast is needed because isalnum is undefined for negative char values.
        for (const char* p = param.param.what; *p != '\0'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// The usage names every option with its values, so a refusal's usage shows what is on offer, and
// the keys the intro and the window take.
TEST(CommandLine, UsageListsEveryOptionAndItsValuesAndTheKeys) {
    // The pieces are matched literally, spaces included: "  ESC " looks for the key's own column
    // and not for the word inside a sentence. Changing the indentation or wrapping one of these
    // phrases breaks the test even if the wording stays.
    const std::string usage = hosts::sdl::usage_text();
    for (const char* part : {"usage: tarvelox", "--help", "-h", "--version", "--fullscreen", "--window WIDTHxHEIGHT",
                             "--sound DEVICE|none", "--rate HZ", "4000 to 36000 in steps of 4000", "44100 or 62799", "--scale sharp|exact|integer",
                             "--look crt|plain", "\nKeys:\n", "  SPACE ", "  ESC ", "  Alt+Enter ", "  1-9, 0 ",
                             "  1-9, A, B ", "A for 44100 Hz, B for 62799 Hz", "  Ctrl-C ", "  Pause ", "  F12 ", "  F9 "}) {
        // An EXPECT lets the loop go on, so one run lists every piece that is absent.
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
}

}  // namespace
