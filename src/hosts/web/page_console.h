// The text console of the page: the set-up dialogue's text goes to the text screen, its keys come
// from keys typed or choices clicked there, or from answers the page's address gave beforehand.
#pragma once

#include <deque>
#include <string_view>

#include "console.h"

namespace hosts::web {

class page_console final : public hw::console {
public:
    // Keys answered before anything is asked, taken first.
    explicit page_console(std::string_view answers = {}) : answers_(answers.begin(), answers.end()) {}

    int read_key() override;
    void write(std::string_view text) override;

private:
    std::deque<char> answers_;
};

}  // namespace hosts::web
