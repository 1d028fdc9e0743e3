// --stats and --stats-json: the stats of a run that came to its end, as a
// table on standard error and as JSON in a file. When --from and --to chose
// a range of frames, the JSON says which; a run cut short by closing the
// window gives the stats of what was played, with "complete": false.
#pragma once

#include <ostream>
#include <string>

#include "display/frame_range.hpp"
#include "display/session.hpp"
#include "stats/stats.hpp"
#include "output/run_output.hpp"

namespace vga {

class StatsOutput final : public RunOutput {
public:
    // Follows `display` from its present state (see RunStats); `table`
    // null: no table; `json_path` empty: no JSON file.
    StatsOutput(DisplaySession& display, std::ostream* table, std::string json_path, FrameRange range);

    void frame_presented(const Present& present) override { stats_.frame_presented(present); }
    void play_ended(const ScenePlay& play, const Surface& surface) override { stats_.play_ended(play, surface); }
    void program_ended(const Timeline& run) override { stats_.program_ended(run); }

    // The run ended early without a signal (the window closed): the stats
    // of what `display` played are given too, marked as not complete.
    void cut_short(const DisplaySession& display);

    // The table is printed even when the JSON file cannot be written.
    std::string finish() override;
    // True when finish() wrote the stats of a run cut short.
    bool written_cut_short() const { return written_cut_short_; }

private:
    RunStats stats_;
    std::ostream* table_;
    std::string json_path_;
    FrameRange range_;
    bool cut_short_ = false;
    bool written_cut_short_ = false;
};

}  // namespace vga
