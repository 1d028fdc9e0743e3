/*
 * Turns argv into Options in stages. The argument texts first pass a shape check, then CLI11 fills
 * fields of Options and a few local strings, and then the helpers here read those strings into
 * numbers, a pixel, keys and bounds. Most helpers return a UsageError, which report prints as one
 * line with status 2, while read_where and read_bounds print their own message and return false.
 * The first complaint returned ends the work, so the order of the checks decides which message the
 * user sees. Options may already be partly filled when a status comes back.
 */
#include "command_line/options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "display/cp437.hpp"
#include "display/keyboard.hpp"
#include "command_line/argument_shape.hpp"
#include "command_line/help_format.hpp"
#include "command_line/where.hpp"
#include "display/shown_text.hpp"
#include "command_line/option_rules.hpp"
#include "command_line/output_options.hpp"
#include "player/controls.hpp"
#include "record/record_format.hpp"
#include "record/video_quality.hpp"

#ifndef VGADEMO_VERSION
// Must be a string literal: it is joined to "vgademo " by literal concatenation below.
#define VGADEMO_VERSION "unknown"
#endif

namespace vga {

namespace {

// A bad command line: the option it concerns and why, for one line on
// standard error.
struct UsageError {
    // May carry the value too, as in "--quality LEVEL", so it is text to print before the colon
    // and not always a name that app.count would find.
    std::string option;
    std::string reason;
};

// Reads the --from, --to or --scene value `text` into `where`; false after
// telling the user what is wrong with it.
bool read_where(const char* option, const CLI::Option* given, const std::string& text, std::optional<Where>& where) {
    // An option that was not given leaves `where` as it is; that is how the bounds set by --scene
    // survive the two calls at the end of read_bounds.
    if (given->count() == 0) return true;
    std::string why;
    where = parse_where(text, why);
    if (!where) std::cerr << "vgademo: " << option << ": bad value '" << shown(text) << "' (" << why << ")\n";
    return where.has_value();
}

// The texts of --from, --to and --scene, with the options that carry them.
struct WhereOptions {
    // CLI11 keeps references to these strings and writes them during app.parse, so the struct has
    // to stay in place until then. The option pointers belong to the app.
    std::string from_text, to_text, scene_text;
    CLI::Option *from = nullptr, *to = nullptr, *scene = nullptr;
};

// --list-scenes prints the path and plays nothing: an output asked for
// beside it would silently not be written.
std::optional<UsageError> refuse_outputs_when_listing(const CLI::App& app, bool list_scenes) {
    if (!list_scenes) return std::nullopt;
    // --stats is added by hand because it is a flag without a path and so has no row in the output
    // table.
    std::vector<std::string> writing{"--stats"};
    for (const OutputOption& output : output_options()) writing.push_back(output.name);
    for (const std::string& option : writing) {
        // app.count throws for a name the app does not know, so a row added to the output table
        // needs an option registered under the same name.
        if (app.count(option) != 0) return UsageError{option, "writes nothing with --list-scenes, which plays nothing"};
    }
    return std::nullopt;
}

// Reads --from, --to and --scene into bounds on the path; false after
// telling the user what is wrong with one of them.
bool read_bounds(const WhereOptions& given, PathBounds& bounds) {
    if (given.scene->count() > 0) {
        // --scene takes a name only: the words say so, not those of --from.
        std::variant<Where, std::string> scene = read_scene(given.scene_text);
        if (const std::string* why = std::get_if<std::string>(&scene)) {
            std::cerr << "vgademo: --scene: bad value '" << shown(given.scene_text) << "' (" << *why << ")\n";
            return false;
        }
        // Both ends get the same scene. With --scene curves, choose_range later takes the start of
        // its first play for `from` and the end of that play for `to`.
        bounds.from = bounds.to = std::move(std::get<Where>(scene));
        bounds.scene = true;
    }
    // The && stops at a bad --from, so one line is printed even when --to is wrong as well.
    return read_where("--from", given.from, given.from_text, bounds.from) &&
           read_where("--to", given.to, given.to_text, bounds.to);
}

// An output path given as the empty text (an unset variable, as a rule)
// would silently mean "no output". "-" is standard output for an output of
// one stream, and refused for the others.
std::optional<UsageError> read_output_paths(const CLI::App& app, Options& options) {
    for (const OutputOption& output : output_options()) {
        // A reference into `options`, so that the new value given to "-" below is what later steps
        // read.
        std::string& path = options.*output.path;
        // An option left out and one given as empty text both leave an empty path; only the count
        // tells them apart.
        if (app.count(output.name) != 0 && path.empty()) return UsageError{output.name, "the path is empty"};
        if (path != "-") continue;
        if (output.not_a_stream)
            return UsageError{output.name, std::string("- (standard output) takes one stream of text, and ") +
                                               output.not_a_stream};
        path = "/dev/stdout";
    }
    return std::nullopt;
}

// The window's options mean nothing without a window.
std::optional<UsageError> refuse_window_options_when_headless(const CLI::App& app, bool headless) {
    // The caller passes true for --record as well as for --headless, so "--record a.gif --loop" is
    // refused here too.
    if (!headless) return std::nullopt;
    for (const char* option : {"--fullscreen", "--scale", "--speed", "--loop"}) {
        if (app.count(option) != 0) return UsageError{option, has_no_effect_without_pace(Door::window)};
    }
    return std::nullopt;
}

// CLI11 gathers options under a heading by comparing the group text, so sharing these constants
// keeps each group in one piece.
constexpr const char* window_group = "The window";
constexpr const char* stats_group = "Without a window: pictures and stats";
constexpr const char* recording_group = "Recording";
constexpr const char* range_group = "Keys and a part of the path";

// What --help ends with: the names WHERE takes and the window's keys.
std::string help_footer() {
    // The scene names come from the same list that parse_where searches, so the help names each
    // scene that WHERE accepts.
    return wrapped("Scenes, in the order played (bands twice): " + scene_name_list() + ".", 0, 80) +
           "\n"
           "Keys in the window:\n" +
           key_help(Door::window, "  ");
}

// The options as the shape check sees them, from the program's own table.
std::vector<OptionShape> option_shapes(const CLI::App& app, const std::vector<const CLI::Option*>& help) {
    // Has to run after the last option is added, since it copies what the app holds at that
    // moment. CLI11 stores names without their dashes, which are put back here.
    std::vector<OptionShape> shapes;
    for (const CLI::Option* option : app.get_options()) {
        OptionShape shape;
        for (const std::string& name : option->get_lnames()) shape.names.push_back("--" + name);
        for (const std::string& name : option->get_snames()) shape.names.push_back("-" + name);
        // A type size of 0 marks a flag, which takes no value and so gets no value name.
        if (option->get_type_size() != 0) shape.value_name = option->get_type_name();
        // Above 1 for --press, which is bound to a vector; an option bound to a single string
        // expects one value and a flag none.
        shape.repeatable = option->get_items_expected_max() > 1;
        // Compared by address: the help and version options are the very objects that
        // set_help_flag and set_version_flag returned.
        shape.asks_for_help = std::find(help.begin(), help.end(), option) != help.end();
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

// One option that needs another, or excludes others, in the program's words.
std::optional<UsageError> refuse_option_combinations(const CLI::App& app) {
    // Asks whether --record was written and not whether its path is filled, so the words hold
    // whatever its value is.
    for (const char* option : {"--record-scale", "--quality"}) {
        if (app.count(option) != 0 && app.count("--record") == 0)
            return UsageError{option, "only with --record, which it sets for"};
    }
    if (app.count("--calls-at") != 0 && app.count("--calls") == 0)
        return UsageError{"--calls-at", "only with --calls, whose calls it chooses"};
    // With both ends present the message names --from. Without this refusal read_bounds would set
    // both ends from the scene and then overwrite them with --from or --to.
    if (app.count("--scene") != 0 && (app.count("--from") != 0 || app.count("--to") != 0))
        return UsageError{"--scene", scene_with_range_end(app.count("--from") != 0 ? "--from" : "--to",
                                                          "--scene NAME", "--from NAME --to NAME")};
    return std::nullopt;
}

// A whole number given as `text` into `value`, or the reason it is refused.
std::optional<UsageError> read_whole_option(const CLI::App& app, const char* option, const std::string& text, int low,
                                            int high, const char* what, int& value) {
    // When the option is absent `value` keeps its default, which can have a meaning of its own: a
    // record_scale of 0 stands for the format's choice.
    if (app.count(option) == 0) return std::nullopt;
    const std::variant<int, std::string> number = read_whole_number(text, low, high, what);
    // The variant holds either the number or the reason it was refused, so finding a string means
    // failure.
    if (const std::string* why = std::get_if<std::string>(&number)) return UsageError{option, *why};
    value = std::get<int>(number);
    return std::nullopt;
}

// --calls-at X,Y: a pixel of the screen, or the reason it is refused.
std::optional<UsageError> read_pixel_option(const CLI::App& app, const std::string& text,
                                            std::optional<Point>& pixel) {
    if (app.count("--calls-at") == 0) return std::nullopt;
    // Splits at the first comma: "639,479" gives X "639" and Y "479", while "1,2,3" leaves "2,3"
    // to be read as Y.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return UsageError{"--calls-at", "'" + shown(text) + "' is not X,Y, a pixel's column and row from 0,0 to " +
                                            std::to_string(screen_width - 1) + "," +
                                            std::to_string(screen_height - 1)};
    // Columns count from 0, so the highest one allowed is the width less one; rows go the same
    // way.
    const std::variant<int, std::string> x = read_whole_number(text.substr(0, comma), 0, screen_width - 1, "X");
    if (const std::string* why = std::get_if<std::string>(&x)) return UsageError{"--calls-at", *why};
    const std::variant<int, std::string> y = read_whole_number(text.substr(comma + 1), 0, screen_height - 1, "Y");
    if (const std::string* why = std::get_if<std::string>(&y)) return UsageError{"--calls-at", *why};
    // Stored once both halves are good, so a refused value never leaves half a pixel behind.
    pixel = Point{std::get<int>(x), std::get<int>(y)};
    return std::nullopt;
}

// Returns the exit status so that a caller can print and leave in one statement. The joined text
// goes through shown as a whole, because either part may quote what the user typed.
int report(const UsageError& error) {
    std::cerr << "vgademo: " << shown(error.option + ": " + error.reason) << "\n";
    return 2;
}

}  // namespace

// The local strings below are bound to the app by reference and get their values in app.parse; the
// checks after it turn them into the typed fields of `options`.
std::optional<int> parse_options(int argc, const char* const* argv, Options& options) {
    CLI::App app{
        "vgademo: a VGA-style demo of lines, boxes, circles and text in 16 colours.\n"
        "It plays in a window at its period pace, about two and a half minutes. The\n"
        "options below change the window, play without one as fast as the machine can,\n"
        "record the frames, or choose a part of the path.",
        "vgademo"};
    app.formatter(std::make_shared<HelpFormat>());
    // Kept so that option_shapes can mark these two as asking for help.
    const std::vector<const CLI::Option*> help_options{
        app.set_help_flag("-h,--help", "Print this help and exit"),
        app.set_version_flag("--version", "vgademo " VGADEMO_VERSION)->description("Print the version and exit")};

    app.add_flag("--fullscreen", options.window.fullscreen, "Start in desktop fullscreen (Alt+Enter toggles)")
        ->group(window_group);
    app.add_flag("--loop", options.window.loop,
                 "At the end start again from the first frame (of --from); the window stays open until closed")
        ->group(window_group);
    // Whole numbers are read as text: CLI11 would take 010 as octal and 0x10 as hex.
    std::string scale_text;
    // The limits in this text are written out by hand; a change of largest_scale, which the check
    // below uses, has to be repeated here.
    app.add_option("--scale", scale_text,
                   "Whole-number scale factor of the window, from 1 to 12 (default: the largest that fits)")
        ->type_name("N")
        ->group(window_group);
    std::string speed_text;
    app.add_option("--speed", speed_text, "Play X times as fast as the period pace, from 0.01 to 1000")
        ->type_name("X")
        ->group(window_group);

    app.add_flag("--headless", options.headless, "Play without a window, as fast as the machine can")
        ->group(stats_group);
    app.add_option("--snapshots", options.snapshot_directory, "Write DIR/NN-NAME.png at the end of every scene play")
        ->type_name("DIR")
        ->group(stats_group);
    app.add_option("--stats-json", options.stats_json_path, "Write the stats of the run as JSON to FILE, - for standard output")
        ->type_name("FILE")
        ->group(stats_group);
    app.add_flag("--stats", options.stats_table, "Print the stats of the run as a table on standard error")
        ->group(stats_group);
    app.add_option("--calls", options.calls_path,
                   "Write every display call of the frames played (or chosen) as JSON Lines to FILE, - for "
                   "standard output: play, number, frame, time, operation, line of code, arguments, pixels, cost")
        ->type_name("FILE")
        ->group(stats_group);
    std::string calls_at_text;
    app.add_option("--calls-at", calls_at_text,
                   "With --calls, only the calls that set the pixel X,Y (0,0 is the top left, 639,479 the bottom "
                   "right), each with its line of code")
        ->type_name("X,Y")
        ->group(stats_group);

    app.add_option("--record", options.record_path,
                   "Play without a window and write every frame to FILE; its ending chooses the format: "
                   ".mp4 (H.264), .webm (AV1), .mkv (lossless FFV1), .gif, .png (one picture), or DIR/ for one "
                   "PNG per frame")
        ->type_name("FILE")
        ->group(recording_group);
    std::string record_scale_text;
    // The upper limit stands here and again in the check after the parse, so the two must change
    // together.
    app.add_option("--record-scale", record_scale_text,
                   "Whole-number scale of the recording, 1 to 16, with --record (default 2 for .mp4 and .webm, 1 "
                   "for the rest)")
        ->type_name("N")
        ->group(recording_group);
    std::string quality_text;
    app.add_option("--quality", quality_text,
                   "How close the video stays to the pictures: small, balanced (the default of .mp4 and .webm), "
                   "high, or lossless (.mkv, and .mp4 for editing)")
        ->type_name("LEVEL")
        ->group(recording_group);

    std::vector<std::string> presses;
    // Without allow_extra_args(false) an option bound to a vector would also take the arguments
    // that follow its value. As it is, "--press Up@3 --press F1@5" adds one entry for each time it
    // is written, in that order.
    app.add_option("--press", presses,
                   "Put KEY in the keyboard queue when the virtual clock reaches SECONDS (may be given many "
                   "times); KEY is one character or a key name such as Up, F1, PageDown")
        ->type_name("KEY@SECONDS")
        ->allow_extra_args(false)
        ->group(range_group);
    // Filled in two steps: the parse writes the texts, and read_bounds later asks the option
    // pointers which of them were given.
    WhereOptions where;
    where.from = app.add_option("--from", where.from_text,
                                "Start at WHERE: virtual seconds (83.5), minutes and seconds (1:23.5) or the start "
                                "of a scene's first play (curves); in the window what comes before is computed "
                                "without being shown")
                     ->type_name("WHERE")
                     ->group(range_group);
    where.to = app.add_option("--to", where.to_text,
                              "End at WHERE: virtual seconds, m:ss.s or the end of a scene's first play")
                   ->type_name("WHERE")
                   ->group(range_group);
    where.scene = app.add_option("--scene", where.scene_text,
                                 "Only the first play of scene NAME, as --from NAME --to NAME (not with either)")
                      ->type_name("NAME")
                      ->group(range_group);
    // Bound straight to the bounds, so it is set by the parse itself and not by read_bounds.
    app.add_flag("--list-scenes", options.bounds.list,
                 "Print every scene play of the path (with --press): number, name, start and end in virtual "
                 "seconds, presents")
        ->group(range_group);
    app.footer(help_footer());

    // The shape first, so that no error comes in CLI11's words.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    // The list leaves out the program's name. With argc 0, min(argc, 1) is 0 and the list is empty
    // instead of starting past its end.
    if (const std::optional<std::string> fault = misshapen_arguments(arguments, option_shapes(app, help_options))) {
        std::cerr << "vgademo: " << *fault << "\n";
        return 2;
    }
    try {
        // CLI11 reports --help and --version by throwing. Both exceptions derive from ParseError,
        // so their handlers must stand before the one for ParseError or they would end as status
        // 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Written in one piece, so that a failure is told with its own
        // reason rather than that of a later flush.
        const std::string help = app.help();
        // Static because stdout goes on using this memory after the function returns; a plain
        // local would be gone by the time of the flush.
        static std::vector<char> buffer;
        // One byte more than the text, so that the text alone does not fill the buffer.
        buffer.resize(help.size() + 1);
        // setvbuf has to come before the first write to stdout. std::cout passes its text on to
        // stdout by default, so the help lands in this buffer.
        std::setvbuf(stdout, buffer.data(), _IOFBF, buffer.size());
        std::cout << help;
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "vgademo " VGADEMO_VERSION "\n";
        return 0;
    } catch (const CLI::ParseError&) {
        // The shape check leaves CLI11 nothing to refuse; should it still,
        // its words are not the program's.
        std::cerr << "vgademo: the command line cannot be read; vgademo --help lists the options\n";
        return 2;
    }
    // A recording plays without a window, as --headless does.
    const bool headless = options.headless || app.count("--record") != 0;
    // The braces run all of these checks, left to right, before the loop looks at the first
    // result. A later one may therefore have stored its value although an earlier one failed, and
    // the earliest in the list is reported: "--headless --scale 0" is told that --scale has no
    // effect, not that 0 is out of range.
    for (const std::optional<UsageError>& error : {read_output_paths(app, options),
                                                   refuse_window_options_when_headless(app, headless),
                                                   refuse_option_combinations(app),
                                                   read_pixel_option(app, calls_at_text, options.calls_at),
                                                   read_whole_option(app, "--scale", scale_text, 1, largest_scale,
                                                                     "the window's scale", options.window.scale),
                                                   read_whole_option(app, "--record-scale", record_scale_text, 1,
                                                                     16, "the recording's scale",
                                                                     options.record_scale)}) {
        if (error) return report(*error);
    }
    // Read apart from the whole numbers, since a speed may have decimals and is kept as a long
    // double.
    if (app.count("--speed") != 0) {
        const std::variant<long double, std::string> speed = read_speed(speed_text);
        if (const std::string* why = std::get_if<std::string>(&speed)) return report({"--speed", *why});
        options.window.speed = std::get<long double>(speed);
    }
    // By now a written --record with an empty path or "-" has been refused, so a path that is not
    // empty means a recording was asked for.
    if (!options.record_path.empty()) {
        const std::optional<RecordFormat> format = record_format_of(options.record_path);
        if (!format) {
            std::cerr << "vgademo: --record: cannot tell the format of '" << shown(options.record_path)
                      << "'; known endings: " << record_endings << "\n";
            return 2;
        }
        // A scale left out is 0 and passes, as does an explicit 1; "--record frames/
        // --record-scale 2" stops here.
        if ((*format == RecordFormat::png || *format == RecordFormat::png_frames) && options.record_scale > 1) {
            std::cerr << "vgademo: --record-scale: PNG pictures are written unscaled, 640 x 480\n";
            return 2;
        }
        // Waits until here because the levels are judged against the format. Left out,
        // record_quality stays empty and the format's own default holds.
        if (app.count("--quality") != 0) {
            std::variant<VideoQuality, std::string> quality = video_quality_for(*format, quality_text);
            if (const std::string* why = std::get_if<std::string>(&quality))
                return report(UsageError{"--quality " + shown(quality_text), *why});
            options.record_quality = std::get<VideoQuality>(quality);
        }
        // Set once the format, scale and quality have passed, so whoever reads `options` needs to
        // test headless alone.
        options.headless = true;
    }
    // Keys are appended in the order written, not sorted by time. A bad one stops the loop with
    // the earlier ones already stored.
    for (const std::string& text : presses) {
        std::variant<ScheduledKey, std::string> press = read_press(text);
        if (const std::string* why = std::get_if<std::string>(&press))
            return report({"--press " + shown(text), *why});
        options.presses.push_back(std::move(std::get<ScheduledKey>(press)));
    }
    // No report here: read_bounds has already printed its line.
    if (!read_bounds(where, options.bounds)) return 2;
    // Comes last, so a fault in the value of an output option is told before the clash with
    // --list-scenes.
    if (const std::optional<UsageError> error = refuse_outputs_when_listing(app, options.bounds.list))
        return report(*error);
    // Empty means go on. `range` is still at its default here, since it takes the path's timeline
    // to set it.
    return std::nullopt;
}

}  // namespace vga
