// An output file that claims its name only once it is whole: it is written
// as a file without a name in the target's folder (O_TMPFILE; a hidden
// temporary where the file system has none) and put in place of the name
// when complete. An error, an exception, a stop signal, even SIGKILL, leaves
// no file behind and an older file of that name untouched. A symbolic link
// is followed: its target is what gets replaced. A character device or a
// FIFO (/dev/null, /dev/stdout, a named pipe) is written in place.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "output/output_location.hpp"
#include "output/pending_outputs.hpp"

namespace vga {

// A file that cannot be written; the message names it and says why, and
// `reason` is the errno behind it when there is one.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(const std::string& message, int reason = 0)
        : std::runtime_error(message), reason_(reason) {}
    int reason() const { return reason_; }

private:
    int reason_;
};

// An output refused before the run because writing it would destroy
// something that is not the program's own: a command-line error.
class OutputRefused : public OutputError {
public:
    using OutputError::OutputError;
};

// Throws OutputError unless the folder that `file` would go in exists and
// can be written to, and `file` itself is nothing that cannot be written
// over (a folder); run before any work, so a bad path fails at once.
void check_output_folder(const std::filesystem::path& file);

// Creates `directory` (and its parents) unless it is there, and throws
// OutputError unless files can then be written in it: the check for an
// output folder before any work.
void prepare_output_directory(const std::filesystem::path& directory);

class OutputFile {
public:
    // Opens the file without a name in the target's folder (or the device
    // or FIFO itself); throws OutputError.
    explicit OutputFile(std::filesystem::path path);
    // Removes what was written unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A name that opens the content for writing until commit(), for
    // writers that open files by name themselves.
    const std::filesystem::path& temporary_path() const { return temporary_; }
    // The content as a stdio stream, opened for writing on first use.
    std::FILE* stream();

    // Flushes and closes the stream, then puts the file in place of the
    // name. Throws OutputError (having removed what was written) when any
    // write failed.
    void commit();
    // Removes what was written now; the path is left as it was.
    void discard();

private:
    void open_without_name();
    void open_hidden();
    void close_all();

    std::filesystem::path path_;
    OutputLocation location_;
    int descriptor_ = -1;
    std::filesystem::path temporary_;
    std::FILE* stream_ = nullptr;
    bool in_place_ = false;    // a device or FIFO: written straight into
    std::string hidden_;       // the hidden temporary's name, when it has one
    std::optional<mode_t> replaced_mode_;  // the mode of the file the name held
    PendingName pending_;
    bool done_ = false;
};

// "cannot write PATH: REASON", the reason from errno.
std::string cannot_write(const std::filesystem::path& path, int error_number);

}  // namespace vga
