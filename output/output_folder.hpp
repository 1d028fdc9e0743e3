// A folder of output files that appears whole or not at all: the files go
// into a hidden folder beside the target, which takes the target's name at
// the end. A folder that holds only an earlier output of the same kind is
// replaced; one that holds anything else is refused before any work.
// The hidden folder is held (flock) while it is written, so a later run
// knows one whose run was killed (SIGKILL) and sweeps it away; of runs
// into one folder at once, the one that ends last holds the name.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "output/output_location.hpp"
#include "output/pending_outputs.hpp"

namespace vga {

class OutputFolder {
public:
    // `earlier_output` tells the names of files that an earlier output of
    // this kind leaves. Throws OutputRefused when `path` is a file, or a
    // folder that holds anything else; OutputError when the hidden folder
    // cannot be made.
    OutputFolder(std::filesystem::path path, std::function<bool(std::string_view)> earlier_output);
    // Removes the hidden folder and its files unless committed.
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Where the files go until commit().
    const std::filesystem::path& temporary_path() const { return temporary_; }

    // Puts the hidden folder in the place of the target in one step, and
    // removes the earlier output it replaces. Throws OutputError.
    void commit();
    // Removes the hidden folder and its files; the target stays as it was.
    void discard();

private:
    // Removes the hidden folders beside the target that no run holds and
    // that hold only files of this kind.
    void sweep_abandoned();
    // A name in the target folder that is not of an earlier output; empty
    // when there is none.
    std::string foreign_entry() const;
    void release();

    std::filesystem::path path_;
    std::function<bool(std::string_view)> earlier_output_;
    OutputLocation location_;
    std::string hidden_;
    std::filesystem::path temporary_;
    PendingName pending_;
    int hold_ = -1;  // the hidden folder, held
    bool done_ = false;
};

}  // namespace vga
