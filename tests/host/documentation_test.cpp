// Every option the command line takes and every key the host keeps for itself is named in --help,
// in the manual page and in the README: a new one cannot go unsaid. And every file the README and
// its documents link is there: a picture or a page moved leaves no dead link behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "sdl/options.h"

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The options as --help lists them: the first word of each line that starts with "  --".
std::vector<std::string> options_in_usage() {
    std::vector<std::string> names;
    std::istringstream lines(hosts::sdl::usage_text());
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  --")) continue;
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

// The README's section from its heading to the next one.
std::string section(const std::string& text, const std::string& heading) {
    const auto start = text.find("\n## " + heading + "\n");
    if (start == std::string::npos) return {};
    const auto end = text.find("\n## ", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The host's keys in the window: the intro never sees them.
const char* const host_keys[] = {"Pause", "F10", "F12", "F9", "Alt+Enter"};

TEST(Documentation, EveryOptionIsInTheManualPageAndTheReadme) {
    const std::string manual = read_text(TARVELOX_SOURCE_DIR "/packaging/tarvelox.6");
    const std::string options = section(read_text(TARVELOX_SOURCE_DIR "/README.md"), "Options");
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(options.empty());
    const auto names = options_in_usage();
    EXPECT_GE(names.size(), 8u);
    for (const std::string& name : names) {
        std::string in_roff = name;
        for (std::size_t at = 0; (at = in_roff.find('-', at)) != std::string::npos; at += 2) in_roff.insert(at, "\\");
        const bool in_manual = manual.find(".B " + in_roff) != std::string::npos ||
                               manual.find(".BI " + in_roff) != std::string::npos ||
                               manual.find(".BR " + in_roff) != std::string::npos;
        EXPECT_TRUE(in_manual) << name << " is not in the manual page";
        EXPECT_NE(options.find("| `" + name), std::string::npos) << name << " is not in the README's option table";
    }
}

TEST(Documentation, EveryHostKeyIsInHelpTheManualPageAndTheReadmesKeys) {
    const std::string usage = hosts::sdl::usage_text();
    const std::string manual = read_text(TARVELOX_SOURCE_DIR "/packaging/tarvelox.6");
    const std::string keys = section(read_text(TARVELOX_SOURCE_DIR "/README.md"), "Keys");
    ASSERT_FALSE(keys.empty());
    for (const std::string key : host_keys) {
        EXPECT_NE(usage.find("  " + key + " "), std::string::npos) << key << " is not in --help";
        EXPECT_NE(manual.find(".B " + key + "\n"), std::string::npos) << key << " is not in the manual page's keys";
        EXPECT_NE(keys.find("| " + key + " |"), std::string::npos) << key << " is not in the README's keys";
    }
}

// An option's help as --help gives it, its lines joined by spaces.
std::string help_of(const std::string& option) {
    std::istringstream lines(hosts::sdl::usage_text());
    std::string help;
    bool in_it = false;
    for (std::string line; std::getline(lines, line);) {
        const auto words = line.find_first_not_of(' ');
        if (line.starts_with("  " + option + " ")) {
            in_it = true;
            help = line.substr(line.find_first_not_of(' ', line.find("  ", 2)));
        } else if (in_it && words > 2 && words != std::string::npos) {
            help += " " + line.substr(words);
        } else {
            in_it = false;
        }
    }
    return help;
}

// A manual page's text as it reads: the font macros (.B, .BR) dropped, .BR's words run together,
// the lines joined by spaces.
std::string as_read(const std::string& roff) {
    std::istringstream lines(roff);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(".BR ")) {
            line = line.substr(4);
            std::erase(line, ' ');
        } else if (line.starts_with(".B ")) {
            line = line.substr(3);
        }
        text += (text.empty() ? "" : " ") + line;
    }
    return text;
}

// --scale's three values are told alike by --help, the manual page and the README: the README's row
// is --help's words, and the manual page says each value's words and more.
TEST(Documentation, TheScalesAreToldAlikeInHelpTheManualPageAndTheReadme) {
    const std::string help = help_of("--scale");
    ASSERT_NE(help.find("sharp"), std::string::npos) << help;

    std::string row;
    std::istringstream options(section(read_text(TARVELOX_SOURCE_DIR "/README.md"), "Options"));
    for (std::string line; std::getline(options, line);)
        if (line.starts_with("| `--scale ")) row = line.substr(line.find(" | ", 2) + 3);
    std::erase(row, '`');
    EXPECT_EQ(row, help + " |");

    const std::string manual = read_text(TARVELOX_SOURCE_DIR "/packaging/tarvelox.6");
    const auto start = manual.find(".BR \\-\\-scale ");
    ASSERT_NE(start, std::string::npos);
    const std::string told = as_read(manual.substr(start, manual.find("\n.TP\n", start) - start));
    // Each value as "name (a note): phrase, phrase": the name and note, then every phrase.
    std::istringstream values(help);
    for (std::string value; std::getline(values, value, ';');) {
        value = value.substr(value.find_first_not_of(' '));
        const auto colon = value.find(": ");
        ASSERT_NE(colon, std::string::npos) << value;
        EXPECT_NE(told.find(value.substr(0, colon + 1)), std::string::npos) << value << "\nnot in: " << told;
        std::istringstream phrases(value.substr(colon + 2));
        for (std::string phrase; std::getline(phrases, phrase, ',');) {
            phrase = phrase.substr(phrase.find_first_not_of(' '));
            EXPECT_NE(told.find(phrase), std::string::npos) << phrase << "\nnot in: " << told;
        }
    }
}

// The targets of a Markdown text's links and pictures, "](target)", that name a file of the tree:
// no address, no anchor of the same page; an anchor after a file's name is left off.
std::vector<std::string> linked_files(const std::string& text) {
    std::vector<std::string> targets;
    for (std::size_t at = 0; (at = text.find("](", at)) != std::string::npos;) {
        at += 2;
        const auto end = text.find(')', at);
        if (end == std::string::npos) break;
        std::string target = text.substr(at, end - at);
        target = target.substr(0, target.find('#'));
        if (!target.empty() && target.find("://") == std::string::npos) targets.push_back(target);
    }
    return targets;
}

TEST(Documentation, EveryFileTheDocumentsLinkIsThere) {
    namespace fs = std::filesystem;
    const fs::path root = TARVELOX_SOURCE_DIR;
    for (const char* document : {"README.md", "docs/benchmarks.md", "docs/departures.md"}) {
        const fs::path path = root / document;
        const std::string text = read_text(path.string());
        ASSERT_FALSE(text.empty()) << document << " is missing or empty";
        for (const std::string& target : linked_files(text))
            EXPECT_TRUE(fs::is_regular_file(path.parent_path() / target)) << document << " links " << target << ", which is not there";
    }
}

TEST(Documentation, TheReadmeLinksItsDocuments) {
    const std::string readme = read_text(TARVELOX_SOURCE_DIR "/README.md");
    for (const char* document : {"docs/benchmarks.md", "docs/departures.md"})
        EXPECT_NE(readme.find("](" + std::string(document)), std::string::npos) << "the README does not link " << document;
}

}  // namespace
