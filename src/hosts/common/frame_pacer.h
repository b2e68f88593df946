// Real time kept in step with the virtual VGA clock, for a host that shows the intro as it runs: the
// real program's window and the page. The host hands in its clock ("now") and its way of waiting
// ("sleep until"); the pacer holds what both do at a frame boundary: the keys queued for the keyboard
// port, the still picture's skipped wake-ups, the lag cap, the clock's restart at the mode switch and
// the pause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace hosts {

class frame_pacer {
public:
    // What the host hands in. Calls, not std::function: under Asyncify the page yields inside
    // sleep_until, and the library's own frames are left uninstrumented.
    class host_side {
    public:
        // Real time in microseconds, from any fixed origin, never going back.
        virtual std::int64_t now_us() = 0;
        // Waits until now_us() reaches `due_us`; returns at once when it has (a host whose events
        // arrive only while it waits, the page, yields then too). `frame` is the boundary being kept.
        virtual void sleep_until(std::int64_t due_us, std::uint64_t frame) = 0;
        // The host's own work at a boundary that is kept (its events); false when the run is being
        // given up (a closed window), and the boundary ends there.
        virtual bool poll() { return true; }

    protected:
        ~host_side() = default;
    };

    // Bytes not yet shown to the intro are kept up to this many; older ones give way.
    static constexpr std::size_t max_pending_bytes = 16;
    // Further behind than this (a stopped process, a dragged window, a hidden tab) and real time is not
    // caught up: the run goes on from now instead of racing through the frames it missed.
    static constexpr std::int64_t max_lag_us = 250'000;

    // A still picture keeps only every `still_stride`-th boundary: the real program every 2nd (keys
    // are seen every 29 ms); the page, whose every wake-up costs the browser a task and a timer,
    // every 8th (114 ms), where a key ends the wait at once.
    explicit frame_pacer(host_side& host, std::uint64_t still_stride = 2);

    // A scan-code byte for the keyboard port. Hosts read events only at frame boundaries, far coarser
    // than the controller's own pace; queued, every byte stands for at least a frame, so a tap whose
    // press and release fall between two boundaries is still seen.
    void queue_key_byte(std::uint8_t byte);

    // The frame boundary `frame` is reached; `shown` says whether the host put a changed picture up
    // for it. Runs the host's poll and waits for the frame's start in real time, except at the
    // boundaries of a still picture between the strides', which pass at once; waits out a pause;
    // then puts the next queued byte in the keyboard port.
    void frame_boundary(std::uint64_t frame, bool shown);

    // The intro's picture starts (the mode switch): real time of the virtual clock's `virtual_us` is
    // now, whatever the set-up before it took.
    void start_clock(std::uint64_t virtual_us);

    // Held at its next boundary, the run stands still until resumed: no frame work, no host work but
    // its poll (about once a frame), and the virtual clock goes on from where it stopped, in step with
    // real time. Either may be called at any time, from the host's poll too.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool paused() const { return paused_; }

    // Before a new run: no key pending, no still picture counted. A pause stays as it is.
    void clear();

private:
    void keep_time(std::uint64_t frame);
    // False when the host's poll gave the run up meanwhile.
    bool wait_out_pause(std::uint64_t frame);

    host_side& host_;
    // Real time of virtual time 0.
    std::int64_t origin_us_;
    std::uint64_t still_stride_;
    std::uint64_t still_frames_ = 0;
    bool paused_ = false;
    std::deque<std::uint8_t> pending_bytes_;
};

}  // namespace hosts
