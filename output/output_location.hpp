// Where an output goes, found the way the kernel finds it: the folder held
// open (so a path of any length works, one name at a time) and the name in
// it, with a symbolic link at the end followed to its target.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vga {

class OutputLocation {
public:
    // Opens the folder of `path` and follows a symbolic link at its end;
    // throws OutputError (naming `path`) when the folder is not there or is
    // not a folder.
    explicit OutputLocation(const std::filesystem::path& path);
    ~OutputLocation();
    OutputLocation(OutputLocation&& other) noexcept;
    OutputLocation& operator=(OutputLocation&&) = delete;
    OutputLocation(const OutputLocation&) = delete;
    OutputLocation& operator=(const OutputLocation&) = delete;

    int folder() const { return folder_; }
    const std::string& name() const { return name_; }
    // The name is one of /proc's links, which the kernel resolves itself.
    bool kernel_link() const { return kernel_link_; }
    // The program's own open descriptor that the path names (/dev/stdout,
    // /dev/fd/3, /proc/self/fd/3), if it names one.
    std::optional<int> own_descriptor() const;

private:
    int folder_ = -1;
    std::string name_;
    bool kernel_link_ = false;
};

// Opens `folder` (relative to the open folder `start`, or AT_FDCWD) one name
// at a time, so that a path of any length works, as an O_PATH descriptor;
// with `make_missing` the folders not there are made on the way. -1 with
// errno set when it cannot.
int open_folder_from(int start, const std::filesystem::path& folder, bool make_missing);

// A name for something hidden beside `name` in the same folder: ".NAME."
// and six random letters, or ".vgademo." and six where NAME is too long to
// carry them.
std::string hidden_name_beside(const std::string& name);

}  // namespace vga
