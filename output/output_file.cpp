#include "output/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "display/shown_text.hpp"

namespace vga {

namespace {

// The mode a new file of this user gets; read once, as umask() can only be
// read by setting it.
mode_t new_file_mode() {
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

std::string descriptor_path(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// What `place` names now, following a link the kernel resolves itself.
struct stat status_of(const OutputPlace& place, bool& exists) {
    struct stat status {};
    exists = fstatat(place.folder(), place.name().c_str(), &status, 0) == 0;
    return status;
}

// A folder, a block device or a socket is nothing an output may replace or
// write into.
void refuse_what_cannot_be_written(const std::filesystem::path& path, const OutputPlace& place) {
    bool exists = false;
    const struct stat status = status_of(place, exists);
    if (!exists) return;
    if (S_ISDIR(status.st_mode)) throw OutputError(cannot_write(path, EISDIR), EISDIR);
    if (S_ISBLK(status.st_mode) || S_ISSOCK(status.st_mode))
        throw OutputError("cannot write " + shown(path.string()) +
                          ": it is neither a file nor a character device nor a FIFO");
}

// The program's own descriptor `descriptor` that `path` names must be open
// for writing: a closed standard output holds a read-only stand-in, and
// what went there would be lost without a word.
void refuse_closed_descriptor(const std::filesystem::path& path, int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) return;
    const std::string which = descriptor == STDOUT_FILENO   ? "standard output"
                              : descriptor == STDERR_FILENO ? "standard error"
                                                            : "descriptor " + std::to_string(descriptor);
    throw OutputError("cannot write " + shown(path.string()) + ": " + which + " is closed or not open for writing",
                      EBADF);
}

}  // namespace

std::string cannot_write(const std::filesystem::path& path, int error_number) {
    return "cannot write " + shown(path.string()) + ": " + std::strerror(error_number);
}

void check_output_folder(const std::filesystem::path& file) {
    const OutputPlace place(file);
    if (const std::optional<int> own = place.own_descriptor()) return refuse_closed_descriptor(file, *own);
    if (faccessat(place.folder(), ".", W_OK | X_OK, 0) != 0) throw OutputError(cannot_write(file, errno), errno);
    refuse_what_cannot_be_written(file, place);
    // Some folders say they can be written and refuse every new name
    // (/proc's, a file system full of names): the very temporary the output
    // will write into is made and dropped. A device or a FIFO is written
    // into, and a FIFO would wait here for its reader.
    bool exists = false;
    const struct stat status = status_of(place, exists);
    // Into /proc only what is there is written (a descriptor's link).
    if (place.kernel_link() && !exists) throw OutputError(cannot_write(file, ENOENT), ENOENT);
    if (place.kernel_link() || (exists && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)))) return;
    OutputFile{file};
}

void prepare_output_directory(const std::filesystem::path& directory) {
    if (directory.empty()) throw OutputError("an empty path is not a folder name");
    const std::string named = shown(directory.string());
    std::error_code error;
    const std::filesystem::file_status link = std::filesystem::symlink_status(directory, error);
    if (std::filesystem::is_symlink(link) && !std::filesystem::exists(directory, error)) {
        // mkdir would say "File exists" of the link; the link's target is what is missing.
        const std::filesystem::path target = std::filesystem::read_symlink(directory, error);
        throw OutputError("cannot create " + named + ": it is a symbolic link to " + shown(target.string()) +
                          ", which does not exist");
    }
    const int folder = open_folder_from(AT_FDCWD, directory, true);
    if (folder < 0) {
        const int reason = errno;
        throw OutputError("cannot create " + named + ": " + std::strerror(reason), reason);
    }
    const int writable = faccessat(folder, ".", W_OK | X_OK, 0) == 0 ? 0 : errno;
    close(folder);
    if (writable != 0) throw OutputError(cannot_write(directory, writable), writable);
}

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)), place_(path_) {
    if (const std::optional<int> own = place_.own_descriptor()) {
        // /dev/stdout and its kind: the very file the descriptor has open,
        // at its offset (a shell's >> appends).
        refuse_closed_descriptor(path_, *own);
        descriptor_ = fcntl(*own, F_DUPFD_CLOEXEC, 0);
        if (descriptor_ < 0) throw OutputError(cannot_write(path_, errno), errno);
        in_place_ = true;
        temporary_ = descriptor_path(descriptor_);
        return;
    }
    refuse_what_cannot_be_written(path_, place_);
    bool exists = false;
    const struct stat status = status_of(place_, exists);
    if (place_.kernel_link() || (exists && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)))) {
        // Written straight into: renaming over it would put a plain file
        // in the place of the device or the pipe. A FIFO waits here for
        // its reader.
        const int truncate = exists && S_ISREG(status.st_mode) ? O_TRUNC : 0;
        descriptor_ = openat(place_.folder(), place_.name().c_str(), O_WRONLY | O_CLOEXEC | truncate);
        if (descriptor_ < 0) throw OutputError(cannot_write(path_, errno), errno);
        in_place_ = true;
        temporary_ = descriptor_path(descriptor_);
        return;
    }
    open_without_name();
    if (descriptor_ < 0) open_hidden();
}

