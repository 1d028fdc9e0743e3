/*
 * Reports a run's figures as a text table and a JSON file. For a run that stops early, cut_short
 * closes the figures from the display's plays, clock and presents; finish then prints and saves
 * them, returning an empty string or the reason the file failed. Without cut_short first, finish
 * reports nothing for incomplete figures.
 */
#include "figures/figures_output.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "figures/figures_json.hpp"
#include "output/output_file.hpp"

namespace vga {

FiguresOutput::FiguresOutput(DisplaySession& display, std::ostream* table, std::string json_path, FrameRange range)
    : figures_(display), table_(table), json_path_(std::move(json_path)), range_(range) {}

void FiguresOutput::cut_short(const DisplaySession& display) {
    if (figures_.complete()) return;
    Timeline so_far;
    so_far.plays = display.plays();
    so_far.end_ns = display.clock().now();
    for (ScenePlay& play : so_far.plays) {
        if (!play.ended) play.end_ns = so_far.end_ns;  // as far as it came
    }
    so_far.presents = display.clock().presents_taken();
    so_far.complete = false;
    figures_.program_ended_early(so_far);
    cut_short_ = true;
}

std::string FiguresOutput::finish() {
    if (!figures_.complete() && !cut_short_) return {};
    if (table_) *table_ << figures_.to_table();
    if (json_path_.empty()) return {};
    nlohmann::json figures = figures_.to_json();
    if (!range_.whole()) {
        const std::uint64_t end_ns = figures["virtual_ns"];
        // A range that reaches past the run is written with the run's end: to_ns 5000 with
        // virtual_ns 3000 gives 3000.
        figures["range"] = {{"from_ns", range_.from_ns}, {"to_ns", std::min(range_.to_ns, end_ns)}};
    }
    if (!figures_.complete()) figures["complete"] = false;
    try {
        OutputFile file(json_path_);
        const std::string text = json_text(figures, 2) + "\n";
        std::fwrite(text.data(), 1, text.size(), file.stream());
        file.commit();
    } catch (const OutputError& error) {
        return error.what();
    }
    // Reached only after the commit, since a failure returns above.
    written_cut_short_ = !figures_.complete();
    return {};
}

}  // namespace vga
