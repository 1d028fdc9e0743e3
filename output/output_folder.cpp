#include "output/output_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "display/shown_text.hpp"
#include "output/output_file.hpp"

namespace vga {

namespace {

// "DIR/" names the folder DIR.
std::filesystem::path without_final_slash(std::filesystem::path path) {
    if (!path.empty() && path.filename().empty()) path = path.parent_path();
    return path;
}

// The names in `name` (a folder in `parent`), with whether each is a
// regular file; false when the folder cannot be read.
struct Entry {
    std::string name;
    bool regular;
};
bool entries_of(int parent, const std::string& name, std::vector<Entry>& entries) {
    const int folder = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    DIR* listing = fdopendir(folder);
    if (!listing) {
        close(folder);
        return false;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string entry_name = entry->d_name;
        if (entry_name == "." || entry_name == "..") continue;
        struct stat status {};
        const bool regular = fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                             S_ISREG(status.st_mode);
        entries.push_back({entry_name, regular});
    }
    closedir(listing);
    return true;
}

// Removes from folder `name` the files `remove` accepts, then the folder
// if that emptied it.
template <class Accept>
void remove_files(int parent, const std::string& name, Accept remove) {
    std::vector<Entry> entries;
    if (!entries_of(parent, name, entries)) return;
    const int folder = openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    for (const Entry& entry : entries) {
        if (entry.regular && remove(entry.name)) unlinkat(folder, entry.name.c_str(), 0);
    }
    close(folder);
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

OutputFolder::OutputFolder(std::filesystem::path path, std::function<bool(std::string_view)> earlier_output)
    : path_(std::move(path)), earlier_output_(std::move(earlier_output)), place_(without_final_slash(path_)) {
    const std::string named = shown(path_.string());
    struct stat status {};
    if (fstatat(place_.folder(), place_.name().c_str(), &status, 0) == 0) {
        if (!S_ISDIR(status.st_mode)) throw OutputRefused("cannot write " + named + ": it is a file, not a folder");
        std::vector<Entry> entries;
        if (!entries_of(place_.folder(), place_.name(), entries)) throw OutputError(cannot_write(path_, errno), errno);
        for (const Entry& entry : entries) {
            if (!entry.regular || !earlier_output_(entry.name))
                throw OutputRefused("cannot write " + named + ": the folder holds " + shown(entry.name) +
                                    ", which is not of an earlier recording; choose an empty or new folder");
        }
        replaces_ = true;
    }
    if (faccessat(place_.folder(), ".", W_OK | X_OK, 0) != 0) throw OutputError(cannot_write(path_, errno), errno);
    for (int attempt = 0; attempt < 100 && hidden_.empty(); ++attempt) {
        const std::string name = hidden_name_beside(place_.name());
        pending_.set(place_.folder(), name, true);
        const StopSafe safe;
        if (mkdirat(place_.folder(), name.c_str(), 0777) == 0) {
            pending_.made();
            hidden_ = name;
        } else if (errno != EEXIST) {
            throw OutputError(cannot_write(path_, errno), errno);
        }
    }
    if (hidden_.empty()) throw OutputError(cannot_write(path_, EEXIST), EEXIST);
    // Through the open folder, so that a long path or a followed link needs
    // no name of its own.
    temporary_ = "/proc/self/fd/" + std::to_string(place_.folder()) + "/" + hidden_;
    if (access(temporary_.c_str(), F_OK) != 0) temporary_ = without_final_slash(path_).parent_path() / hidden_;
}

OutputFolder::~OutputFolder() { discard(); }

void OutputFolder::commit() {
    if (done_) return;
    const int folder = place_.folder();
    const char* hidden = hidden_.c_str();
    const char* name = place_.name().c_str();
    int reason = 0;
    {
        const StopSafe safe;
        if (replaces_) {
            // The two swap in one step; the earlier frames then hold the
            // hidden name, which a signal would remove, and are removed next.
            if (renameat2(folder, hidden, folder, name, RENAME_EXCHANGE) != 0) {
                if (errno != EINVAL) {
                    reason = errno;
                } else {
                    // A file system that cannot swap: the earlier frames go
                    // first, then the folder takes the name of the emptied one.
                    remove_files(folder, place_.name(), earlier_output_);
                    if (renameat(folder, hidden, folder, name) != 0) reason = errno;
                    else pending_.gone();
                }
            }
        } else if (renameat2(folder, hidden, folder, name, RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL || renameat(folder, hidden, folder, name) != 0) reason = errno;
            else pending_.gone();
        } else {
            pending_.gone();
        }
    }
    if (reason != 0) {
        discard();
        throw OutputError(cannot_write(path_, reason), reason);
    }
    // After a swap only files of the earlier output are removed: one put
    // there during the run is left in the hidden folder.
    if (replaces_) {
        remove_files(folder, hidden_, earlier_output_);
        const StopSafe safe;
        pending_.gone();
    }
    done_ = true;
}

void OutputFolder::discard() {
    if (done_) return;
    remove_files(place_.folder(), hidden_, [](std::string_view) { return true; });
    {
        const StopSafe safe;
        pending_.gone();
    }
    done_ = true;
}

}  // namespace vga
