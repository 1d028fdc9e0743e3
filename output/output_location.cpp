#include "output/output_location.hpp"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <random>
#include <string_view>

#include "output/output_file.hpp"

namespace vga {

namespace {

// Symbolic links followed at most, as the kernel's limit.
constexpr int most_links = 40;

}  // namespace

int open_folder_from(int start, const std::filesystem::path& folder, bool make_missing) {
    // A path the kernel takes whole is opened whole: one call, and the path
    // stays one path for whatever stands between the program and the kernel
    // (qemu-user maps absolute paths into its guest's root, and a walk from
    // "/" would start in that root instead).
    if (!folder.empty() && folder.native().size() < PATH_MAX) {
        const int whole = openat(start, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (whole >= 0 || (errno != ENAMETOOLONG && !(errno == ENOENT && make_missing))) return whole;
    }
    // Longer paths, and folders still to be made, a name at a time.
    int current = openat(start, folder.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (current < 0) return -1;
    for (const std::filesystem::path& part : folder.relative_path()) {
        if (part.empty() || part == ".") continue;
        int next = openat(current, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const bool missing = next < 0 && errno == ENOENT;
        if (missing && make_missing && (mkdirat(current, part.c_str(), 0777) == 0 || errno == EEXIST))
            next = openat(current, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int reason = errno;
        close(current);
        if (next < 0) {
            errno = reason;
            return -1;
        }
        current = next;
    }
    return current;
}

OutputLocation::OutputLocation(const std::filesystem::path& path) {
    if (path.empty()) throw OutputError("an empty path is not a file name");
    std::filesystem::path wanted = path;
    int start = AT_FDCWD;
    for (int links = 0;; ++links) {
        const std::filesystem::path name = wanted.filename();
        if (name.empty() || name == "." || name == "..") throw OutputError(cannot_write(path, EISDIR), EISDIR);
        // Unnamed files take their name only at the end: a name too long for
        // any folder is refused before anything is written.
        if (name.native().size() > NAME_MAX) throw OutputError(cannot_write(path, ENAMETOOLONG), ENAMETOOLONG);
        const int folder = open_folder_from(start, wanted.parent_path(), false);
        const int reason = errno;
        if (start != AT_FDCWD) close(start);
        if (folder < 0) throw OutputError(cannot_write(path, reason), reason);
        folder_ = folder;
        name_ = name.string();
        if (links == most_links) throw OutputError(cannot_write(path, ELOOP), ELOOP);
        // /proc's links (/dev/stdout, /dev/fd/N) are opened as they are:
        // their text names no file to replace.
        struct statfs system {};
        if (fstatfs(folder_, &system) == 0 && system.f_type == PROC_SUPER_MAGIC) {
            kernel_link_ = true;
            return;
        }
        // A link at the end: its target is what the output replaces.
        char target[PATH_MAX];
        const ssize_t length = readlinkat(folder_, name_.c_str(), target, sizeof target - 1);
        if (length < 0) return;
        struct stat followed {};
        // A link the kernel resolves itself (/dev/stdout to a pipe) is
        // opened through the link, not read as a name.
        // One into /proc (/dev/stdout to /proc/self/fd/1) is followed on, so
        // that the program knows its own descriptor.
        if (fstatat(folder_, name_.c_str(), &followed, 0) == 0 && !S_ISREG(followed.st_mode) &&
            !S_ISDIR(followed.st_mode) && std::string_view(target, static_cast<std::size_t>(length)).rfind("/proc/", 0) != 0)
            return;
        wanted.assign(target, target + length);
        start = folder_;  // a relative target starts from the link's folder
        folder_ = -1;
    }
}

std::optional<int> OutputLocation::own_descriptor() const {
    if (!kernel_link_ || name_.empty() || name_.find_first_not_of("0123456789") != std::string::npos) return {};
    struct stat folder {}, own {};
    if (fstat(folder_, &folder) != 0 || stat("/proc/self/fd", &own) != 0) return {};
    if (folder.st_dev != own.st_dev || folder.st_ino != own.st_ino) return {};
    return std::stoi(name_);
}

OutputLocation::~OutputLocation() {
    if (folder_ >= 0) close(folder_);
}

OutputLocation::OutputLocation(OutputLocation&& other) noexcept
    : folder_(other.folder_), name_(std::move(other.name_)), kernel_link_(other.kernel_link_) {
    other.folder_ = -1;
}

std::string hidden_name_beside(const std::string& name) {
    static std::atomic<unsigned long long> drawn{0};
    thread_local std::mt19937_64 random(std::random_device{}() ^
                                        static_cast<unsigned long long>(
                                            std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                        drawn.fetch_add(1));
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string hidden = name.size() + 9 <= NAME_MAX ? "." + name + "." : std::string(".vgademo.");
    for (int i = 0; i < 6; ++i) hidden += letters[random() % (sizeof letters - 1)];
    return hidden;
}

}  // namespace vga
