/*
 * Reads the ends of a range from text and later places them on a timeline. parse_where makes a
 * Where that carries either a scene or a time in nanoseconds, and choose_range turns each Where
 * into a time and checks the pair. range_settled asks of a timeline still growing whether that
 * answer is already fixed, so both must treat a Where alike. Failures travel as text, in `why` or
 * in the choice's error, for the caller to print.
 */
#include "command_line/where.hpp"

#include <algorithm>

#include "command_line/option_rules.hpp"
#include "command_line/timeline_table.hpp"
#include "display/clock.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {

// Takes "5", "5." and ".5"; refuses "", "." and "1.2.3".
bool all_digits_and_one_point(std::string_view text) {
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::count(text.begin(), text.end(), '.');
    return digits > 0 && points <= 1 && static_cast<std::size_t>(digits + points) == text.size();
}

// "M:SS" or "M:SS.S...": minutes, then two digits of seconds below 60 with
// any decimals; the seconds it stands for, as text that reads as seconds.
std::optional<std::string> minutes_and_seconds(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view minutes = text.substr(0, colon);
    const std::string_view seconds = text.substr(colon + 1);
    const bool minutes_digits =
        !minutes.empty() && std::all_of(minutes.begin(), minutes.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The size test comes before the indexing. Nine digits of minutes at most keep the product far
    // inside 64 bits. "1:60" fails on its first digit and "1:5.5" on its second place, which must
    // be a digit.
    if (!minutes_digits || minutes.size() > 9 || seconds.size() < 2 || !all_digits_and_one_point(seconds) ||
        seconds[0] == '.' || seconds[1] == '.' || seconds[0] > '5' || (seconds.size() > 2 && seconds[2] != '.'))
        return std::nullopt;
    // Whole seconds as digits, then the decimals as written: exact, as the
    // plain seconds are.
    const unsigned long long whole =
        std::stoull(std::string(minutes)) * 60 + std::stoull(std::string(seconds.substr(0, 2)));
    // "1:23.5" gives 60 + 23 = 83 and then ".5", so "83.5".
    return std::to_string(whole) + std::string(seconds.substr(2));
}

std::string name_of_bound(const char* option, const Where& where) { return std::string(option) + " " + where.text; }

// The path's plays in order, for the message about a scene it leaves out.
std::string played_names(const Timeline& timeline) {
    std::string names;
    for (const ScenePlay& play : timeline.plays) {
        // Compares addresses, so a scene played twice is named once, at its first play; the loop
        // has to go by reference for this.
        if (timeline.first_play(play.name) != &play) continue;
        if (!names.empty()) names += ", ";
        names += play.name;
    }
    return names;
}

}  // namespace

std::string scene_name_list() {
    std::string list;
    for (std::string_view name : scene_names) {
        if (!list.empty()) list += ", ";
        list += name;
    }
    return list;
}

std::optional<Where> parse_where(std::string_view text, std::string& why) {
    Where where{std::string(text), std::nullopt, {}};
    // Names are tried first, and a match leaves the time empty, which is how the functions below
    // tell the two kinds apart.
    if (std::find(scene_names.begin(), scene_names.end(), text) != scene_names.end()) {
        where.scene = std::string(text);
        return where;
    }
    // "-5" gets a reason of its own instead of the general one.
    if (!text.empty() && text.front() == '-' && all_digits_and_one_point(text.substr(1))) {
        why = "a time before the start";
        return std::nullopt;
    }
    const std::optional<std::string> from_minutes = minutes_and_seconds(text);
    if (!from_minutes && !all_digits_and_one_point(text)) {
        why = "want virtual seconds, such as 83.5 or 1:23.5, or a scene: " + scene_name_list();
        return std::nullopt;
    }
    // The text is known to be digits with at most one point here, so a failure is told as a time
    // too large.
    const std::optional<std::uint64_t> ns = plain_seconds_ns(from_minutes ? *from_minutes : where.text);
    if (!ns) {
        why = "past the end of any path";
        return std::nullopt;
    }
    where.ns = *ns;
    return where;
}

bool range_settled(const std::optional<Where>& from, const std::optional<Where>& to, const Timeline& so_far) {
    std::uint64_t from_ns = 0;
    for (const std::optional<Where>* where : {&from, &to}) {
        if (!*where) continue;
        if ((*where)->ns) {
            // A time is settled once the timeline has reached it.
            if (so_far.end_ns < *(*where)->ns) return false;
            if (where == &from) from_ns = *(*where)->ns;
            continue;
        }
        const ScenePlay* play = so_far.first_play((*where)->scene);
        // A start is known as soon as the scene has begun, but an end only when that play is over.
        if (!play || (where == &to && !play->ended)) return false;
        if (where == &from) from_ns = play->start_ns;
    }
    // Waits for the first frame at or after the start as well, since choose_range refuses a range
    // without one.
    return so_far.presents >= VirtualClock::first_present_from(from_ns);
}

RangeChoice choose_range(const std::optional<Where>& from, const std::optional<Where>& to, const Timeline& timeline) {
    RangeChoice choice;
    struct End {
        const char* option;
        const std::optional<Where>& where;
        bool is_to;
        std::uint64_t* ns;
    };
    // Each row points at the field it fills, and an end not given leaves the range's default.
    // --from comes first, so its error wins.
    const End ends[] = {{"--from", from, false, &choice.range.from_ns}, {"--to", to, true, &choice.range.to_ns}};
    for (const End& end : ends) {
        if (!end.where) continue;
        const Where& where = *end.where;
        const ScenePlay* play = where.ns ? nullptr : timeline.first_play(where.scene);
        if (!where.ns && !play) {
            choice.error = std::string(end.option) + ": the path does not play " + where.scene + " (it plays " +
                           played_names(timeline) + ")";
            return choice;
        }
        const std::uint64_t ns = where.ns ? *where.ns : end.is_to ? play->end_ns : play->start_ns;
        // A time equal to the end of the path is still accepted.
        if (ns > timeline.end_ns) {
            choice.error = name_of_bound(end.option, where) + " lies past the end of the path (" +
                           seconds_text(timeline.end_ns) + " s)";
            return choice;
        }
        *end.ns = ns;
    }
    // Equal ends pass here and are left to the frame test below.
    if (from && to && choice.range.to_ns < choice.range.from_ns) {
        choice.error = name_of_bound("--to", *to) + " (" + seconds_text(choice.range.to_ns) + " s) lies before " +
                       name_of_bound("--from", *from) + " (" + seconds_text(choice.range.from_ns) + " s)";
        return choice;
    }
    // Finds the first frame at or after the start and asks whether it exists and lies in the
    // range. Frames are about 16.7 ms apart, so a range of 10 ms can fall between two.
    const std::uint64_t first = VirtualClock::first_present_from(choice.range.from_ns);
    if (first > timeline.presents || !choice.range.contains(VirtualClock::present_time(first))) {
        std::string between = from ? name_of_bound("--from", *from) : "the start";
        between += to ? " and " + name_of_bound("--to", *to) : " and the end";
        choice.error = "no frame is presented between " + between + " (one comes every 1/60 s)";
    }
    return choice;
}

}  // namespace vga
