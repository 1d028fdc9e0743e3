// The display operations that the stats count, each with what one call
// costs on the virtual clock before its per-pixel work. This table is the
// one list of them: the stats' columns, their names and the tests'
// recording stand-in all come from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "display/costs.hpp"

namespace vga {

struct OperationSpec {
    std::string_view name;
    std::uint64_t call_ns;
};

// Every operation that may change pixels calls Surface::touch() and writes
// its command to the drawing log (DisplaySession does both): the frame
// hashing takes a frame whose surface version did not change for the one
// before, the window sends nothing for it, and the stats' replaying
// threads draw only what the log holds. A new operation that draws keeps
// to it, or those frames go wrong.
inline constexpr std::array<OperationSpec, 7> operation_table = {{
    {"draw_line", cost::call},
    {"fill_box", cost::call},
    {"draw_circle", cost::call},
    {"clear_screen", cost::call},
    {"set_text_cursor", cost::call},
    {"print_text", cost::call},
    {"poll_key", cost::call},
}};
inline constexpr std::size_t operation_count = operation_table.size();

// An operation of the table, by its place in it.
struct Operation {
    std::size_t index;
    bool operator==(const Operation&) const = default;
};

// The operation with this name; a name not in the table does not compile.
consteval Operation operation(std::string_view name) {
    for (std::size_t i = 0; i < operation_count; ++i) {
        if (operation_table[i].name == name) return {i};
    }
    throw "not a display operation of the table";
}

}  // namespace vga
