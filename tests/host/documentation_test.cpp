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
