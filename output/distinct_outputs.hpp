// The outputs of one run each need a place of their own: two on one path
// would write over each other, and a file inside a folder of frames would go
// with the folder it is replaced by. Checked before the run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vga {

struct PlannedOutput {
    std::string option;  // as the command line names it: "--record"
    std::filesystem::path path;
    // The output replaces the folder whole (PNG frames): nothing else may
    // lie inside it.
    bool whole_folder = false;
};

// Throws OutputRefused naming both options when two outputs share a place,
// or one lies inside a folder another replaces whole. The null device takes
// any number of outputs.
void refuse_shared_places(const std::vector<PlannedOutput>& outputs);

}  // namespace vga
