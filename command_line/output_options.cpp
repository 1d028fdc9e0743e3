/*
 * Holds one row for each option that writes to a path and answers from those rows: output_options
 * hands them out, and planned_outputs turns the ones with a path into planned outputs. The small
 * functions above the table judge a path or a file name for the rows that point to them.
 */
#include "command_line/output_options.hpp"

#include <array>

#include "display/shown_text.hpp"
#include "output/snapshot_names.hpp"
#include "record/record_format.hpp"

namespace vga {

namespace {

OutputKind a_stream(const std::string&) { return OutputKind::stream; }
OutputKind a_folder(const std::string&) { return OutputKind::folder; }

OutputKind recording_kind(const std::string& path) {
    // An ending that names no format gives an empty optional, which equals no format, so such a
    // path counts as a file.
    return record_format_of(path) == RecordFormat::png_frames ? OutputKind::whole_folder : OutputKind::file;
}

bool a_snapshot(std::string_view name) { return is_snapshot_file_name(name); }

std::string recording_on_a_folder(const std::string& path) {
    const std::optional<RecordFormat> format = record_format_of(path);
    return ", and its name asks for a " + std::string(record_ending(format.value_or(RecordFormat::mp4))) +
           " file; PNG frames go into a folder whose name ends in a slash (" + shown(path) + "/)";
}

// Fields left out at the end of a row are null. read_output_paths reports faults in row order.
const std::array<OutputOption, 4> table{{
    {"--record", &Options::record_path, recording_kind,
     "a recording goes to a file whose ending names its format, or to a folder of frames", is_frame_file_name,
     recording_on_a_folder},
    {"--snapshots", &Options::snapshot_directory, a_folder, "the pictures go into a folder", a_snapshot},
    {"--stats-json", &Options::stats_json_path, a_stream, nullptr},
    {"--calls", &Options::calls_path, a_stream, nullptr},
}};

}  // namespace

std::span<const OutputOption> output_options() { return table; }

std::vector<PlannedOutput> planned_outputs(const Options& options) {
    std::vector<PlannedOutput> outputs;
    for (const OutputOption& row : table) {
        const std::string& path = options.*row.path;
        // An empty path means the option asks for no output.
        if (path.empty()) continue;
        outputs.push_back({row.name, path, row.kind(path), row.writes, row.on_a_folder ? row.on_a_folder(path) : ""});
    }
    return outputs;
}

}  // namespace vga
