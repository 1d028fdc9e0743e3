/*
 * Replays a path of the demo headless, from its key presses alone, and reports when each play
 * started and ended and how many presents it took. An observer builds the timeline while run_demo
 * runs, and the caller's question, if there is one, can end the run early. The resulting timeline
 * can then be laid out as a text table.
 */
#include "sequencer/path_timeline.hpp"

#include <cstdio>

#include "display/session.hpp"
#include "numeric/fatal.hpp"
#include "host/headless_platform.hpp"
#include "sequencer/sequence.hpp"

namespace vga {

namespace {

// Keeps the timeline of the run as it goes and, when asked, stops the run at
// the first present at which the timeline so far will do.
class TimelineWatch final : public RunObserver {
public:
    // Marked incomplete from the start, so a timeline handed to the question midway doesn't pass
    // for a whole run.
    explicit TimelineWatch(const TimelineQuestion& enough) : enough_(enough) { so_far_.complete = false; }

    void play_started(const ScenePlay& play) override { so_far_.plays.push_back(play); }
    // Overwrites the running figures kept by frame_presented; needs a play_started before it, as
    // back() on an empty list is undefined.
    void play_ended(const ScenePlay& play, const Surface&) override { so_far_.plays.back() = play; }
    void frame_presented(const Present& present) override {
        so_far_.end_ns = present.time_ns;
        so_far_.presents = present.index;
        // A present outside a running play counts in the totals but in no play.
        if (!so_far_.plays.empty() && !so_far_.plays.back().ended) {
            ScenePlay& playing = so_far_.plays.back();
            playing.end_ns = present.time_ns;
            ++playing.presents;
        }
        // Asked last, so that the question sees this present already counted; an empty question
        // lets the run go on.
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
    DisplaySession display(platform);
    for (const ScheduledKey& press : presses) display.schedule_key(press);
    TimelineWatch watch(enough);
    display.watch(watch);
    run_demo(display);
    return watch.timeline();
}

std::string seconds_text(std::uint64_t ns) {
    // The largest 64-bit count gives 11 digits, a point and 9 more, which fits. For example,
    // 1500000000 ns becomes "1.500000000".
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%09llu", static_cast<unsigned long long>(ns / 1'000'000'000),
                  static_cast<unsigned long long>(ns % 1'000'000'000));
    return text;
}

std::string timeline_table(const Timeline& timeline) {
    std::string table = " #  scene         start_s          end_s  presents\n";
    char line[96];
    for (const ScenePlay& play : timeline.plays) {
        std::snprintf(line, sizeof line, "%2d  %-9s %14s %14s %9llu\n", play.number, play.name.c_str(),
                      seconds_text(play.start_ns).c_str(), seconds_text(play.end_ns).c_str(),
                      static_cast<unsigned long long>(play.presents));
        table += line;
    }
    std::snprintf(line, sizeof line, "    %-9s %14s %14s %9llu\n", "total", seconds_text(0).c_str(),
                  seconds_text(timeline.end_ns).c_str(), static_cast<unsigned long long>(timeline.presents));
    table += line;
    return table;
}

}  // namespace vga
