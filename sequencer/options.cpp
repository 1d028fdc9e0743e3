#include "sequencer/options.hpp"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "display/keyboard.hpp"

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
    return std::nullopt;
}

}  // namespace vga
