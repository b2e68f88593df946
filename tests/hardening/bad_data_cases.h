// The table of damaged data files the intro must survive: how each is made and what must happen.
// The simulated-host test and the real-program script both run from this one table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hardening {

// What stands in the current directory under the data file's name.
enum class file_kind { absent, regular, directory, unreadable };

enum class outcome {
    cut_short,  // no file, or shorter than the layout: "Data file corrupted ! " after the mode switch,
                // before the module is read
    corrupted,  // the whole layout, but no module in it: the same text once the module load fails
    runs        // title, pictures, pages with music, until ESC
};

struct bad_data_case {
    std::string name;  // a word-and-underscore name, also the case's folder name in the script test
    file_kind kind;
    std::vector<std::uint8_t> bytes;  // the file's content for regular and unreadable files
    outcome expected;
};

std::vector<bad_data_case> bad_data_cases();

const char* outcome_name(outcome o);
const char* kind_name(file_kind k);

}  // namespace hardening
