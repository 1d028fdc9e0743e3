// The names of the pictures --snapshots puts in its folder, NN-NAME.png:
// one rule for the writer and for the check that no other output of the
// run lands on one of them.
#pragma once

#include <string>
#include <string_view>

namespace vga {

// "01-rings.png": the play's number on the path, two digits at least, and
// the scene's name.
inline std::string snapshot_file_name(int number, std::string_view scene) {
    std::string name = std::to_string(number);
    if (name.size() < 2) name.insert(name.begin(), '0');
    return name.append("-").append(scene).append(".png");
}

// Whether `name` is of that form (any scene name).
inline bool is_snapshot_file_name(std::string_view name) {
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    constexpr std::string_view ending = ".png";
    return digits >= 2 && name.size() > digits + 1 + ending.size() && name[digits] == '-' &&
           name.substr(name.size() - ending.size()) == ending;
}

}  // namespace vga
