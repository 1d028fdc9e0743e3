#include "web/page/page_range.hpp"

#include <optional>
#include <string>

#include "command_line/where.hpp"
#include "display/timeline.hpp"

namespace vga {

namespace {

// The names of the plays on the path so far: "rings, spokes, ...".
std::string played_names(const Timeline& timeline) {
    std::string names;
    for (const ScenePlay& play : timeline.plays)
        if (names.find(play.name) == std::string::npos) names += (names.empty() ? "" : ", ") + play.name;
    return names;
}

// Why the address's range cannot be played, as a viewer reads it, or empty.
std::string range_problem(const WebOptions& options, const Timeline& timeline) {
    const RangeChoice choice = choose_range(options.from, options.to, timeline);
    if (choice.error.empty()) return {};
    struct End {
        const char* name;
        const std::optional<Where>& where;
    };
    for (const End end : {End{"start", options.from}, End{"end", options.to}}) {
        if (!end.where) continue;
        const Where& where = *end.where;
        if (!where.ns && !timeline.first_play(where.scene))
            return std::string("The link's ") + end.name + " is the " + where.scene +
                   ", which this path does not play (it plays " + played_names(timeline) + ")";
        if (where.ns && *where.ns > timeline.end_ns)
            return std::string("The link's ") + end.name + " (" + clock_text(*where.ns) + ") is past the end (" +
                   length_text(timeline.end_ns) + ")";
    }
    if (options.from && options.to && choice.range.to_ns < choice.range.from_ns)
        return "The link's end (" + clock_text(choice.range.to_ns) + ") comes before its start (" +
               clock_text(choice.range.from_ns) + ")";
    return "No frame shows between the link's start and its end (one comes every 1/60 s)";
}


}  // namespace

// Settles the address's range as the command line does, against the path
// as far as it is produced; false while that is not far enough. A range or
// a moment the path cannot play is told to the viewer, and the page plays
// the whole path instead.
bool settle_range(PagePlayer& page) {
    if (page.range_known) return true;
    const WebOptions& options = page.options;
    page.settings.speed = options.speed;
    page.settings.loop = options.loop;
    if (!options.from && !options.to && !options.t_ns) {
        page.range_known = true;
        return true;
    }
    const Timeline so_far = page.path->frames().timeline();
    const bool moment_reached = !options.t_ns || so_far.end_ns >= *options.t_ns;
    if (!so_far.complete && !(range_settled(options.from, options.to, so_far) && moment_reached)) return false;
    page.range_known = true;
    if (const std::string problem = range_problem(options, so_far); !problem.empty()) {
        page.notice = problem + "; the link plays the whole demo instead.";
        return true;
    }
    const RangeChoice choice = choose_range(options.from, options.to, so_far);
    page.settings.from_ns = choice.range.from_ns;
    if (options.to) page.settings.to_ns = choice.range.to_ns;
    if (options.t_ns && *options.t_ns > so_far.end_ns) {
        page.notice = "That time is past the end (" + length_text(so_far.end_ns) +
                      "); the link opens at the start instead.";
        return true;
    }
    // A moment outside the link's range opens at the range's start, as one
    // past the end opens at the start: the range is what the link plays.
    if (options.t_ns && !choice.range.contains(*options.t_ns)) {
        const bool before = *options.t_ns < choice.range.from_ns;
        page.notice = "That time (" + clock_text(*options.t_ns) + ") is " +
                      (before ? "before the link's start (" + clock_text(choice.range.from_ns)
                              : "past the link's end (" + clock_text(choice.range.to_ns)) +
                      "); the link opens at its start instead.";
        return true;
    }
    // A moment opens at the picture current then, as --record at it gives.
    page.settings.open_ns = options.t_ns;
    return true;
}

}  // namespace vga
