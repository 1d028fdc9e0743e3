/*
 * Turns the command line into an Options with CLI11 and decides whether the program goes on: no
 * value means play, 0 follows help or version, 2 follows an error line on standard error. The
 * parse fills the plain fields directly, while times, key presses and the speed land in locals
 * first. Those are checked after it in turn, speed, range, recording, then presses. The first bad
 * one ends the reading, so Options may be half filled when a status comes back.
 */
#include "sequencer/options.hpp"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <tuple>

#include "display/keyboard.hpp"
#include "record/record_format.hpp"

#ifndef VGADEMO_VERSION
// Joined to string literals below, so a build that defines it must give a quoted string.
#define VGADEMO_VERSION "unknown"
#endif

namespace vga {

namespace {

// "KEY@SECONDS" as a scheduled key; nullopt when either part is bad.
std::optional<ScheduledKey> parse_press(const std::string& text) {
    // The last @ splits the text, so the key part may itself hold one: @@2 gives the key text @
    // and the seconds 2.
    const auto at = text.rfind('@');
    if (at == std::string::npos || at == 0) return std::nullopt;
    const std::optional<std::string> key = key_from_name(text.substr(0, at));
    const std::string seconds_text = text.substr(at + 1);
    // Digits and dots only: strtold alone would also take signs, leading blanks, exponents,
    // hexadecimal, inf and nan.
    if (!key || seconds_text.empty() || seconds_text.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long double seconds = std::strtold(seconds_text.c_str(), &end);
    // The end pointer catches what the character test lets through: 1.2.3 stops at its second dot,
    // and a lone dot converts nothing. The cap of 1e9 seconds keeps the result at 1e18 ns, which
    // fits the long long of llround.
    if (errno != 0 || *end != '\0' || !std::isfinite(seconds) || seconds > 1.0e9L) return std::nullopt;
    // Rounded, not cut, to whole nanoseconds: 2.5 becomes 2500000000.
    return ScheduledKey{*key, static_cast<std::uint64_t>(std::llround(seconds * 1.0e9L))};
}

// Virtual seconds as nanoseconds; nullopt unless a plain non-negative number.
std::optional<std::uint64_t> parse_seconds(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long double seconds = std::strtold(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(seconds) || seconds > 1.0e9L) return std::nullopt;
    return static_cast<std::uint64_t>(std::llround(seconds * 1.0e9L));
}

// --from SECONDS and --to SECONDS into the frame range; false after an error
// line on standard error.
bool parse_range(const std::string& from, const std::string& to, FrameRange& range) {
    // Each tuple ties an option's name and text to the bound it sets; an empty text leaves that
    // bound at its default.
    for (const auto& [name, text, bound] : {std::tuple{"--from", &from, &range.from_ns}, std::tuple{"--to", &to, &range.to_ns}}) {
        if (text->empty()) continue;
        const std::optional<std::uint64_t> ns = parse_seconds(*text);
        if (!ns) {
            std::cerr << "vgademo: " << name << ": bad value '" << *text << "' (want virtual seconds, such as 12.5)\n";
            return false;
        }
        *bound = *ns;
    }
    // Compared only once both bounds are in place. Equal bounds pass.
    if (range.from_ns > range.to_ns) {
        std::cerr << "vgademo: --from " << from << " lies after --to " << to << "\n";
        return false;
    }
    return true;
}

}  // namespace

std::optional<int> parse_options(int argc, const char* const* argv, Options& options) {
    // The app keeps references to Options fields and to the locals below, so they must all outlive
    // the parse.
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
    // A vector option would otherwise take several values in a row; here each --press takes
    // exactly one.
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
    app.add_option("--record", options.record_path,
                   "Play without a window and write every frame to FILE; its ending chooses the format: "
                   ".mp4 (H.264), .webm (VP9), .mkv (lossless FFV1), .gif, .png (one picture), or DIR/ for one "
                   "PNG per frame")
        ->type_name("FILE");
    // needs looks the other option up by name, so --record has to be added first. The range starts
    // at 1, which leaves 0 free to mean the format's default scale in start_recording.
    app.add_option("--record-scale", options.record_scale,
                   "Whole-number scale of the recording (default 2 for .mp4 and .webm, 1 for the rest)")
        ->type_name("N")
        ->check(CLI::Range(1, 16))
        ->needs("--record");
    std::string from_text, to_text;
    app.add_option("--from", from_text, "Keep only the frames from virtual time SECONDS on")->type_name("SECONDS");
    app.add_option("--to", to_text, "Keep only the frames up to virtual time SECONDS")->type_name("SECONDS");
    double speed = 1.0;
    app.add_option("--speed", speed, "Play X times as fast as the period pace")
        ->type_name("X")
        ->check(CLI::PositiveNumber);

    // Help and version requests are themselves kinds of ParseError, so their handlers must come
    // before the general one, or both would end as errors with status 2.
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
    // Infinity is positive too, so the sign alone does not make a usable speed.
    if (!std::isfinite(speed)) {
        std::cerr << "vgademo: --speed: not a finite number\n";
        return 2;
    }
    options.window.speed = speed;
    if (!parse_range(from_text, to_text, options.range)) return 2;
    if (!options.record_path.empty()) {
        const std::optional<RecordFormat> format = record_format_of(options.record_path);
        if (!format) {
            std::cerr << "vgademo: --record: cannot tell the format of '" << options.record_path
                      << "'; known endings: " << record_endings << "\n";
            return 2;
        }
        // An explicit scale of 1 passes, since it asks for nothing the PNG formats do not already
        // do.
        if ((*format == RecordFormat::png || *format == RecordFormat::png_frames) && options.record_scale > 1) {
            std::cerr << "vgademo: --record-scale: PNG pictures are written unscaled, 640 x 480\n";
            return 2;
        }
        // play in main.cpp opens the window unless this is set, and only the headless run makes a
        // recorder.
        options.headless = true;
    }
    for (const std::string& text : presses) {
        const std::optional<ScheduledKey> press = parse_press(text);
        if (!press) {
            std::cerr << "vgademo: --press: bad value '" << text << "' (want KEY@SECONDS, such as v@2.5 or Up@0)\n";
            return 2;
        }
        // Kept in the order given, not sorted by time.
        options.presses.push_back(*press);
    }
    return std::nullopt;
}

}  // namespace vga
