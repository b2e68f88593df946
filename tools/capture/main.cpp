// tarvelox-capture: the intro's frames and music as files, from the simulated host.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "capture/capture_run.h"
#include "common/command_line.h"
#include "layout.h"
#include "capture/frame_timing.h"
#include "common/system/data_lookup.h"
#include "common/system/data_places.h"
#include "common/system/files.h"
#include "vga_clock.h"
#include "capture/options.h"
#include "capture/progress_line.h"

namespace {

// The intro's console text on one line, its LF CR breaks shown as spaces.
std::string one_line(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\r') continue;
        out += c == '\n' ? ' ' : c;
    }
    const auto first = out.find_first_not_of(' '), end = out.find_last_not_of(' ');
    return first == std::string::npos ? std::string{} : out.substr(first, end - first + 1);
}

void request_stop(int) { capture::stop_requested = 1; }

// Without --data the data file is found as the real program finds it, so the tool runs from any
// folder: the current one, the installed data folder, then the tool's own folder (the build's).
std::string look_up_data_file() {
    hosts::system::data_lookup lookup(hosts::system::open_file, TARVELOX_DATA_FROM_BIN, hosts::system::running_executable_folder);
    const int found = lookup.open(layout::data_file_name);
    if (found < 0) {
        // The run then ends with the intro's message: this says where the tool looked.
        if (!lookup.not_found().empty()) std::fprintf(stderr, "tarvelox-capture: %s\n", lookup.not_found().c_str());
        return layout::data_file_name;
    }
    hosts::system::close_file(found);
    return lookup.found_path(layout::data_file_name);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto o = capture::parse_options(argc, argv, error);
    if (!o) {
        std::fputs(hosts::command_line::refusal_lines("tarvelox-capture", error).c_str(), stderr);
        return 2;
    }
    if (o->help) {
        std::fputs(capture::usage_text, stdout);
        return 0;
    }
    if (o->data_file.empty()) o->data_file = look_up_data_file();

    // An interrupted video is not left half written: the capture stops at the next frame and
    // removes it. Frames and music.wav alone end as they always did.
    if (!o->video_file.empty()) {
        std::signal(SIGINT, request_stop);
        std::signal(SIGTERM, request_stop);
    }
    capture::outcome result;
    capture::progress_line progress(stderr);
    const auto start = std::chrono::steady_clock::now();
    const bool done = capture::run_capture(*o, result, error, [&](const capture::video_progress& p) { progress.update(p); });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress.finish();
    if (!done) {
        std::fprintf(stderr, "tarvelox-capture: %s\n", error.c_str());
        return 2;
    }

    const double seconds = static_cast<double>(result.frames) * 1000.0 / static_cast<double>(hw::refresh_millihertz);
    if (!o->out_dir.empty())
        std::printf("%llu frames (%.2f s), %llu pictures (%llu on the sheet) and music.wav in %s\n",
                    static_cast<unsigned long long>(result.frames), seconds,
                    static_cast<unsigned long long>(result.pictures),
                    static_cast<unsigned long long>(result.sheet_pictures), o->out_dir.c_str());
    if (!o->video_file.empty()) {
        const capture::frame_rate rate = capture::video_frame_rate(o->fps);
        const double video_seconds = static_cast<double>(result.video_frames) * rate.den / rate.num;
        std::printf("%s: %llu frames at %.3f Hz (%.2f s), %dx%d, with the music; %.1fx real time\n",
                    o->video_file.c_str(), static_cast<unsigned long long>(result.video_frames),
                    static_cast<double>(rate.num) / rate.den, video_seconds, o->size.width, o->size.height,
                    capture::speed_against_real_time(video_seconds, wall));
    }
    switch (result.how) {
        case capture::ending::time_limit:
            std::printf("ended at the time limit, the intro still running\n");
            return 0;
        case capture::ending::shutdown:
            std::printf("ended with the intro: shutdown, status %d, end text \"%s\"\n", result.status,
                        one_line(result.console).c_str());
            return 0;
        case capture::ending::error_exit:
            std::printf("ended with the intro's error exit: status %d, \"%s\"\n", result.status,
                        one_line(result.console).c_str());
            return 1;
    }
    return 1;
}
