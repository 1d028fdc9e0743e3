#include "output/output_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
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

// The folder `path` names, by a name in its parent: "./", "x/.." and "/a/."
// name their folder by no name of their own, so they are taken by where
// they lead, as "$PWD/" would name the folder "./" does.
std::filesystem::path folder_by_its_name(const std::filesystem::path& path) {
    const std::filesystem::path plain = without_final_slash(path);
    const std::filesystem::path name = plain.filename();
    if (name != "." && name != ".." && !plain.empty()) return plain;
    std::error_code error;
    const std::filesystem::path found = std::filesystem::weakly_canonical(plain.empty() ? "." : plain, error);
    return error || found.filename().empty() ? plain : found;
}

// The names in a folder, with whether each is a regular file.
struct Entry {
    std::string name;
    bool regular;
};

// The names in the open folder `folder`, read through that descriptor
// itself: no other is opened, so a folder can be listed, and emptied, when
// the limit on open descriptors leaves none. False when it cannot be read.
bool entries_through(int folder, std::vector<Entry>& entries) {
    if (lseek(folder, 0, SEEK_SET) != 0) return false;
    alignas(dirent64) char buffer[8192];
    for (;;) {
        const ssize_t length = getdents64(folder, buffer, sizeof buffer);
        if (length < 0) return false;
        if (length == 0) return true;
        for (ssize_t at = 0; at < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const std::string entry_name = entry->d_name;
            if (entry_name == "." || entry_name == "..") continue;
            struct stat status {};
            const bool regular =
                fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
            entries.push_back({entry_name, regular});
        }
    }
}

// The names in `name` (a folder in `parent`); false when the folder cannot
// be read, errno saying why.
bool entries_of(int parent, const std::string& name, std::vector<Entry>& entries) {
    const int folder = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool read = entries_through(folder, entries);
    const int reason = errno;
    close(folder);
    errno = reason;
    return read;
}

// Removes from the open folder `folder` (named `name` in `parent`) the
// files `remove` accepts, then the folder if that emptied it.
template <class Accept>
void remove_files_through(int folder, int parent, const std::string& name, Accept remove) {
    std::vector<Entry> entries;
    if (entries_through(folder, entries)) {
        for (const Entry& entry : entries) {
            if (entry.regular && remove(entry.name)) unlinkat(folder, entry.name.c_str(), 0);
        }
    }
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Removes from folder `name` the files `remove` accepts, then the folder
// if that emptied it.
template <class Accept>
void remove_files(int parent, const std::string& name, Accept remove) {
    const int folder = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        unlinkat(parent, name.c_str(), AT_REMOVEDIR);  // an empty one goes all the same
        return;
    }
    remove_files_through(folder, parent, name, remove);
    close(folder);
}

