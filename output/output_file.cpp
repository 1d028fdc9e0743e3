#include "output/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace vga {

namespace {

// The temporary files not yet committed, kept where a signal handler can
// reach them without allocating: a fixed table of C strings.
constexpr int pending_slots = 32;
constexpr std::size_t longest_path = 4096;
std::array<std::array<char, longest_path>, pending_slots> pending_paths{};
std::array<std::atomic<bool>, pending_slots> pending_used{};

int claim_slot(const std::filesystem::path& temporary) {
    const std::string& text = temporary.native();
    if (text.size() >= longest_path) return -1;
    for (int slot = 0; slot < pending_slots; ++slot) {
        if (pending_used[slot].load()) continue;
        std::memcpy(pending_paths[slot].data(), text.c_str(), text.size() + 1);
        pending_used[slot].store(true);
        return slot;
    }
    return -1;  // more files at once than the table holds: not removed on a signal
}

void release_slot(int slot) {
    if (slot >= 0) pending_used[slot].store(false);
}

extern "C" void remove_pending_and_stop(int number) {
    for (int slot = 0; slot < pending_slots; ++slot) {
        if (pending_used[slot].load()) unlink(pending_paths[slot].data());
    }
    std::signal(number, SIG_DFL);
    std::raise(number);
}

}  // namespace

std::string cannot_write(const std::filesystem::path& path, int error_number) {
    return "cannot write " + path.string() + ": " + std::strerror(error_number);
}

void check_output_folder(const std::filesystem::path& file) {
    if (file.empty()) throw OutputError("an empty path is not a file name");
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        const int reason = std::filesystem::exists(folder, error) ? ENOTDIR : ENOENT;
        throw OutputError(cannot_write(file, reason));
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) throw OutputError(cannot_write(file, errno));
}

void prepare_output_directory(const std::filesystem::path& directory) {
    if (directory.empty()) throw OutputError("an empty path is not a folder name");
    std::error_code error;
    const std::filesystem::file_status link = std::filesystem::symlink_status(directory, error);
    if (std::filesystem::is_symlink(link) && !std::filesystem::exists(directory, error)) {
        // mkdir would say "File exists" of the link; the link's target is what is missing.
        const std::filesystem::path target = std::filesystem::read_symlink(directory, error);
        throw OutputError("cannot create " + directory.string() + ": it is a symbolic link to " + target.string() +
                          ", which does not exist");
    }
    std::filesystem::create_directories(directory, error);
    if (error) {
        // create_directories reports an existing file in the way as EEXIST.
        const int reason = error == std::errc::file_exists ? ENOTDIR : error.value();
        throw OutputError("cannot create " + directory.string() + ": " + std::strerror(reason));
    }
    if (!std::filesystem::is_directory(directory, error))
        throw OutputError("cannot create " + directory.string() + ": " + std::strerror(ENOTDIR));
    if (access(directory.c_str(), W_OK | X_OK) != 0) throw OutputError(cannot_write(directory, errno));
}

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)) {
    check_output_folder(path_);
    std::string name = ".";
    name.append(path_.filename().string()).append(".XXXXXX");
    std::string pattern = (path_.parent_path() / name).string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) throw OutputError(cannot_write(path_, errno));
    close(descriptor);
    temporary_ = pattern;
    slot_ = claim_slot(temporary_);
}

OutputFile::~OutputFile() { discard(); }

std::FILE* OutputFile::stream() {
    if (!stream_ && !done_) {
        stream_ = std::fopen(temporary_.c_str(), "wb");
        if (!stream_) {
            const int reason = errno;
            discard();
            throw OutputError(cannot_write(path_, reason));
        }
    }
    return stream_;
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
    if (reason == 0) {
        // The temporary was made with mode 0600; the finished file gets the
        // mode any new file of this user gets, before it takes the name.
        const mode_t mask = umask(0);
        umask(mask);
        chmod(temporary_.c_str(), 0666 & ~mask);
        if (std::rename(temporary_.c_str(), path_.c_str()) != 0) reason = errno;
    }
    if (reason != 0) {
        discard();
        throw OutputError(cannot_write(path_, reason));
    }
    release_slot(slot_);
    slot_ = -1;
    done_ = true;
}

void OutputFile::discard() {
    if (done_) return;
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    unlink(temporary_.c_str());
    release_slot(slot_);
    slot_ = -1;
    done_ = true;
}

void remove_outputs_on_stop_signals() {
    struct sigaction action {};
    action.sa_handler = remove_pending_and_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace vga
