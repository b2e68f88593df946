#include "common/frame_pacer.h"

#include "keyboard.h"
#include "vga_clock.h"

namespace hosts {

frame_pacer::frame_pacer(host_side& host, std::uint64_t still_stride)
    : host_(host), origin_us_(host.now_us()), still_stride_(still_stride) {}

void frame_pacer::queue_key_byte(std::uint8_t byte) {
    if (pending_bytes_.size() == max_pending_bytes) pending_bytes_.pop_front();
    pending_bytes_.push_back(byte);
}

void frame_pacer::frame_boundary(std::uint64_t frame, bool shown) {
    still_frames_ = shown ? 0 : still_frames_ + 1;
    // A still picture needs neither 70 wake-ups nor 70 rounds of host work a second: the boundaries
    // between the strides' pass at once, and the next one waits for both.
    const bool kept = still_frames_ <= still_stride_ || frame % still_stride_ == 0 || paused_;
    if (kept) {
        if (!host_.poll()) return;
        keep_time(frame);
        if (paused_ && !wait_out_pause(frame)) return;
    }
    if (!pending_bytes_.empty()) {
        hw::receive_key_byte(pending_bytes_.front());
        pending_bytes_.pop_front();
    }
}

void frame_pacer::keep_time(std::uint64_t frame) {
    const std::int64_t due = origin_us_ + static_cast<std::int64_t>(hw::frame_start_us(frame));
    const std::int64_t now = host_.now_us();
    if (now - due > max_lag_us) origin_us_ += now - due;
    host_.sleep_until(due, frame);
}

bool frame_pacer::wait_out_pause(std::uint64_t frame) {
    // The run stands at this boundary, which is due now: the time it stands still is taken out of
    // the schedule, so the next frame follows one frame after the resume.
    const std::int64_t stopped = host_.now_us();
    while (paused_) {
        host_.sleep_until(host_.now_us() + static_cast<std::int64_t>(hw::frame_start_us(1)), frame);
        if (!host_.poll()) return false;
    }
    origin_us_ += host_.now_us() - stopped;
    return true;
}

void frame_pacer::start_clock(std::uint64_t virtual_us) {
    origin_us_ = host_.now_us() - static_cast<std::int64_t>(virtual_us);
}

void frame_pacer::clear() {
    pending_bytes_.clear();
    still_frames_ = 0;
}

}  // namespace hosts
