/*
 * Builds the text of the scene list in memory, a heading, then a line per play and the totals, and
 * leaves the printing to the caller.
 */
#include "command_line/timeline_table.hpp"

#include <cstdio>

#include "display/timeline.hpp"

namespace vga {

std::string timeline_table(const Timeline& timeline) {
    std::string table = " #  scene         start_s          end_s  presents   length\n";
    char line[128];
    for (const ScenePlay& play : timeline.plays) {
        // snprintf cuts a line that would outgrow the buffer.
        std::snprintf(line, sizeof line, "%2d  %-9s %14s %14s %9llu %8s\n", play.number, play.name.c_str(),
                      seconds_text(play.start_ns).c_str(), seconds_text(play.end_ns).c_str(),
                      static_cast<unsigned long long>(play.presents), length_text(play.virtual_ns()).c_str());
        table += line;
    }
    // Four spaces stand in for the number column, two digits and two blanks, so the totals line
    // up.
    std::snprintf(line, sizeof line, "    %-9s %14s %14s %9llu %8s\n", "total", seconds_text(0).c_str(),
                  seconds_text(timeline.end_ns).c_str(), static_cast<unsigned long long>(timeline.presents),
                  length_text(timeline.end_ns).c_str());
    table += line;
    return table;
}

}  // namespace vga
