/*
 * Plays a path headless and turns the session's figures into a Timeline, which the text functions
 * print as a table. An optional question can end the run early: an observer puts it at each
 * present, with a timeline built afresh from the figures so far, and throws ProgramExit once it is
 * answered. run_demo catches that, so path_timeline goes on to build its result either way.
 */
#include "sequencer/timeline.hpp"

#include <cstdio>

#include "display/session.hpp"
#include "numeric/fatal.hpp"
#include "host/headless_platform.hpp"
#include "sequencer/sequence.hpp"

namespace vga {

// A scene can play more than once, as bands does, and the earliest play wins. The pointer leads
// into plays and lasts only while that vector is unchanged.
const ScenePlay* Timeline::first_play(const std::string& name) const {
    for (const ScenePlay& play : plays) {
        if (play.name == name) return &play;
    }
    return nullptr;
}

namespace {

Timeline timeline_of(const DisplaySession& display, bool complete) {
    Timeline timeline;
    for (const PlayFigures& figures : display.plays()) {
        ScenePlay& play = timeline.plays.emplace_back();
        play.number = static_cast<int>(timeline.plays.size());
        play.name = figures.name;
        play.start_ns = figures.start_ns;
        // Every play takes some time, so one with none yet is still going on.
        play.ended = figures.virtual_ns > 0;
        // A play still going on ends, for now, at the current virtual time.
        play.end_ns = play.ended ? figures.start_ns + figures.virtual_ns : display.clock().now();
        play.presents = figures.presents;
    }
    timeline.end_ns = display.clock().now();
    timeline.presents = display.clock().presents_taken();
    timeline.complete = complete;
    return timeline;
}

// Asks the question at every present and stops the run once it is answered.
class EarlyStop final : public RunObserver {
public:
    EarlyStop(const DisplaySession& display, const TimelineQuestion& enough) : display_(display), enough_(enough) {}
    void frame_presented(const Surface&) override {
        if (!enough_(timeline_of(display_, false))) return;
        // Set before the throw, as it is how path_timeline tells a run cut short from a complete
        // one.
        stopped = true;
        throw ProgramExit{0};  // the rest of the run is not needed
    }
    bool stopped = false;

private:
    const DisplaySession& display_;
    const TimelineQuestion& enough_;
};

}  // namespace

Timeline path_timeline(const std::vector<ScheduledKey>& presses, const TimelineQuestion& enough) {
    HeadlessPlatform platform;
    DisplaySession display(platform);
    for (const ScheduledKey& press : presses) display.schedule_key(press);
    EarlyStop early_stop(display, enough);
    // Watched only when there is a question, since calling an empty std::function throws.
    if (enough) display.watch(early_stop);
    run_demo(display);
    return timeline_of(display, !early_stop.stopped);
}

// The fraction is padded to nine digits, so 1050000000 ns reads 1.050000000 and not 1.50000000.
std::string seconds_text(std::uint64_t ns) {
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
    // The total row leaves the number column blank, with the same widths as the rows above.
    std::snprintf(line, sizeof line, "    %-9s %14s %14s %9llu\n", "total", seconds_text(0).c_str(),
                  seconds_text(timeline.end_ns).c_str(), static_cast<unsigned long long>(timeline.presents));
    table += line;
    return table;
}

}  // namespace vga
