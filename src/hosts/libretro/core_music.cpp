#include "core_music.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console.h"

namespace hosts::libretro {

namespace {

const std::vector<std::string> devices = {"The frontend's audio output"};

// The set-up's console: its text on the text screen, its keys the answers given beforehand. The
// dialogue writes for a terminal, where a line feed starts the next line at its start; the text
// screen is DOS's, where it only goes down a row.
class answering_console final : public hw::console {
public:
    answering_console(picture::text_screen& screen, std::string answers) : screen_(screen), answers_(std::move(answers)) {}

    int read_key() override {
        if (next_ == answers_.size()) return end_of_input;
        return static_cast<unsigned char>(answers_[next_++]);
    }
    void write(std::string_view text) override {
        for (std::size_t line_end; (line_end = text.find('\n')) != std::string_view::npos;) {
            screen_.write(text.substr(0, line_end));
            screen_.write("\r\n");
            text.remove_prefix(line_end + 1);
        }
        screen_.write(text);
    }

private:
    picture::text_screen& screen_;
    std::string answers_;
    std::size_t next_ = 0;
};

}  // namespace

void core_music::setup() {
    answering_console con(screen_, answer_keys(sound_, default_replay_rate));
    choice_ = run_setup_dialogue(con, devices);
    playing_ = false;
}

void core_music::start() {
    if (!choice_.device) return;
    player_.restart();
    playing_ = true;
}

void core_music::render(std::int16_t* interleaved, std::size_t frames) {
    if (playing_) {
        player_.render(interleaved, frames, choice_.replay_rate);
    } else {
        std::fill_n(interleaved, 2 * frames, std::int16_t{0});
    }
}

}  // namespace hosts::libretro
