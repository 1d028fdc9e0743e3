#include "sequencer/options.hpp"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "display/keyboard.hpp"
#include "sequencer/timeline.hpp"
#include "sequencer/where.hpp"

#ifndef VGADEMO_VERSION
#define VGADEMO_VERSION "unknown"
#endif

namespace vga {

namespace {

// "KEY@SECONDS" as a scheduled key; nullopt when either part is bad.
std::optional<ScheduledKey> parse_press(const std::string& text) {
    const auto at = text.rfind('@');
    if (at == std::string::npos || at == 0) return std::nullopt;
    const std::optional<std::string> key = key_from_name(text.substr(0, at));
    const std::string seconds_text = text.substr(at + 1);
    if (!key || seconds_text.empty() || seconds_text.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long double seconds = std::strtold(seconds_text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(seconds) || seconds > 1.0e9L) return std::nullopt;
    return ScheduledKey{*key, static_cast<std::uint64_t>(std::llround(seconds * 1.0e9L))};
}

// Reads the --from, --to or --scene value `text` into `where`; false after
// telling the user what is wrong with it.
bool read_where(const char* option, const CLI::Option* given, const std::string& text, std::optional<Where>& where) {
    if (given->count() == 0) return true;
    std::string why;
    where = parse_where(text, why);
    if (!where) std::cerr << "vgademo: " << option << ": bad value '" << text << "' (" << why << ")\n";
    return where.has_value();
}

// Turns --from, --to and --scene into the range of frames, against the
// path's timeline; prints the timeline for --list-scenes.
struct WhereOptions {
    std::string from_text, to_text, scene_text;
    CLI::Option *from = nullptr, *to = nullptr, *scene = nullptr;
};

std::optional<int> settle_range(const WhereOptions& given, Options& options) {
    const std::string& scene_text = given.scene_text;
    std::optional<Where> from, to;
    if (given.scene->count() > 0) {
        if (!read_where("--scene", given.scene, scene_text, from)) return 2;
        if (from->ns) {
            std::cerr << "vgademo: --scene: bad value '" << scene_text << "' (want a scene: " << scene_name_list()
                      << ")\n";
            return 2;
        }
        to = from;
    }
    if (!read_where("--from", given.from, given.from_text, from) || !read_where("--to", given.to, given.to_text, to))
        return 2;
    if (!from && !to && !options.list_scenes) return std::nullopt;

    // Only the list needs the whole path; a range is mostly settled early on.
    const Timeline timeline =
        options.list_scenes
            ? path_timeline(options.presses)
            : path_timeline(options.presses, [&](const Timeline& so_far) { return range_settled(from, to, so_far); });
    const RangeChoice choice = choose_range(from, to, timeline);
    if (!choice.error.empty()) {
        std::cerr << "vgademo: " << choice.error << "\n";
        return 2;
    }
    options.range = choice.range;
    if (options.list_scenes) {
        std::cout << timeline_table(timeline);
        return 0;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> parse_options(int argc, const char* const* argv, Options& options) {
    CLI::App app{
        "vgademo: a VGA-style demo of lines, boxes, circles and text in 640 x 480, 16 colours.\n"
        "With no options it plays in a window at its period pace; v during the first scene "
        "skips to the finale.",
        "vgademo"};
    app.set_version_flag("--version", "vgademo " VGADEMO_VERSION);
    app.add_flag("--headless", options.headless, "Play without a window, as fast as the machine can");
    app.add_option("--snapshots", options.snapshot_directory, "Write DIR/NN-NAME.png at the end of every scene play")
        ->type_name("DIR");
    std::vector<std::string> presses;
    app.add_option("--press", presses,
                   "Put KEY in the keyboard queue when the virtual clock reaches SECONDS (repeatable); "
                   "KEY is one character or a key name such as Up, F1, PageDown")
        ->type_name("KEY@SECONDS")
        ->allow_extra_args(false);
    app.add_option("--stats-json", options.stats_json_path, "Write the figures of the run as JSON to FILE")
        ->type_name("FILE");
    app.add_flag("--stats", options.stats_table, "Print the figures of the run as a table on standard error");
    app.add_flag("--fullscreen", options.window.fullscreen, "Start in desktop fullscreen (Alt+Enter toggles)");
    app.add_option("--scale", options.window.scale, "Whole-number scale factor of the window")
        ->type_name("N")
        ->check(CLI::Range(1, 64));
    double speed = 1.0;
    app.add_option("--speed", speed, "Play X times as fast as the period pace")
        ->type_name("X")
        ->check(CLI::PositiveNumber);

    WhereOptions where;
    where.from = app.add_option("--from", where.from_text,
                                "Start at WHERE: virtual seconds (83.5) or the start of a scene's first play (curves); "
                                "in the window what comes before is computed without being shown")
                     ->type_name("WHERE");
    where.to = app.add_option("--to", where.to_text, "End at WHERE: virtual seconds or the end of a scene's first play")
                   ->type_name("WHERE");
    where.scene =
        app.add_option("--scene", where.scene_text, "Only the first play of scene NAME: --from NAME --to NAME")
            ->type_name("NAME")
            ->excludes(where.from)
            ->excludes(where.to);
    app.add_flag("--list-scenes", options.list_scenes,
                 "Print every scene play of the path (with --press): number, name, start and end in virtual "
                 "seconds, presents");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "vgademo " VGADEMO_VERSION "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << "vgademo: " << error.what() << "\n";
        return 2;
    }
    if (!std::isfinite(speed)) {
        std::cerr << "vgademo: --speed: not a finite number\n";
        return 2;
    }
    options.window.speed = speed;
    for (const std::string& text : presses) {
        const std::optional<ScheduledKey> press = parse_press(text);
        if (!press) {
            std::cerr << "vgademo: --press: bad value '" << text << "' (want KEY@SECONDS, such as v@2.5 or Up@0)\n";
            return 2;
        }
        options.presses.push_back(*press);
    }
    return settle_range(where, options);
}

}  // namespace vga