// Whether `entry` is a hidden name that hidden_name_beside() gives `name`.
bool hidden_name_of(const std::string& entry, const std::string& name) {
    const std::string probe = hidden_name_beside(name);
    const std::size_t stem = probe.size() - 6;  // the six random letters
    if (entry.size() != probe.size() || entry.compare(0, stem, probe, 0, stem) != 0) return false;
    for (std::size_t i = stem; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Holds the folder `name` in `parent` for as long as the descriptor stays
// open: a run killed with SIGKILL lets go of it with its descriptors. -1
// when another run holds it (errno EWOULDBLOCK), it is gone (ENOENT) or it
// cannot be opened (errno says why: no descriptor left, say).
int hold_folder(int parent, const std::string& name) {
    const int folder = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return -1;
    if (flock(folder, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        close(folder);
        errno = reason;
        return -1;
    }
    return folder;
}

}  // namespace

OutputFolder::OutputFolder(std::filesystem::path path, std::function<bool(std::string_view)> earlier_output)
    : path_(std::move(path)), earlier_output_(std::move(earlier_output)), location_(folder_by_its_name(path_)) {
    const std::string named = shown(path_.string());
    struct stat status {};
    if (fstatat(location_.folder(), location_.name().c_str(), &status, 0) == 0) {
        if (!S_ISDIR(status.st_mode)) throw OutputRefused("cannot write " + named + ": it is a file, not a folder");
        std::vector<Entry> entries;
        if (!entries_of(location_.folder(), location_.name(), entries))
            throw OutputError(cannot_write(path_, errno), errno);
        for (const Entry& entry : entries) {
            if (!entry.regular || !earlier_output_(entry.name))
                throw OutputRefused("cannot write " + named + ": the folder holds " + shown(entry.name) +
                                    ", which is not of an earlier recording; choose an empty or new folder");
        }
    }
    if (faccessat(location_.folder(), ".", W_OK | X_OK, 0) != 0) throw OutputError(cannot_write(path_, errno), errno);
    sweep_abandoned();
    for (int attempt = 0; attempt < 100 && hidden_.empty(); ++attempt) {
        const std::string name = hidden_name_beside(location_.name());
        pending_.set(location_.folder(), name, true);
        const StopSafe safe;
        if (mkdirat(location_.folder(), name.c_str(), 0777) != 0) {
            if (errno != EEXIST) throw OutputError(cannot_write(path_, errno), errno);
            continue;
        }
        pending_.made();
        // Held at once, and still the folder made: another run's sweep may
        // have taken it in between, and then a new name is drawn.
        hold_ = hold_folder(location_.folder(), name);
        const int not_held = hold_ < 0 ? errno : 0;
        struct stat held {}, listed {};
        if (hold_ >= 0 && fstat(hold_, &held) == 0 &&
            fstatat(location_.folder(), name.c_str(), &listed, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == listed.st_dev && held.st_ino == listed.st_ino) {
            hidden_ = name;
        } else {
            if (hold_ >= 0) close(hold_);
            hold_ = -1;
            unlinkat(location_.folder(), name.c_str(), AT_REMOVEDIR);  // if still there, it is empty
            pending_.gone();
            // Held or gone, another run's sweep took it; a folder that
            // cannot be opened at all is why none can be written.
            if (not_held != 0 && not_held != EWOULDBLOCK && not_held != ENOENT)
                throw OutputError(cannot_write(path_, not_held), not_held);
        }
    }
    if (hidden_.empty()) throw OutputError(cannot_write(path_, EEXIST), EEXIST);
    // Through the open folder, so that a long path or a followed link needs
    // no name of its own.
    temporary_ = "/proc/self/fd/" + std::to_string(location_.folder()) + "/" + hidden_;
    if (access(temporary_.c_str(), F_OK) != 0) temporary_ = folder_by_its_name(path_).parent_path() / hidden_;
}

OutputFolder::~OutputFolder() { discard(); }

void OutputFolder::sweep_abandoned() {
    std::vector<Entry> beside;
    if (!entries_of(location_.folder(), ".", beside)) return;
    for (const Entry& entry : beside) {
        if (entry.regular || !hidden_name_of(entry.name, location_.name())) continue;
        const int held = hold_folder(location_.folder(), entry.name);
        if (held < 0) continue;  // a run still writes it
        // Only a folder of this kind's files goes; anything else in it stays.
        // A file of the killed run may still hold the hidden name it had
        // on its way to its own (".00042.png.XXXXXX").
        const auto of_this_kind = [this](std::string_view file) {
            if (earlier_output_(file)) return true;
            if (file.size() < 9 || file.front() != '.') return false;
            const std::string own(file.substr(1, file.size() - 8));
            return earlier_output_(own) && hidden_name_of(std::string(file), own);
        };
        std::vector<Entry> inside;
        bool only_output = entries_through(held, inside);
        for (const Entry& file : inside) only_output = only_output && file.regular && of_this_kind(file.name);
        if (only_output) remove_files_through(held, location_.folder(), entry.name, of_this_kind);
        close(held);
    }
}

std::string OutputFolder::foreign_entry() const {
    std::vector<Entry> entries;
    if (!entries_of(location_.folder(), location_.name(), entries)) return {};
    for (const Entry& entry : entries) {
        if (!entry.regular || !earlier_output_(entry.name)) return entry.name;
    }
    return {};
}

void OutputFolder::commit() {
    if (done_) return;
    const int folder = location_.folder();
    const char* hidden = hidden_.c_str();
    const char* name = location_.name().c_str();
    int reason = 0;
    bool swapped = false;
    // Another run may put its folder in place at any moment, or take it away
    // (runs into one new folder at once): the last that ends holds the name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        reason = 0;
        struct stat status {};
        if (fstatat(folder, name, &status, 0) == 0) {
            if (!S_ISDIR(status.st_mode)) {
                reason = ENOTDIR;
                break;
            }
            if (const std::string foreign = foreign_entry(); !foreign.empty()) {
                discard();
                throw OutputError("cannot write " + shown(path_.string()) + ": the folder now holds " + shown(foreign) +
                                  ", which is not of an earlier recording; the frames were not put there");
            }
            const StopSafe safe;
            // The two swap in one step; the earlier frames then hold the
            // hidden name, which a signal would remove, and are removed next.
            if (renameat2(folder, hidden, folder, name, RENAME_EXCHANGE) == 0) {
                swapped = true;
                break;
            }
            reason = errno;
            if (reason == ENOENT) continue;  // taken away meanwhile
            if (reason != EINVAL) break;
            // A file system that cannot swap: the earlier frames go first,
            // then the folder takes the name of the emptied one.
            remove_files(folder, location_.name(), earlier_output_);
            if (renameat(folder, hidden, folder, name) != 0) {
                reason = errno;
                if (reason == ENOTEMPTY || reason == EEXIST) continue;
                break;
            }
            pending_.gone();
            reason = 0;
            break;
        }
        const StopSafe safe;
        if (renameat2(folder, hidden, folder, name, RENAME_NOREPLACE) == 0) {
            pending_.gone();
            break;
        }
        reason = errno;
        if (reason == EEXIST) continue;  // another run's folder came first
        if (reason != EINVAL) break;
        if (renameat(folder, hidden, folder, name) == 0) {
            pending_.gone();
            reason = 0;
            break;
        }
        reason = errno;
        if (reason != ENOTEMPTY && reason != EEXIST) break;
    }
    if (reason != 0) {
        discard();
        throw OutputError(cannot_write(path_, reason), reason);
    }
    // After a swap only files of the earlier output are removed: one put
    // there during the run is left in the hidden folder.
    // The frames are in place: the hold on them goes first, which leaves a
    // descriptor for emptying the earlier folder under a tight limit.
    release();
    if (swapped) {
        remove_files(folder, hidden_, earlier_output_);
        const StopSafe safe;
        pending_.gone();
    }
    done_ = true;
}

void OutputFolder::release() {
    if (hold_ >= 0) close(hold_);
    hold_ = -1;
}

void OutputFolder::discard() {
    if (done_) return;
    // Through the descriptor that holds it, so that no new one is needed.
    const auto every_file = [](std::string_view) { return true; };
    if (!hidden_.empty() && hold_ >= 0)
        remove_files_through(hold_, location_.folder(), hidden_, every_file);
    else if (!hidden_.empty())
        remove_files(location_.folder(), hidden_, every_file);
    release();
    {
        const StopSafe safe;
        pending_.gone();
    }
    done_ = true;
}

}  // namespace vga
