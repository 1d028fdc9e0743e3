/*
 * Closes the stats of a run and writes them out. A run stopped early needs cut_short() before
 * finish(), which otherwise gives nothing; finish() returns an empty string, or the error's text
 * when an OutputError is thrown.
 */
#include "stats/stats_output.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "stats/stats_json.hpp"
#include "output/output_file.hpp"

namespace vga {

StatsOutput::StatsOutput(DisplaySession& display, std::ostream* table, std::string json_path, FrameRange range)
    : stats_(display), table_(table), json_path_(std::move(json_path)), range_(range) {}

void StatsOutput::cut_short(const DisplaySession& display) {
    // A completed run has its digests already, and a second pass would append them again.
    if (stats_.complete()) return;
    Timeline so_far;
    so_far.plays = display.plays();
    so_far.end_ns = display.clock().now();
    for (ScenePlay& play : so_far.plays) {
        if (!play.ended) play.end_ns = so_far.end_ns;  // as far as it came
    }
    so_far.presents = display.clock().presents_taken();
    so_far.complete = false;
    stats_.program_ended_early(so_far);
    cut_short_ = true;
}

std::string StatsOutput::finish() {
    if (!stats_.complete() && !cut_short_) return {};
    if (table_) *table_ << stats_.to_table();
    if (json_path_.empty()) return {};
    nlohmann::json stats = stats_.to_json();
    if (!range_.whole()) {
        const std::uint64_t end_ns = stats["virtual_ns"];
        // The end is held to the run's length: a to_ns of 9 s in a run of 5 s is written as 5 s.
        stats["range"] = {{"from_ns", range_.from_ns}, {"to_ns", std::min(range_.to_ns, end_ns)}};
    }
    if (!stats_.complete()) stats["complete"] = false;
    try {
        OutputFile file(json_path_);
        const std::string text = json_text(stats, 2) + "\n";
        std::fwrite(text.data(), 1, text.size(), file.stream());
        file.commit();
    } catch (const OutputError& error) {
        return error.what();
    }
    // Reached only after the commit, so it stays false for a table alone or a caught error.
    written_cut_short_ = !stats_.complete();
    return {};
}

}  // namespace vga
