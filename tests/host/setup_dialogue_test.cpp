// The set-up dialogue answered by a scripted console: choices, ignored keys, escape sequences, and
// the defaults taken at the end of input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/setup_dialogue.h"

namespace {

// Plays a fixed string of key bytes to the dialogue and collects what it prints. The counters let
// a test tell an answer read from the script from a default taken at its end.
class scripted_console final : public hw::console {
public:
    explicit scripted_console(std::string keys) : keys_(std::move(keys)) {}
    int read_key() override {
        // An exhausted script keeps answering end_of_input, however often it is asked, so the
        // dialogue is never left waiting; each such read is counted.
        if (next_ >= keys_.size()) {
            ++reads_after_end_;
            return end_of_input;
        }
        // Without the cast, bytes from 0x80 up would come out negative where char is signed.
        return static_cast<unsigned char>(keys_[next_++]);
    }
    void write(std::string_view text) override { output += text; }

    std::string output;
    std::size_t reads_after_end_ = 0;
    // `next_` stops at the script's length, so the subtraction cannot wrap.
    std::size_t unread() const { return keys_.size() - next_; }

private:
    std::string keys_;
    std::size_t next_ = 0;
};

// Index 0 is the default device. Keys count from 1, so key 3 picks index 2, Card B.
const std::vector<std::string> three_devices = {"Default output", "Card A", "Card B"};

struct dialogue_case {
    const char* what;
    std::string keys;
    std::vector<std::string> devices;
    // nullopt stands for no sound; the rate is then not compared.
    std::optional<std::size_t> device;
    std::int32_t rate;
};

class SetupDialogue : public testing::TestWithParam<dialogue_case> {};

TEST_P(SetupDialogue, PicksTheChoiceTheKeysMake) {
    const dialogue_case& c = GetParam();
    scripted_console con(c.keys);
    const hosts::setup_choice choice = hosts::run_setup_dialogue(con, c.devices);
    EXPECT_EQ(choice.device, c.device);
    if (choice.device) {
        EXPECT_EQ(choice.replay_rate, c.rate);
    }
}

// In the ignored-keys row the device question passes over everything up to 2, index 1, and the
// rate question skips 0x7f, c, 0, blank and z to take 3, 12000 Hz. In the escape row each sequence
// is swallowed whole, as is the single key after a bare escape, so only the 3 and the final 2
// count: index 2 and 8000 Hz. The string literals are split because a hex escape would otherwise
// absorb a following digit or a letter from a to f.
INSTANTIATE_TEST_SUITE_P(
    Keys, SetupDialogue,
    testing::Values(
        dialogue_case{"first device, the default rate's key", "1 A", three_devices, 0, 44100},
        dialogue_case{"last device, last rate", "3B", three_devices, 2, 62799},
        dialogue_case{"lowest rate", "21", three_devices, 1, 4000},
        dialogue_case{"letters, blanks, a device past the list and control bytes ignored",
                      "xa \r\n49\t2\x7f" "c0 z3", three_devices, 1, 12000},
        dialogue_case{"zero is no sound", "0", three_devices, std::nullopt, 0},
        dialogue_case{"rate keys past the list ignored", "1 0 C c - 8", three_devices, 0, 32000},
        dialogue_case{"function and cursor keys carry digits and letters that pick nothing",
                      "\x1b[15~\x1bOP\x1b[1;5A\x1b" "1" "3\x1b[24~\x1b[B\x1bOA\x1b" "b2", three_devices, 2, 8000},
        dialogue_case{"end of input takes the first device and 44100 Hz", "", three_devices, 0, 44100},
        dialogue_case{"end of input after the device takes 44100 Hz", "x2", three_devices, 1, 44100},
        dialogue_case{"no devices: only no sound is offered", "1 2", {}, std::nullopt, 0},
        dialogue_case{"ten devices: the tenth has no key", "9a",
                      {"d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9", "d10"}, 8, 44100}),
    [](const testing::TestParamInfo<dialogue_case>& param) { return "case" + std::to_string(param.index); });

// Every rate's key, the letters in either case: each picks its rate and is echoed as the menu shows it.
TEST(SetupDialogue, EachRateKeyPicksItsRate) {
    const struct {
        char key;
        std::int32_t rate;
        char echoed;
    } keys[] = {{'1', 4000, '1'},   {'2', 8000, '2'},   {'3', 12000, '3'}, {'4', 16000, '4'},
                {'5', 20000, '5'},  {'6', 24000, '6'},  {'7', 28000, '7'}, {'8', 32000, '8'},
                {'9', 36000, '9'},  {'A', 44100, 'A'},  {'a', 44100, 'A'}, {'B', 62799, 'B'},
                {'b', 62799, 'B'}};
    for (const auto& k : keys) {
        // The leading 1 answers the device question, so the key under test reaches the rate
        // question.
        scripted_console con(std::string("1") + k.key);
        const hosts::setup_choice choice = hosts::run_setup_dialogue(con, three_devices);
        EXPECT_EQ(choice.replay_rate, k.rate) << k.key;
        EXPECT_NE(con.output.find(std::string("Your choice: ") + k.echoed + "\n\n"), std::string::npos) << k.key;
        // replay_rate_key is the menu backwards and gives the capital letter, so 44100 returns A
        // whichever case was typed.
        EXPECT_EQ(hosts::replay_rate_key(k.rate), k.echoed) << k.rate;
    }
    // 44000 and 62800 lie close to offered rates: only an exact match has a key, with no rounding
    // to the nearest.
    for (const std::int32_t not_offered : {0, 22050, 48000, 44000, 62800})
        EXPECT_EQ(hosts::replay_rate_key(not_offered), '\0') << not_offered;
}

// Of `x1 qb` only 1 and b are accepted; x, the blank and q leave no trace in the output, and b is
// echoed as B. The whole text is compared, so any change of wording or spacing in the menus has to
// be made here too.
TEST(SetupDialogueText, ListsTheChoicesAndEchoesOnlyAcceptedKeys) {
    scripted_console con("x1 qb");
    hosts::run_setup_dialogue(con, {"Default output", "Card A"}, "Sound system: test");
    EXPECT_EQ(con.output,
              "\nSound set-up\nSound system: test\n\nOutput device:\n  1  Default output\n  2  Card A\n"
              "  0  No sound\nYour choice: 1\n"
              "\nReplay rate:\n  1  4000 Hz\n  2  8000 Hz\n  3  12000 Hz\n  4  16000 Hz\n  5  20000 Hz\n"
              "  6  24000 Hz\n  7  28000 Hz\n  8  32000 Hz\n  9  36000 Hz\n  A  44100 Hz\n  B  62799 Hz\n"
              "Your choice: B\n\n");
}

TEST(SetupDialogueText, SaysWhichDefaultsTheEndOfInputTook) {
    // An empty script makes both questions fall back to their defaults, and each message names the
    // key that would have picked the same answer.
    scripted_console con("");
    hosts::run_setup_dialogue(con, three_devices);
    EXPECT_NE(con.output.find("Your choice: 1 (end of input: the default, Default output)\n"), std::string::npos);
    EXPECT_NE(con.output.find("Your choice: A (end of input: the default, 44100 Hz)\n"), std::string::npos);
    // Once the input has ended it is not asked again for each question.
    EXPECT_LE(con.reads_after_end_, 2u);
}

// Choosing 0 ends the dialogue at once, without reading ahead for a rate.
TEST(SetupDialogueText, NoSoundAsksNoReplayRate) {
    scripted_console con("02");
    hosts::run_setup_dialogue(con, three_devices);
    EXPECT_EQ(con.output.find("Replay rate"), std::string::npos);
    EXPECT_EQ(con.unread(), 1u);  // the "2" stays for whoever reads next
}

// Answers given beforehand (the command line's --sound and --rate) in place of keys.
struct answer_case {
    const char* what;
    std::vector<std::string> devices;
    // nullopt means the option was not given; the words `default` and `none` are answers in their
    // own right.
    std::optional<std::string> device;
    std::optional<std::int32_t> rate;
    bool on_offer;
    std::optional<std::size_t> chosen_device;
    std::int32_t chosen_rate;
    // Compared only when the answers are refused, and then in full, including the list of what is
    // on offer.
    std::string refusal;  // when not on offer
};

class SetupAnswers : public testing::TestWithParam<answer_case> {};

TEST_P(SetupAnswers, ChooseWhatTheyNameOrRefuseWithWhatIsOnOffer) {
    const answer_case& c = GetParam();
    std::string refusal;
    const auto choice = hosts::answer_setup(c.devices, c.device, c.rate, refusal);
    ASSERT_EQ(choice.has_value(), c.on_offer) << refusal;
    if (!choice) {
        EXPECT_EQ(refusal, c.refusal);
        return;
    }
    EXPECT_EQ(choice->device, c.chosen_device);
    // With no sound chosen there is no rate to compare, even when one was given.
    if (choice->device) {
        EXPECT_EQ(choice->replay_rate, c.chosen_rate);
    }
}

// `default` picks index 0, but that entry's label is refused, and the refusal lists `default` in
// its place. Names reach further than the dialogue's keys: d10 gives index 9. With an empty list
// `default` still succeeds, as no sound, while a named device is refused with only `none` on
// offer.
INSTANTIATE_TEST_SUITE_P(
    Answers, SetupAnswers,
    testing::Values(
        answer_case{"default device, rate left open", three_devices, "default", std::nullopt, true, 0, 44100, ""},
        answer_case{"only the rate: the default device", three_devices, std::nullopt, 8000, true, 0, 8000, ""},
        answer_case{"a device by its name", three_devices, "Card B", 62799, true, 2, 62799, ""},
        answer_case{"none", three_devices, "none", 4000, true, std::nullopt, 0, ""},
        answer_case{"past the nine the dialogue lists", {"d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9", "d10"},
                    "d10", std::nullopt, true, 9, 44100, ""},
        answer_case{"default with no sound system", {}, "default", std::nullopt, true, std::nullopt, 0, ""},
        answer_case{"our own name of the default is not the sound system's", three_devices, "Default output",
                    std::nullopt, false, std::nullopt, 0,
                    "--sound 'Default output' is not on offer (default, 'Card A', 'Card B', none)"},
        answer_case{"names are matched whole and in case", three_devices, "card a", std::nullopt, false, std::nullopt,
                    0, "--sound 'card a' is not on offer (default, 'Card A', 'Card B', none)"},
        answer_case{"a device with no sound system", {}, "Card A", std::nullopt, false, std::nullopt, 0,
                    "--sound 'Card A' is not on offer (none)"}),
    [](const testing::TestParamInfo<answer_case>& param) { return "case" + std::to_string(param.index); });

TEST(SetupAnswersText, SaysWhatWasChosen) {
    // The index counts from 0, so 1 names the second entry, Card A.
    EXPECT_EQ(hosts::describe_choice({1, 8000}, three_devices), "Sound: Card A, 8000 Hz\n");
    // The rate is dropped from the text when there is no device.
    EXPECT_EQ(hosts::describe_choice({std::nullopt, 44100}, three_devices), "Sound: none\n");
}

// The keys a host answers with beforehand (the page's address, the core's option) make the dialogue
// choose what was asked; a rate not on offer gives no keys, and the dialogue asks.
TEST(SetupAnswerKeys, MakeTheDialogueChooseWhatWasAsked) {
    struct answer {
        bool sound;
        std::int32_t rate;
        std::string keys;
    };
    // For sound the first key is 1, the default device, and the second is the rate's: 44100 gives
    // `1A`. Without sound the single key 0 is enough, whatever the rate.
    for (const answer& a : {answer{false, 44100, "0"}, answer{true, 4000, "11"}, answer{true, 8000, "12"},
                            answer{true, 36000, "19"}, answer{true, 44100, "1A"}, answer{true, 62799, "1B"},
                            answer{true, 48000, ""}, answer{true, 22050, ""}}) {
        SCOPED_TRACE(std::to_string(a.sound) + " " + std::to_string(a.rate));
        const std::string keys = hosts::answer_keys(a.sound, a.rate);
        EXPECT_EQ(keys, a.keys);
        // No keys means the rate is not on offer. Feeding an empty script to the dialogue would
        // take its defaults and end at 44100 Hz, not the rate asked for.
        if (keys.empty()) continue;
        scripted_console con(keys);
        const hosts::setup_choice choice = hosts::run_setup_dialogue(con, three_devices);
        // Both arms must be the same optional type, as a bare 0 and nullopt have no common one.
        EXPECT_EQ(choice.device, a.sound ? std::optional<std::size_t>{0} : std::nullopt);
        if (a.sound) {
            EXPECT_EQ(choice.replay_rate, a.rate);
        }
        // Shows the keys answered every question. Otherwise the 44100 row could pass on the
        // end-of-input default alone.
        EXPECT_EQ(con.reads_after_end_, 0u);
    }
}

}  // namespace
