// The outputs of one run each need a location of their own: two on one path
// would write over each other, a file inside a folder of frames would go
// with the folder it is replaced by, and a snapshot's name taken by another
// output would be written twice. Every output of a run is planned here with
// its kind, and the plan is checked whole before the run.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vga {

enum class OutputKind {
    // One stream of text, written whole: a file, or a descriptor the
    // program has open ("-" is standard output).
    stream,
    // One binary file, written whole (a recording): never a terminal.
    file,
    // A folder the output puts files of its own names into (snapshots);
    // other files may lie beside them.
    folder,
    // A folder replaced whole (PNG frames): nothing else may lie inside.
    whole_folder,
};

struct PlannedOutput {
    std::string option;  // as the command line names it: "--record"
    std::filesystem::path path;
    OutputKind kind = OutputKind::stream;
    // For a folder: whether a file of that name directly inside it is one
    // the output writes; a folder replaced whole may hold only such files.
    bool (*writes)(std::string_view name) = nullptr;
    // What to say, after "it is a folder", when a file output's path names
    // an existing folder; empty for the plain words.
    std::string on_a_folder;
};

// Throws OutputRefused, one line naming the options, when two outputs share
// a location (after following every symbolic link, dangling ones too, and the
// links a folder output would write through), one lies inside a folder
// replaced whole or on a name a folder output writes, one needs a folder
// where another writes a file, a folder output's path is a file or a file
// output's a folder, a folder replaced whole holds anything but files the
// output writes, or a recording would go to a terminal. The null device
// and terminals take any number of outputs; the program's own descriptors
// (standard output as "-") take one each.
void refuse_shared_locations(const std::vector<PlannedOutput>& outputs);

}  // namespace vga
