// An output file that claims its name only once it is whole: it is written
// as a temporary file in the same folder and renamed onto the name when
// complete. An error, an exception or a stop signal removes the temporary
// file and leaves an older file of that name untouched.
#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vga {

// A file that cannot be written; the message names it and says why.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws OutputError unless the folder that `file` would go in exists and
// can be written to; run before any work, so a bad path fails at once.
void check_output_folder(const std::filesystem::path& file);

// Creates `directory` (and its parents) unless it is there, and throws
// OutputError unless files can then be written in it: the check for an
// output folder before any work.
void prepare_output_directory(const std::filesystem::path& directory);

class OutputFile {
public:
    // Creates the temporary file beside `path`; throws OutputError.
    explicit OutputFile(std::filesystem::path path);
    // Removes the temporary file unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Where the content goes until commit(), for writers that open files by
    // name themselves.
    const std::filesystem::path& temporary_path() const { return temporary_; }
    // The temporary file as a stdio stream, opened for writing on first use.
    std::FILE* stream();

    // Flushes and closes the stream, then renames the temporary file onto
    // the path. Throws OutputError (having removed the temporary file) when
    // any write failed.
    void commit();
    // Removes the temporary file now; the path is left as it was.
    void discard();

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    std::FILE* stream_ = nullptr;
    int slot_ = -1;
    bool done_ = false;
};

// "cannot write PATH: REASON", the reason from errno.
std::string cannot_write(const std::filesystem::path& path, int error_number);

// From now on SIGINT and SIGTERM remove every temporary output file still
// pending before they end the program with their usual status. The window
// replaces these handlers while it is open and ends by unwinding instead,
// which removes the files too.
void remove_outputs_on_stop_signals();

}  // namespace vga
