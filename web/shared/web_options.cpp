/*
 * Turns an address's query and fragment into a WebOptions, or into one line saying why they are
 * refused. The query is cut into pairs, and each pair's decoded name and value go in order through
 * one lambda, which checks the value, stores it and remembers the name. The first refusal ends the
 * parse. The fragment's moment goes through the same lambda after the query, and the rules about
 * options that exclude each other come last, since they need the complete list of names.
 */
#include "web/shared/web_options.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "display/hex_text.hpp"
#include "display/shown_text.hpp"
#include "command_line/option_rules.hpp"

namespace vga {

namespace {

// Form decoding: "+" is a space, "%XX" a byte.
std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // An escape needs both its digits inside the text, so a cut-off "%4" or a "%zz" stays
            // as typed. "%2B" gives 2 * 16 + 11 = 43, a real plus sign, which a bare "+" cannot
            // give.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::variant<WebOptions, std::string> parse_web_options(std::string_view query, std::string_view fragment) {
    if (query.starts_with('?')) query.remove_prefix(1);
    WebOptions options;
    // The names given so far: only press may come more than once.
    std::vector<std::string> given;
    const auto has = [&given](std::string_view name) {
        return std::find(given.begin(), given.end(), name) != given.end();
    };
    // Takes one option; the reason it is refused, or nothing.
    const auto take = [&options, &given, &has](const std::string& name,
                                               const std::string& value) -> std::optional<std::string> {
        // Tested before the value is read, so even an equal repeat such as speed=4&speed=4 is
        // refused.
        if (name != "press" && has(name)) return given_twice(name);
        given.push_back(name);
        if (name == "speed") {
            const std::variant<long double, std::string> speed = read_speed(value);
            if (const std::string* why = std::get_if<std::string>(&speed)) return "speed: " + *why;
            options.speed = std::get<long double>(speed);
        } else if (name == "press") {
            std::variant<ScheduledKey, std::string> press = read_press(value);
            if (const std::string* why = std::get_if<std::string>(&press)) return "press " + shown(value) + ": " + *why;
            options.presses.push_back(std::move(std::get<ScheduledKey>(press)));
        } else if (name == "fast") {
            if (value != "0" && value != "1" && !value.empty()) return "fast: want 1 or 0 (got '" + shown(value) + "')";
            // A bare "fast", "fast=" and "fast=1" all turn it on; only "0" leaves it off.
            options.fast = value != "0";
        } else if (name == "loop") {
            if (value != "0" && value != "1" && !value.empty()) return "loop: want 1 or 0 (got '" + shown(value) + "')";
            options.loop = value != "0";
        } else if (name == "scene") {
            std::variant<Where, std::string> scene = read_scene(value);
            if (const std::string* why = std::get_if<std::string>(&scene)) return "scene " + shown(value) + ": " + *why;
            options.from = options.to = std::move(std::get<Where>(scene));
        } else if (name == "t" || name == "from" || name == "to") {
            std::string why;
            std::optional<Where> where = parse_where(value, why);
            // A place that parses but carries no time will do for from and to, not for t. It
            // leaves both a place and a reason, which is why the next test looks at both.
            if (where && name == "t" && !where->ns)
                why = "want seconds or minutes and seconds, such as t=83.5 or t=1:23.5";
            if (!where || !why.empty()) return name + " " + shown(value) + ": " + why;
            if (name == "t") {
                options.t_ns = where->ns;
            } else {
                (name == "from" ? options.from : options.to) = where;
            }
        } else {
            // A misspelt option would silently play the demo without it.
            std::string known;
            // The names after this list are written out by hand, so a new branch above whose name
            // is not in shared_options must be added to the message too.
            for (const SharedOption& option : shared_options)
                known += (known.empty() ? "" : ", ") + std::string(option.page);
            return "unknown option '" + shown(name) + "' (known: " + known + ", from, to, scene, t, loop)";
        }
        return std::nullopt;
    };
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The last pair has no "&" after it: npos + 1 would wrap to 0 and hand the same pair out
        // again.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        // Cut before decoding, so an escaped "%26" or "%3D" stays part of its value. Only the
        // first "=" divides; later ones belong to the value.
        const std::size_t equals = pair.find('=');
        const std::string name = decoded(pair.substr(0, equals));
        const std::string value = equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1));
        if (std::optional<std::string> why = take(name, value)) return std::move(*why);
    }
    // The fragment's moment is the later word: it is what a seek in the page
    // wrote there, and a video site's link with both opens at it.
    if (fragment.starts_with("#t=")) {
        // Forgetting the query's t lets the fragment's pass the repeat check: ?t=5 with #t=9 opens
        // at 9 seconds. The query's own t must still have been valid to get this far.
        std::erase(given, "t");
        if (std::optional<std::string> why = take("t", decoded(fragment.substr(3)))) return std::move(*why);
    }
    // As on the command line, scene sets both ends of the range.
    if (has("scene") && (has("from") || has("to")))
        return "scene: " + scene_with_range_end(has("from") ? "from" : "to", "scene=NAME", "from=NAME&to=NAME");
    // The fast test mode plays straight through, as --headless does.
    if (options.fast) {
        // Goes by the names given, not the values, so speed=1 is refused here although it equals
        // the default.
        for (const char* name : {"speed", "loop", "t"})
            if (has(name)) return std::string(name) + ": " + has_no_effect_without_pace(Door::page);
    }
    return options;
}

}  // namespace vga
