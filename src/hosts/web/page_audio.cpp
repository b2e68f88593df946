#include "web/page_audio.h"

#include "web/page_bridge.h"
#include "web/page_console.h"

namespace hosts::web {

namespace {

const std::string output_name = "The browser's audio output";

}  // namespace

void page_audio::setup() {
    // A browser that can make no sound output here is not offered one, and the set-up says why: the
    // address's sound=on then plays none, as a sound system without devices does natively. An address
    // that answers "none" does not wait for the page to try its output.
    const auto given = answers_from_address();
    const bool silent = given && !given->sound && !given->sound_refused;
    const std::string missing = silent ? std::string() : sound_missing();
    devices_.clear();
    if (missing.empty()) devices_.push_back(output_name);
    std::string answers;
    std::string note = missing.empty() ? "" : "No sound: " + missing + ".";
    // An answer not on offer is asked for here, as the real program refuses it on its command line.
    if (given) {
        if (given->sound_refused) {
            note += (note.empty() ? "" : "\n") + std::string("The address's sound= is not on offer (on, default or none): choose here.");
        } else if (!missing.empty()) {
            answers = "0";
        } else {
            answers = answer_keys(given->sound, given->rate == 0 ? default_replay_rate : given->rate);
            if (answers.empty()) note = "The address's rate= is not on offer (" + replay_rates_listed() + "): choose here.";
        }
    }
    page_console con(answers);
    choice_ = run_setup_dialogue(con, devices_, note);
}

void page_audio::init() {
    if (!choice_.device) return;
    if (const std::string reason = open_audio(choice_.replay_rate); !reason.empty()) {
        page_console con;
        con.write("Cannot open " + devices_[*choice_.device] + ": " + reason + "\nGoing on without sound.\n\n");
        return;
    }
    open_ = true;
}

// Not held back by open_: the bytes are judged even when there is no sound output.
bool page_audio::load(std::span<const std::uint8_t> module) { return load_music(module); }

void page_audio::start() {
    if (open_) set_audio_playing(true);
}

void page_audio::stop() {
    if (open_) set_audio_playing(false);
}

void page_audio::release() {
    if (open_) release_music();
}

void page_audio::shut_down() {
    if (open_) close_audio();
    open_ = false;
}

}  // namespace hosts::web
