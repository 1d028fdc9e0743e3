#include "demo/path_timeline.hpp"

#include <memory>

#include "display/session.hpp"
#include "display/headless_platform.hpp"
#include "numeric/fatal.hpp"
#include "demo/sequence.hpp"

namespace vga {

namespace {

// Keeps the timeline of the run as it goes and, when asked, stops the run at
// the first present at which the timeline so far will do.
class TimelineWatch final : public RunObserver {
public:
    explicit TimelineWatch(const TimelineQuestion& enough) : enough_(enough) { so_far_.complete = false; }

    void play_started(const ScenePlay& play) override { so_far_.plays.push_back(play); }
    void play_ended(const ScenePlay& play, const Surface&) override { so_far_.plays.back() = play; }
    void frame_presented(const Present& present) override {
        so_far_.end_ns = present.time_ns;
        so_far_.presents = present.index;
        if (!so_far_.plays.empty() && !so_far_.plays.back().ended) {
            ScenePlay& playing = so_far_.plays.back();
            playing.end_ns = present.time_ns;
            ++playing.presents;
        }
        if (enough_ && enough_(so_far_)) throw ProgramExit{0};  // the rest of the run is not needed
    }
    void program_ended(const Timeline& run) override { so_far_ = run; }

    const Timeline& timeline() const { return so_far_; }

private:
    const TimelineQuestion& enough_;
    Timeline so_far_;
};

}  // namespace

Timeline path_timeline(const std::vector<ScheduledKey>& presses, const TimelineQuestion& enough) {
    HeadlessPlatform platform;
    // The session's surface is too big for a small stack.
    const auto session = std::make_unique<DisplaySession>(platform);
    DisplaySession& display = *session;
    for (const ScheduledKey& press : presses) display.schedule_key(press);
    TimelineWatch watch(enough);
    display.watch(watch);
    run_demo(display);
    return watch.timeline();
}

}  // namespace vga