void OutputFile::open_without_name() {
    descriptor_ = openat(place_.folder(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        const int reason = errno;
        // File systems without unnamed files take the hidden temporary.
        if (reason == EOPNOTSUPP || reason == EISDIR || reason == EINVAL) return;
        throw OutputError(cannot_write(path_, reason), reason);
    }
    temporary_ = descriptor_path(descriptor_);
    // Naming it at commit goes through /proc; without /proc it cannot be named.
    if (access(temporary_.c_str(), F_OK) != 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
}

void OutputFile::open_hidden() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = hidden_name_beside(place_.name());
        pending_.set(place_.folder(), name, false);
        const StopSafe safe;
        descriptor_ = openat(place_.folder(), name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (descriptor_ >= 0) {
            pending_.made();
            hidden_ = name;
            break;
        }
        if (errno != EEXIST) throw OutputError(cannot_write(path_, errno), errno);
    }
    if (descriptor_ < 0) throw OutputError(cannot_write(path_, EEXIST), EEXIST);
    temporary_ = descriptor_path(descriptor_);
    if (access(temporary_.c_str(), F_OK) != 0) temporary_ = path_.parent_path() / hidden_;
}

OutputFile::~OutputFile() { discard(); }

std::FILE* OutputFile::stream() {
    if (!stream_ && !done_) {
        const int copy = dup(descriptor_);
        stream_ = copy >= 0 ? fdopen(copy, "wb") : nullptr;
        if (!stream_) {
            const int reason = errno;
            if (copy >= 0) close(copy);
            discard();
            throw OutputError(cannot_write(path_, reason), reason);
        }
    }
    return stream_;
}

void OutputFile::close_all() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
}

void OutputFile::commit() {
    if (done_) return;
    int reason = 0;
    if (stream_) {
        if (std::ferror(stream_)) reason = errno ? errno : EIO;
        if (std::fflush(stream_) != 0 && reason == 0) reason = errno;
        if (std::fclose(stream_) != 0 && reason == 0) reason = errno;
        stream_ = nullptr;
    }
    if (reason == 0 && !in_place_) {
        const int folder = place_.folder();
        const StopSafe safe;
        if (hidden_.empty()) {
            // The unnamed file gets a hidden name first, then takes the
            // name in one step, as a rename replaces an older file whole.
            for (int attempt = 0; attempt < 100 && hidden_.empty(); ++attempt) {
                const std::string name = hidden_name_beside(place_.name());
                pending_.set(folder, name, false);
                if (linkat(AT_FDCWD, temporary_.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                    pending_.made();
                    hidden_ = name;
                } else if (errno != EEXIST) {
                    reason = errno;
                    break;
                }
            }
            if (hidden_.empty() && reason == 0) reason = EEXIST;
        } else {
            fchmod(descriptor_, new_file_mode());
        }
        if (reason == 0 && renameat(folder, hidden_.c_str(), folder, place_.name().c_str()) != 0) reason = errno;
        if (reason == 0) {
            pending_.gone();
            hidden_.clear();
        }
    }
    if (reason != 0) {
        discard();
        throw OutputError(cannot_write(path_, reason), reason);
    }
    close_all();
    done_ = true;
}

void OutputFile::discard() {
    if (done_) return;
    close_all();
    if (!hidden_.empty()) {
        const StopSafe safe;
        unlinkat(place_.folder(), hidden_.c_str(), 0);
        pending_.gone();
        hidden_.clear();
    }
    done_ = true;
}

}  // namespace vga
