#include "output/distinct_outputs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <optional>
#include <system_error>

#include "display/shown_text.hpp"
#include "output/output_file.hpp"

namespace vga {

namespace {

namespace fs = std::filesystem;

// Symbolic links followed at most, as the kernel's limit.
constexpr int most_links = 40;

// A location an output writes: where its path leads, every link followed.
struct Location {
    fs::path path;             // absolute, without links, "." or ".."
    std::optional<int> descriptor;  // the program's own descriptor it names (/dev/stdout, /proc/self/fd/N)
    bool exists = false;
    struct stat status {};
    // The link in a folder output's folder that leads here, if one does.
    fs::path link;
};

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `folder` is /proc/self/fd, whatever name led there.
bool own_descriptor_folder(const fs::path& folder) {
    if (folder.filename() != "fd") return false;
    struct stat here {}, own {};
    return stat(folder.c_str(), &here) == 0 && stat("/proc/self/fd", &own) == 0 && same_file(here, own);
}

bool digits_only(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 9;
}

// Where `given` leads, found a name at a time as the kernel would: each
// link followed where it stands, a dangling one too (the output would
// create its target), ".." taken after the links before it.
Location location_of(const fs::path& given) {
    Location location;
    std::error_code error;
    const fs::path absolute = fs::absolute(given, error);
    if (error) {
        location.path = given.lexically_normal();
        return location;
    }
    const fs::path relative = absolute.relative_path();
    std::deque<fs::path> rest(relative.begin(), relative.end());
    fs::path done = absolute.root_path();
    int links = 0;
    while (!rest.empty()) {
        const fs::path part = rest.front();
        rest.pop_front();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            done = done.parent_path();
            continue;
        }
        // A descriptor's link in /proc holds no path to follow ("pipe:[42]").
        if (own_descriptor_folder(done) && digits_only(part.string())) {
            location.descriptor = std::stoi(part.string());
            location.path = fs::path("/proc/self/fd") / part;
            break;
        }
        const fs::path next = done / part;
        if (links < most_links && fs::is_symlink(fs::symlink_status(next, error))) {
            const fs::path target = fs::read_symlink(next, error);
            if (!error && !target.empty()) {
                ++links;
                if (target.is_absolute()) done = target.root_path();
                const fs::path target_rest = target.relative_path();
                rest.insert(rest.begin(), target_rest.begin(), target_rest.end());
                continue;
            }
        }
        done = next;
    }
    if (!location.descriptor) location.path = done;
    location.exists = location.descriptor ? fstat(*location.descriptor, &location.status) == 0
                                    : stat(location.path.c_str(), &location.status) == 0;
    return location;
}

// A terminal or the null device takes the text of any number of outputs;
// the program's own descriptor is one stream, for one output.
bool takes_many(const Location& location) {
    return !location.descriptor && location.exists && S_ISCHR(location.status.st_mode);
}

bool is_terminal(const Location& location) {
    if (location.descriptor) return isatty(*location.descriptor) == 1;
    if (!location.exists || !S_ISCHR(location.status.st_mode)) return false;
    const int device = open(location.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (device < 0) return false;
    const bool terminal = isatty(device) == 1;
    close(device);
    return terminal;
}

// Whether `inner` lies inside the folder `outer`.
bool inside(const fs::path& inner, const fs::path& outer) {
    auto a = outer.begin(), b = inner.begin();
    for (; a != outer.end(); ++a, ++b) {
        if (b == inner.end() || *a != *b) return false;
    }
    return b != inner.end();
}

// The path as written, "." taken out and a final slash dropped ("d/" is "d").
fs::path plain(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (!normal.empty() && normal.filename().empty()) normal = normal.parent_path();
    return normal;
}

bool is_folder_kind(OutputKind kind) { return kind == OutputKind::folder || kind == OutputKind::whole_folder; }

std::string named(const PlannedOutput& output) { return shown(output.path.string()); }

std::string own_words(const Location& location) {
    if (*location.descriptor == STDOUT_FILENO) return "standard output";
    if (*location.descriptor == STDERR_FILENO) return "standard error";
    return "descriptor " + std::to_string(*location.descriptor);
}

constexpr const char* own_path = "; give each output a path of its own";

// A folder output is a folder, a file output no folder, and a recording
// goes to no terminal.
void refuse_wrong_kind(const PlannedOutput& output, const Location& location) {
    if (!location.exists) return;
    const bool folder = S_ISDIR(location.status.st_mode);
    if (is_folder_kind(output.kind) && !folder)
        throw OutputRefused("cannot write " + named(output) + ": it is " +
                            (S_ISREG(location.status.st_mode) ? "a file" : "no folder") + ", and " + output.option +
                            " writes a folder");
    if (!is_folder_kind(output.kind) && folder)
        throw OutputRefused("cannot write " + named(output) + ": it is a folder" +
                            (output.on_a_folder.empty() ? ", and " + output.option + " writes a file"
                                                        : output.on_a_folder));
    if (output.kind == OutputKind::whole_folder && output.writes) {
        std::error_code error;
        for (fs::directory_iterator entry(location.path, error), end; !error && entry != end; entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (!entry->is_regular_file(error) || entry->is_symlink(error) || !output.writes(name))
                throw OutputRefused("cannot write " + named(output) + ": the folder holds " + shown(name) +
                                    ", which is not of an earlier recording; choose an empty or new folder");
        }
    }
    if (output.kind == OutputKind::file && is_terminal(location))
        throw OutputRefused("cannot write " + named(output) + ": it is a terminal, and " + output.option +
                            " writes a binary file; give it a file's name");
}

// `second`'s location inside `first`'s, where `first` owns what lies there.
void refuse_inside(const PlannedOutput& first, const Location& outer, const PlannedOutput& second,
                   const Location& inner) {
    if (outer.descriptor || inner.descriptor || !inside(inner.path, outer.path)) return;
    switch (first.kind) {
        case OutputKind::whole_folder:
            throw OutputRefused(second.option + " writes " + named(second) + " inside the folder of frames " +
                                named(first) + " of " + first.option + ", which the recording replaces whole" +
                                own_path);
        case OutputKind::folder:
            if (inner.path.parent_path() == outer.path && first.writes && first.writes(inner.path.filename().string()))
                throw OutputRefused(second.option + " writes " + named(second) + ", a name " + first.option +
                                    " writes in " + named(first) + own_path);
            return;
        default:
            if (takes_many(outer)) return;
            throw OutputRefused(second.option + " writes " + named(second) + " inside " + named(first) + ", which " +
                                first.option + " writes as a file" + own_path);
    }
}

}  // namespace

void refuse_shared_locations(const std::vector<PlannedOutput>& outputs) {
    // Each output's own location first, then what a folder output writes
    // through links already in it (a picture's name linked elsewhere).
    std::vector<Location> locations;
    std::vector<std::vector<Location>> through_links(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const PlannedOutput& output = outputs[i];
        locations.push_back(location_of(output.path));
        refuse_wrong_kind(output, locations.back());
        if (output.kind != OutputKind::folder || !output.writes || !locations.back().exists) continue;
        std::error_code error;
        for (fs::directory_iterator entry(locations.back().path, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->is_symlink(error) && output.writes(entry->path().filename().string()))
            {
                through_links[i].push_back(location_of(entry->path()));
                through_links[i].back().link = entry->path();
            }
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const PlannedOutput &first = outputs[i], &second = outputs[j];
            std::vector<Location> firsts = through_links[i], seconds = through_links[j];
            firsts.push_back(locations[i]);
            seconds.push_back(locations[j]);
            for (const Location& a : firsts) {
                for (const Location& b : seconds) {
                    if (a.path != b.path || takes_many(a)) continue;
                    if (a.descriptor)
                        throw OutputRefused(first.option + " and " + second.option + " both write " + own_words(a) +
                                            own_path);
                    std::string where = shown(first.path.string());
                    if (!a.link.empty() || !b.link.empty())
                        where = shown(a.path.string()) + " (through the link " +
                                shown((a.link.empty() ? b.link : a.link).string()) + ")";
                    else if (plain(first.path) != plain(second.path))
                        where += " (as " + shown(second.path.string()) + ")";
                    throw OutputRefused(first.option + " and " + second.option + " both write " + where + own_path);
                }
            }
            refuse_inside(first, locations[i], second, locations[j]);
            refuse_inside(second, locations[j], first, locations[i]);
        }
    }
}

}  // namespace vga
