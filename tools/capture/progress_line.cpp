// Redrawn in place with a carriage return, at most five times a second so the terminal costs nothing.
#include "capture/progress_line.h"

#include <unistd.h>

namespace capture {

namespace {

// Remembers the latest figures on every update but redraws only once the interval has passed, so
// finish can still show figures that update skipped.
constexpr auto redraw_interval = std::chrono::milliseconds(200);

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

// 50 s of video in 20 s gives 2.5; a wall time of zero gives 0 instead of a division by zero.
double speed_against_real_time(double video_seconds, double wall_seconds) {
    return wall_seconds > 0 ? video_seconds / wall_seconds : 0.0;
}

// shown_ starts equal to start_, so the first line appears no sooner than 200 ms in.
progress_line::progress_line(std::FILE* out)
    : out_(out), terminal_(::isatty(::fileno(out)) == 1), start_(std::chrono::steady_clock::now()), shown_(start_) {}

void progress_line::update(const video_progress& p) {
    last_ = p;
    if (!terminal_ || std::chrono::steady_clock::now() - shown_ < redraw_interval) return;
    print(p);
}

void progress_line::finish() {
    if (!terminal_ || last_.frames == 0) return;
    print(last_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void progress_line::print(const video_progress& p) {
    shown_ = std::chrono::steady_clock::now();
    // The trailing space blanks the letter left over when the text shrinks by one, as from 10.0x
    // to 9.9x.
    std::fprintf(out_, "\rencoding: %llu of %llu frames, %.1f s of video, %.1fx real time ",
                 static_cast<unsigned long long>(p.frames), static_cast<unsigned long long>(p.total_frames), p.seconds,
                 speed_against_real_time(p.seconds, seconds_since(start_)));
    std::fflush(out_);
}

}  // namespace capture
