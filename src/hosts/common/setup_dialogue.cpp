#include "common/setup_dialogue.h"

#include <algorithm>

namespace hosts {

namespace {

// Reads keys and hands back only those that can be choices. Function and cursor keys reach a
// terminal as escape sequences whose bytes may include digits ("ESC [ 1 5 ~" is F5): those are
// skipped whole, so pressing them never picks anything.
class key_reader {
public:
    explicit key_reader(hw::console& con) : con_(con) {}

    // The next plain key, or end_of_input.
    int next() {
        for (;;) {
            const int key = con_.read_key();
            if (key == hw::console::end_of_input) return key;
            switch (state_) {
                case state::plain:
                    if (key == 0x1b) {
                        state_ = state::escape;
                        break;
                    }
                    return key;
                case state::escape:
                    // "ESC [" opens a control sequence, "ESC O" a three-byte key; anything else is
                    // an Alt-modified key, ignored as a whole.
                    state_ = key == '[' ? state::control : key == 'O' ? state::single : state::plain;
                    break;
                case state::control:
                    if (key >= 0x40 && key <= 0x7e) state_ = state::plain;
                    break;
                case state::single:
                    state_ = state::plain;
                    break;
            }
        }
    }

private:
    enum class state { plain, escape, control, single };
    hw::console& con_;
    state state_ = state::plain;
};

// Waits for one of `count` choices, keys '1'..'count' (and '0' when `zero_choice`). Returns the
// key's digit, or -1 at the end of input.
int choose(key_reader& keys, std::size_t count, bool zero_choice) {
    for (;;) {
        const int key = keys.next();
        if (key == hw::console::end_of_input) return -1;
        if (key == '0' && zero_choice) return 0;
        if (key >= '1' && key <= '9' && static_cast<std::size_t>(key - '0') <= count) return key - '0';
    }
}

// Waits for a replay rate's key (its letters in either case). Returns the rate's index, or -1 at the
// end of input.
int choose_rate(key_reader& keys) {
    for (;;) {
        const int key = keys.next();
        if (key == hw::console::end_of_input) return -1;
        const int upper = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
        if (const auto at = replay_rate_keys.find(static_cast<char>(upper)); at != std::string_view::npos)
            return static_cast<int>(at);
    }
}

std::string rate_text(std::int32_t rate) { return std::to_string(rate) + " Hz"; }

}  // namespace

setup_choice run_setup_dialogue(hw::console& con, const std::vector<std::string>& devices, std::string_view note) {
    key_reader keys(con);
    setup_choice choice;
    const std::size_t listed = std::min(devices.size(), max_listed_devices);

    std::string text = "\nSound set-up\n";
    if (!note.empty()) text += std::string(note) + "\n";
    text += "\nOutput device:\n";
    for (std::size_t i = 0; i < listed; ++i) text += "  " + std::to_string(i + 1) + "  " + devices[i] + "\n";
    text += "  0  No sound\nYour choice: ";
    con.write(text);

    const int device_key = choose(keys, listed, true);
    if (device_key < 0) {
        choice.device = listed > 0 ? std::optional<std::size_t>{0} : std::nullopt;
        con.write(listed > 0 ? "1 (end of input: the default, " + devices[0] + ")\n"
                             : std::string("0 (end of input: no sound)\n"));
    } else {
        con.write(std::to_string(device_key) + "\n");
        if (device_key > 0) choice.device = static_cast<std::size_t>(device_key - 1);
    }
    if (!choice.device) {
        con.write("\n");
        return choice;
    }

    text = "\nReplay rate:\n";
    for (std::size_t i = 0; i < replay_rates.size(); ++i)
        text += std::string("  ") + replay_rate_keys[i] + "  " + rate_text(replay_rates[i]) + "\n";
    text += "Your choice: ";
    con.write(text);

    const int rate_index = choose_rate(keys);
    if (rate_index < 0) {
        con.write(std::string(1, replay_rate_key(default_replay_rate)) + " (end of input: the default, " +
                  rate_text(default_replay_rate) + ")\n");
    } else {
        choice.replay_rate = replay_rates[static_cast<std::size_t>(rate_index)];
        con.write(std::string(1, replay_rate_keys[static_cast<std::size_t>(rate_index)]) + "\n");
    }
    con.write("\n");
    return choice;
}

std::optional<setup_choice> answer_setup(const std::vector<std::string>& devices, const std::optional<std::string>& device,
                                         std::optional<std::int32_t> rate, std::string& refusal) {
    setup_choice choice;
    if (rate) choice.replay_rate = *rate;
    if (!device || *device == "default") {
        // With no sound system at all there is nothing to default to.
        if (!devices.empty()) choice.device = 0;
        return choice;
    }
    if (*device == "none") return choice;
    // The first entry is the sound system's default under a name of ours; the rest are its own names.
    const auto at = std::find(devices.begin() + (devices.empty() ? 0 : 1), devices.end(), *device);
    if (at != devices.end()) {
        choice.device = static_cast<std::size_t>(at - devices.begin());
        return choice;
    }
    refusal = "--sound '" + *device + "' is not on offer (" + (devices.empty() ? "" : "default, ");
    for (std::size_t i = 1; i < devices.size(); ++i) refusal += "'" + devices[i] + "', ";
    refusal += "none)";
    return std::nullopt;
}

char replay_rate_key(std::int32_t rate) {
    const auto at = std::find(replay_rates.begin(), replay_rates.end(), rate);
    return at == replay_rates.end() ? '\0' : replay_rate_keys[static_cast<std::size_t>(at - replay_rates.begin())];
}

std::string replay_rates_listed() {
    std::string list;
    for (const auto rate : replay_rates) list += (list.empty() ? "" : ", ") + std::to_string(rate);
    return list;
}

std::string answer_keys(bool sound, std::int32_t rate) {
    if (!sound) return "0";
    const char key = replay_rate_key(rate);
    if (key == '\0') return {};
    return std::string("1") + key;
}

std::string describe_choice(const setup_choice& choice, const std::vector<std::string>& devices) {
    if (!choice.device) return "Sound: none\n";
    return "Sound: " + devices[*choice.device] + ", " + rate_text(choice.replay_rate) + "\n";
}

}  // namespace hosts
