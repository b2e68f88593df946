// The page script interpreter on small scripts: every control code, and the key waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "keyboard.h"
#include "vga_clock.h"
#include "support/console_texts.h"
#include "text/page_font.h"
#include "text/page_script.h"
#include "text_machine.h"

namespace {

using text::page_pen;
using text::page_script;
using text_test::text_machine;

using hw::scan_esc;
using hw::scan_space;

struct interpreter : text_machine {
    std::vector<std::uint8_t> script;

    void SetUp() override {
        text_machine::SetUp();
        load_sheet(text_test::solid_font_sheet());
    }
    // Holds the bytes in the fixture, so they outlive the call however page_script refers to them.
    // A nonzero position starts in mid-script, which the restart row needs.
    void use(std::vector<std::uint8_t> bytes, std::uint16_t position = 0) {
        script = std::move(bytes);
        page_script.script = script;
        page_script.position = position;
    }
    std::size_t ink() const {
        return static_cast<std::size_t>(std::count_if(layer.begin(), layer.end(), [](auto v) { return v != 0; }));
    }
};

// Each row makes one write_page call and compares pen, flag, position and ink. With the
// proportional flag set a glyph advances by its width plus one (A: 8 + 1 = 9, I: 3 + 1 = 4); with
// it clear, by 10. A space takes 8 either way, so the fixed space row ends at 8 + 10 + 8 = 26.
TEST_F(interpreter, each_code_moves_pen_flag_and_position_as_its_table_says) {
    // Bytes that must leave the pen alone, closed by a 5 to end the page. The expected position is
    // the list's full size, 26, as each byte is still passed over.
    std::vector<std::uint8_t> ignored = {0, 2, 6, 7};
    for (std::uint8_t b = 11; b <= 31; ++b) ignored.push_back(b);
    ignored.push_back(5);

    struct row {
        const char* name;
        std::vector<std::uint8_t> script;
        std::uint16_t start = 0;
        text::page_pen_state pen_before;
        std::uint16_t x, y;  // pen after
        std::uint8_t flag;   // proportional flag after
        std::uint16_t position;
        std::size_t ink;  // layer pixels drawn: width x 11 per glyph
    };
    // In the restart row the call begins at byte 2, passes the 7, jumps back on the 4, draws the B
    // and stops after the 5, leaving position 2.
    const row rows[] = {
        {"new line", {'A', 1, 'A', 5}, 0, {.x = 0, .y = 0}, 9, 12, 1, 4, 2 * 88},
        {"new line from anywhere", {1, 5}, 0, {.x = 70, .y = 24}, 0, 36, 1, 2, 0},
        {"home", {3, 'I', 5}, 0, {.x = 50, .y = 30}, 4, 0, 1, 3, 33},
        {"end of page stops at the first 5", {5, 'A', 5}, 0, {.x = 0, .y = 0}, 0, 0, 1, 1, 0},
        {"restart goes to byte 0, not 1, in the same call", {'B', 5, 7, 4}, 2, {.x = 0, .y = 0}, 9, 0, 1, 2, 88},
        {"proportional", {8, 'I', 5}, 0, {.x = 0, .y = 0, .proportional = 0}, 4, 0, 1, 3, 33},
        {"fixed", {9, 'I', 'I', 5}, 0, {.x = 0, .y = 0}, 20, 0, 0, 4, 2 * 33},
        {"space, proportional", {' ', 'I', ' ', 5}, 0, {.x = 0, .y = 0}, 20, 0, 1, 4, 33},
        {"space, fixed: 8, not 10", {' ', 'I', ' ', 5}, 0, {.x = 0, .y = 0, .proportional = 0}, 26, 0, 0, 4, 33},
        {"7 and the ignored bytes", ignored, 0, {.x = 20, .y = 30, .proportional = 0}, 20, 30, 0,
         static_cast<std::uint16_t>(ignored.size()), 0},
        {"glyph bytes outside the set", {'a', 200, 'A', 5}, 0, {.x = 0, .y = 0}, 9, 0, 1, 4, 88},
        {"key wait, key already held", {10, 'A', 5}, 0, {.x = 0, .y = 0}, 9, 0, 1, 3, 88},
    };
    for (const row& r : rows) {
        power_on();
        std::fill(layer.begin(), layer.end(), 0);
        hw::receive_key_byte(7);  // what the first key wait asks for
        use(r.script, r.start);
        page_pen = r.pen_before;

        text::write_page();

        EXPECT_EQ(page_pen.x, r.x) << r.name;
        EXPECT_EQ(page_pen.y, r.y) << r.name;
        EXPECT_EQ(page_pen.proportional, r.flag) << r.name;
        EXPECT_EQ(page_script.position, r.position) << r.name;
        EXPECT_EQ(ink(), r.ink) << r.name;
    }
}

// Samples the position at each frame before the key arrives at start + 5. It must read 2, past the
// 10 at index 1, so that the script resumes at the B.
TEST_F(interpreter, the_key_wait_code_is_passed_before_waiting_and_the_page_goes_on_after_the_key) {
    use({'A', 10, 'B', 5});
    const std::uint64_t start = hw::clock.frame;
    host().key_byte_at(start + 5, 7);
    std::vector<std::uint16_t> positions_while_waiting;
    host().on_frame = [&](std::uint64_t frame) {
        if (frame < start + 5) positions_while_waiting.push_back(page_script.position);
    };

    text::write_page();

    // all_of holds for an empty list, so a run without samples has to fail here.
    ASSERT_FALSE(positions_while_waiting.empty());
    EXPECT_TRUE(std::all_of(positions_while_waiting.begin(), positions_while_waiting.end(),
                            [](auto p) { return p == 2; }));
    EXPECT_EQ(hw::clock.frame, start + 5);
    EXPECT_EQ(page_pen.x, 18) << "A and B both drawn";
    EXPECT_EQ(page_script.position, 4);
}

// Space, three frames in, must leave the wait running; ESC, at six, leaves write_page through the
// process_end exception, so the A is not drawn.
TEST_F(interpreter, esc_during_a_key_wait_ends_the_program_before_the_rest_of_the_page) {
    use({10, 'A', 5});
    host().key_byte_at(hw::clock.frame + 3, scan_space);
    host().key_byte_at(hw::clock.frame + 6, scan_esc);
    try {
        text::write_page();
        FAIL() << "write_page returned";
    } catch (const hw::process_end& end) {
        EXPECT_EQ(end.status, 36);
    }
    EXPECT_EQ(host().console, test_support::end_text);
    // Calling back() on an empty container is undefined, hence this check, and the same one for
    // the music calls.
    ASSERT_FALSE(host().modes.empty());
    EXPECT_EQ(host().modes.back().mode, 3) << "text mode restored";
    ASSERT_FALSE(host().music_calls.empty());
    EXPECT_EQ(host().music_calls.back().name, "release");
    EXPECT_EQ(ink(), 0u) << "the glyph after the wait was drawn";
}

using key_wait = text_machine;

// Each round sends a wrong key first, from the second round on the one that ended the previous
// wait, and the right key two frames later. Returning at now + 3 shows the wrong one was refused.
// The closing 7 and 11 show that the sequence wraps and goes on.
TEST_F(key_wait, successive_waits_ask_for_7_11_15_17_2_then_7_again) {
    const std::uint8_t awaited[] = {7, 11, 15, 17, 2, 7, 11};
    std::uint8_t wrong = 2;  // the sequence's first entry is not the first key asked for
    for (const std::uint8_t key : awaited) {
        const std::uint64_t now = hw::clock.frame;
        host().key_byte_at(now + 1, wrong);
        host().key_byte_at(now + 3, key);
        text::wait_key_in_sequence();
        EXPECT_EQ(hw::clock.frame, now + 3) << "wait for scan code " << int{key};
        wrong = key;
    }
}

TEST_F(key_wait, a_key_still_held_when_the_wait_starts_satisfies_it_at_once) {
    hw::receive_key_byte(7);
    text::wait_key_in_sequence();
    EXPECT_EQ(host().scan_reads, 1u);
}

// The first wait asks for 7, so the release code of 7 must be refused, and so must 2 and 11, which
// are due later in the sequence. A refusal shows as the host's frame limit exception, which gets
// the test out of a wait that would otherwise go on.
TEST_F(key_wait, released_keys_space_and_other_keys_never_satisfy_it) {
    const std::uint8_t bytes[] = {7 | hw::break_bit, scan_space, 2, 11, 0};
    for (const std::uint8_t b : bytes) {
        power_on();
        hw::receive_key_byte(b);
        host().frame_limit = hw::clock.frame + 100;
        EXPECT_THROW(text::wait_key_in_sequence(), hosts::sim::frame_limit_reached) << "byte " << int{b};
    }
}

// ESC is already down when this wait starts, unlike in the page test, where it arrives during the
// wait.
TEST_F(key_wait, esc_goes_to_shutdown_with_status_36_and_the_end_text) {
    hw::receive_key_byte(scan_esc);
    try {
        text::wait_key_in_sequence();
        FAIL() << "the wait returned on ESC";
    } catch (const hw::process_end& end) {
        EXPECT_EQ(end.status, 36);
    }
    EXPECT_EQ(host().console, test_support::end_text);
}

}  // namespace
