/*
 * Collects a run's frame digests and folds them into one per play and one for the run. While the
 * run goes on, presents are passed to the hashing and each play's end leaves a mark; the end of
 * the run waits for the digests and cuts them at the marks. The JSON and the table are built from
 * what that step stored, so it comes first.
 */
#include "stats/stats.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "stats/digest.hpp"
#include "stats/stats_json.hpp"

namespace vga {

namespace {

// The SHA-256 of a text with one line per frame: the frame's own SHA-256 in
// hex, then "\n".
std::string lines_digest(std::vector<std::string>::const_iterator first,
                         std::vector<std::string>::const_iterator last) {
    DigestContext lines;
    for (auto frame = first; frame != last; ++frame) {
        lines.add(frame->data(), frame->size());
        lines.add("\n", 1);
    }
    return lines.finish();
}

}  // namespace

RunStats::RunStats(DisplaySession& display) : frames_(std::make_unique<FrameHashing>(display)) {}

RunStats::~RunStats() = default;

void RunStats::frame_presented(const Present& present) { frames_->add(present); }

// Running totals, not lengths: plays of 3 and 2 frames store 3 and 5, which later cut the digests
// into [0, 3) and [3, 5).
void RunStats::play_ended(const ScenePlay&, const Surface&) { play_ends_.push_back(frames_->frames()); }

void RunStats::program_ended(const Timeline& run) {
    program_ended_early(run);
    complete_ = true;
}

// Appends to play_digests_, so it runs once per run. Frames after the last mark count only in
// run_digest_.
void RunStats::program_ended_early(const Timeline& run) {
    run_ = run;
    const std::vector<std::string> frames = frames_->digests();
    std::size_t begin = 0;
    for (const std::size_t end : play_ends_) {
        play_digests_.push_back(lines_digest(frames.begin() + static_cast<std::ptrdiff_t>(begin),
                                             frames.begin() + static_cast<std::ptrdiff_t>(end)));
        begin = end;
    }
    run_digest_ = lines_digest(frames.begin(), frames.end());
}

nlohmann::json RunStats::to_json() const { return run_stats_json(run_, play_digests_, run_digest_); }

std::string RunStats::to_table() const {
    const nlohmann::json stats = to_json();
    std::ostringstream table;
    auto width = [](std::string_view name) { return static_cast<int>(std::max<std::size_t>(name.size(), 9)); };
    char cell[64];
    // The width fills the `*` of the format, and a negative one aligns left. Text beyond 63
    // characters is cut to fit the cell.
    auto add = [&](int column_width, const char* format, auto value) {
        std::snprintf(cell, sizeof cell, format, column_width, value);
        table << cell;
    };
    add(-10, "%*s", "scene");
    for (const OperationSpec& op : operation_table) add(width(op.name), " %*s", std::string(op.name).c_str());
    table << "  delay_passes     virtual_ms presents\n";
    auto row = [&](const std::string& name, const nlohmann::json& f) {
        add(-10, "%*s", name.c_str());
        for (const OperationSpec& op : operation_table)
            add(width(op.name), " %*llu", f[std::string(op.name)].get<unsigned long long>());
        add(13, " %*llu", f["delay_passes"].get<unsigned long long>());
        add(14, " %*.3f", static_cast<double>(f["virtual_ns"].get<unsigned long long>()) / 1e6);
        add(8, " %*llu", f["presents"].get<unsigned long long>());
        table << "\n";
    };
    for (const auto& play : stats["scenes"]) row(play["name"].get<std::string>(), play);
    // The totals have the same keys at the top level as each play has, so the same row code prints
    // them.
    row("total", stats);
    return table.str();
}

}  // namespace vga
