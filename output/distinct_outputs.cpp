#include "output/distinct_outputs.hpp"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <system_error>

#include "display/shown_text.hpp"
#include "output/output_file.hpp"

namespace vga {

namespace {

// The place a path names, as the kernel would find it: links followed, "."
// and ".." taken out, a final slash dropped.
std::filesystem::path place_of(const std::filesystem::path& path) {
    std::filesystem::path plain = path;
    if (!plain.empty() && plain.filename().empty()) plain = plain.parent_path();
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(plain, error);
    if (error) return plain.lexically_normal();
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

bool null_device(const std::filesystem::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode) && major(status.st_rdev) == 1 &&
           minor(status.st_rdev) == 3;
}

// Whether `inner` lies inside the folder `outer`.
bool inside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto a = outer.begin(), b = inner.begin();
    for (; a != outer.end(); ++a, ++b) {
        if (b == inner.end() || *a != *b) return false;
    }
    return b != inner.end();
}

}  // namespace

void refuse_shared_places(const std::vector<PlannedOutput>& outputs) {
    std::vector<std::filesystem::path> places;
    for (const PlannedOutput& output : outputs) places.push_back(place_of(output.path));
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = 0; j < outputs.size(); ++j) {
            if (i == j) continue;
            const PlannedOutput &first = outputs[i], &second = outputs[j];
            if (i < j && places[i] == places[j] && !null_device(places[i]))
                throw OutputRefused(first.option + " and " + second.option + " both write " +
                                    shown(second.path.string()) + "; give each output a path of its own");
            if (first.whole_folder && inside(places[j], places[i]))
                throw OutputRefused(second.option + " writes " + shown(second.path.string()) +
                                    " inside the folder of frames " + shown(first.path.string()) + " of " +
                                    first.option + ", which the recording replaces whole; give each output a "
                                    "path of its own");
        }
    }
}

}  // namespace vga
