// Every option that writes an output, in one table: its name, where its
// path is kept, the kind of output its path asks for and the names a folder
// output writes. The command line takes "-" and the empty path by this
// table, --list-scenes refuses what it names, and the run checks the locations
// of all of them together before it starts; an output added here gets every
// one of those checks.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/options.hpp"
#include "output/distinct_outputs.hpp"

namespace vga {

struct OutputOption {
    const char* name;  // "--stats-json"
    std::string Options::*path;
    // The kind of output `path` asks for ("DIR/" for --record is a folder
    // of frames).
    OutputKind (*kind)(const std::string& path);
    // Where a path of "-" cannot be standard output, why ("the pictures go
    // into a folder"); nullptr for a stream.
    const char* not_a_stream;
    // For a folder output: the names of the files it writes there (of a
    // folder replaced whole, the only names it may hold).
    bool (*writes)(std::string_view name) = nullptr;
    // What to say, after "it is a folder", of a file output whose path names
    // an existing folder; nullptr for the plain words.
    std::string (*on_a_folder)(const std::string& path) = nullptr;
};

std::span<const OutputOption> output_options();

// The outputs `options` asks for, as the run's locations are checked.
std::vector<PlannedOutput> planned_outputs(const Options& options);

}  // namespace vga
