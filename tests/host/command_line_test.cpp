// The programs' one command-line walk and its number and size readers, on a small table of rules of
// every kind: a switch, a number, a repeatable value, a plain value, and help.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"

namespace {

namespace cl = hosts::command_line;

// The record the rules below write into. A default field means its option was not given; `path` is
// optional so that "--path=" (an empty string) stays distinct from no --path at all.
struct chosen {
    bool help = false;
    bool loud = false;
    std::optional<int> count;
    std::vector<std::string> names;
    std::optional<std::string> path;
    // Compares every field, so a walk case also fails when an option changes a field that is not
    // its own, and a field added later joins the check by itself.
    bool operator==(const chosen&) const = default;
};

// An empty string is how an action says it accepted its value; anything else is the refusal text
// itself.
std::string ok() { return {}; }

// Each rule holds the name, the value's name, the help and the action, with an optional last flag
// that allows repeats. An empty value name makes a switch, so "--loud=yes" is refused. The texts
// and their order matter beyond the walk: the option-lines test expects exactly these names and
// helps in this order.
const std::array<cl::rule<chosen>, 5> rules = {{
    {"--help", "", "show this text", cl::set_flag<&chosen::help>},
    {"--loud", "", "say more", cl::set_flag<&chosen::loud>},
    {"--count", "N", "how many", [](chosen& c, std::string_view value) {
         // Stored before it is checked: a bad number leaves `count` empty, and that emptiness is
         // what picks the refusal on the next line.
         c.count = cl::number<int>(value);
         return c.count ? ok() : "--count '" + cl::shown(value) + "' is not a number";
     }},
    {"--name", "NAME", "one more name",
     [](chosen& c, std::string_view value) {
         // Appends where the other actions assign, so "--name b --name=a" gives b, then a.
         c.names.emplace_back(value);
         return ok();
     },
     true},
    {"--path", "FILE", "where", cl::set_text<&chosen::path>},
}};

// One command line and its outcome. `what` also becomes part of the test's name, and `expected` is
// not looked at when `refusal` has text, which is why those cases pass {}.
struct walk_case {
    const char* what;
    std::vector<const char*> words;
    std::string refusal;  // empty: the line is good and gives `expected`
    chosen expected;
};

// Starts from the defaults and lets the lambda change only the fields a case is about, so each
// case states its difference from an empty command line.
chosen with(auto set) {
    chosen c;
    set(c);
    return c;
}

class Walk : public testing::TestWithParam<walk_case> {};

TEST_P(Walk, ReadsOrRefusesInOneLine) {
    const walk_case& c = GetParam();
    chosen got;
    // The answer is the refusal text and the options land in `got`, which starts out with all
    // defaults.
    const std::string refusal = cl::read(c.words, rules, got);
    EXPECT_EQ(refusal, c.refusal);
    // After a refusal the contents of `got` are left unchecked, so no test here fixes what an
    // option read before the refused word leaves behind.
    if (c.refusal.empty()) {
        EXPECT_TRUE(got == c.expected);
    }
}

// The good lines come first, then the refused ones. Some pairs mark a boundary: "-" is accepted as
// a value while "--loud" is not, and "-h" counts as --help, so giving both is a repeat reported
// under the long name. After "--" even a known option is just an unexpected word.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Walk,
    testing::Values(
        walk_case{"nothing", {}, "", {}},
        walk_case{"a switch", {"--loud"}, "", with([](chosen& c) { c.loud = true; })},
        walk_case{"short help", {"-h"}, "", with([](chosen& c) { c.help = true; })},
        walk_case{"a value after a space", {"--count", "7"}, "", with([](chosen& c) { c.count = 7; })},
        walk_case{"a value after equals", {"--count=7"}, "", with([](chosen& c) { c.count = 7; })},
        walk_case{"an empty value after equals", {"--path="}, "", with([](chosen& c) { c.path = ""; })},
        walk_case{"a value with equals in it", {"--path=a=b"}, "", with([](chosen& c) { c.path = "a=b"; })},
        walk_case{"a value with one dash", {"--path", "-"}, "", with([](chosen& c) { c.path = "-"; })},
        walk_case{"a repeatable value, in order", {"--name", "b", "--name=a"}, "",
                  with([](chosen& c) { c.names = {"b", "a"}; })},
        walk_case{"the end of options, last", {"--loud", "--"}, "", with([](chosen& c) { c.loud = true; })},

        walk_case{"unknown option", {"--quiet"}, "unknown option '--quiet'", {}},
        walk_case{"unknown option with a value: its name", {"--quiet=yes"}, "unknown option '--quiet'", {}},
        walk_case{"a name's control bytes shown", {"--\x1b[2J"}, "unknown option '--\\x1b[2J'", {}},
        walk_case{"a plain word", {"file.dat"}, "unexpected argument 'file.dat'", {}},
        walk_case{"a word's line break shown", {"a\nb"}, "unexpected argument 'a\\x0ab'", {}},
        walk_case{"another short option", {"-v"}, "unexpected argument '-v'", {}},
        walk_case{"an option after the end of options", {"--", "--loud"}, "unexpected argument '--loud'", {}},
        walk_case{"short help after the end of options", {"--", "-h"}, "unexpected argument '-h'", {}},
        walk_case{"a switch twice", {"--loud", "--loud"}, "--loud is given twice", {}},
        walk_case{"help twice, short and long", {"-h", "--help"}, "--help is given twice", {}},
        walk_case{"a value twice", {"--count", "1", "--count=2"}, "--count is given twice", {}},
        walk_case{"a switch with a value", {"--loud=yes"}, "--loud takes no value", {}},
        walk_case{"a missing value at the end", {"--count"}, "--count needs a value: N", {}},
        walk_case{"the next option is no value", {"--path", "--loud"}, "--path needs a value: FILE", {}},
        walk_case{"the rule's own refusal", {"--count", "-1"}, "--count '-1' is not a number", {}},
        walk_case{"the first refusal only", {"--quiet", "--count"}, "unknown option '--quiet'", {}}),
    [](const testing::TestParamInfo<walk_case>& param) {
        std::string name;
        // Test names take only letters, digits and underscores, so "a switch" becomes "a_switch".
        // Two `what` texts must still differ after this, as names within a suite have to be
        // unique. The cast matters because isalnum is undefined for a negative char.
        for (const char* p = param.param.what; *p != '\0'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// The number reader for each kind of number the programs read: a whole int, a whole 64-bit count,
// and seconds.
TEST(CommandLine, NumbersAreTheWholeTextAndInRange) {
    // Each text is read as both types, so the limits show apart: 2147483648 is one past the
    // largest 32-bit int, yet a good 64-bit count.
    struct whole_case {
        const char* text;
        std::optional<int> as_int;
        std::optional<std::uint64_t> as_count;
    } wholes[] = {
        {"0", 0, 0},
        {"42", 42, 42},
        {"007", 7, 7},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", std::nullopt, 2147483648u},
        {"18446744073709551615", std::nullopt, 18446744073709551615u},
        {"18446744073709551616", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"+1", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const auto& c : wholes) {
        EXPECT_EQ(cl::number<int>(c.text), c.as_int) << "'" << c.text << "'";
        EXPECT_EQ(cl::number<std::uint64_t>(c.text), c.as_count) << "'" << c.text << "'";
    }

    // The reader sets no lower limit, as "-1" gives -1.0. Infinity and NaN are refused although a
    // double can hold them, and "1e999" because it cannot.
    struct seconds_case {
        const char* text;
        std::optional<double> seconds;
    } seconds[] = {
        {"1.5", 1.5}, {"30", 30.0}, {".5", 0.5}, {"1e3", 1000.0}, {"-1", -1.0},
        {"", std::nullopt}, {"+1", std::nullopt}, {"1.5s", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1e999", std::nullopt}, {"1,5", std::nullopt},
    };
    for (const auto& c : seconds) EXPECT_EQ(cl::number<double>(c.text), c.seconds) << "'" << c.text << "'";
}

TEST(CommandLine, SizesAreTwoWholeNumbersAroundAnX) {
    // 4294967936 is 2^32 + 640: cut to 32 bits it would pass as a width of 640, so this case
    // proves the int reader refuses rather than wraps.
    struct size_case {
        const char* text;
        bool as_int;
        bool as_count;
        std::uint64_t width, height;
    } sizes[] = {
        {"640x480", true, true, 640, 480},
        {"0x0", true, true, 0, 0},
        {"4294967936x480", false, true, 4294967936u, 480},
        {"640", false, false, 0, 0},
        {"640x", false, false, 0, 0},
        {"x480", false, false, 0, 0},
        {"640X480", false, false, 0, 0},
        {"640x480x2", false, false, 0, 0},
        {"-640x480", false, false, 0, 0},
        {"640 x 480", false, false, 0, 0},
        {"", false, false, 0, 0},
    };
    for (const auto& c : sizes) {
        const auto as_int = cl::size_named<int>(c.text);
        const auto as_count = cl::size_named<std::uint64_t>(c.text);
        // Both presence checks stop the test on a mismatch; the blocks below then compare numbers
        // only where a size was read, so the casts to int never meet the oversized width.
        ASSERT_EQ(as_int.has_value(), c.as_int) << c.text;
        ASSERT_EQ(as_count.has_value(), c.as_count) << c.text;
        if (as_int) {
            EXPECT_EQ(as_int->width, static_cast<int>(c.width)) << c.text;
            EXPECT_EQ(as_int->height, static_cast<int>(c.height)) << c.text;
        }
        if (as_count) {
            EXPECT_EQ(as_count->width, c.width) << c.text;
            EXPECT_EQ(as_count->height, c.height) << c.text;
        }
    }
}

// A usage text's option lines keep every help in one column, past the widest name and value, and a
// help of several lines goes on in that column.
TEST(CommandLine, OptionLinesLineTheHelpsUp) {
    // The widest entry, "--name NAME", has 11 characters; with two spaces before and two after,
    // each help starts after 15 characters.
    EXPECT_EQ(cl::option_lines(rules),
              "  --help       show this text\n"
              "  --loud       say more\n"
              "  --count N    how many\n"
              "  --name NAME  one more name\n"
              "  --path FILE  where\n");
    const std::array<cl::rule<chosen>, 2> longer = {{
        {"--loud", "", "say more:\nthe first line\nand the second", cl::set_flag<&chosen::loud>},
        {"--path", "FILE", "where", cl::set_text<&chosen::path>},
    }};
    // "--path FILE" is also 11 wide, so the lines after each line break in the help are indented
    // by 15 spaces.
    EXPECT_EQ(cl::option_lines(longer),
              "  --loud       say more:\n"
              "               the first line\n"
              "               and the second\n"
              "  --path FILE  where\n");
}

// Each program's refusal on stderr: its line, then where the usage is, and not the usage itself.
TEST(CommandLine, ARefusalIsItsLineAndWhereTheUsageIs) {
    struct refusal_case {
        const char* program;
        const char* refusal;
        const char* printed;
    } cases[] = {
        {"tarvelox", "unknown option '--colour'",
         "tarvelox: unknown option '--colour'\nTry 'tarvelox --help' for more information.\n"},
        {"tarvelox-capture", "--out DIR or --video FILE is required",
         "tarvelox-capture: --out DIR or --video FILE is required\n"
         "Try 'tarvelox-capture --help' for more information.\n"},
        {"tarvelox-build-data", "--assets needs a value: DIR",
         "tarvelox-build-data: --assets needs a value: DIR\nTry 'tarvelox-build-data --help' for more information.\n"},
    };
    // The program's name goes in twice, before the refusal and inside the hint, and both lines end
    // with a line break.
    for (const auto& c : cases) EXPECT_EQ(cl::refusal_lines(c.program, c.refusal), c.printed) << c.program;
}

}  // namespace
