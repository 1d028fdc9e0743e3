#include "demo/foreseen_demo.hpp"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <optional>

#include "display/call_listener.hpp"
#include "display/session.hpp"
#include "display/surface.hpp"
#include "display/headless_platform.hpp"

namespace vga {

namespace {

// The curves' index among the plays: each of its rounds begins with a pause
// and then blanks the whole screen, so each is a place of its own.
constexpr std::size_t curves_play = 5;

// Notes a place as each play begins and, in the curves, as each round
// does; a place counts once a call after it covers the whole screen.
class PlaceFinder final : public CallListener, public RunObserver {
public:
    explicit PlaceFinder(const DisplaySession& display) : display_(display) {}

    void play_begins(std::size_t play, const SharedVariables& shared) {
        keep_place();
        place_ = here(play, 0, display_.clock().now(), shared);
        rounds_ = 0;
    }

    void called(const DisplayCall& call) override {
        const bool covers = call.pixels == static_cast<std::uint64_t>(screen_pixels);
        if (covers && place_ && place_->play == curves_play && rounds_++ > 0) {
            // A round after the first began where the round before it ended
            // its last call: only the pause lies between.
            const DemoPlace round_start = here(curves_play, static_cast<int>(rounds_ - 1), previous_end_,
                                               place_->shared);
            keep_place();
            place_ = round_start;
        }
        if (covers && place_ && place_->whole_from == 0) place_->whole_from = call.frame;
        previous_end_ = call.time_ns + call.cost_ns;
    }

    void program_ended(const Timeline& run) override {
        keep_place();
        demo.timeline = run;
        demo.last_poll_ns = display_.last_poll_ns();
    }

    ForeseenDemo demo;

private:
    DemoPlace here(std::size_t play, int round, std::uint64_t clock_ns, const SharedVariables& shared) const {
        DemoPlace place;
        place.play = play;
        place.round = round;
        place.clock_ns = clock_ns;
        place.cursor = display_.cursor();
        place.last_poll_ns = display_.last_poll_ns();
        place.shared = shared;
        return place;
    }
    // The place being looked at, when a call after it covered the screen;
    // the program's start is the default place already.
    void keep_place() {
        if (place_ && place_->play != 0 && place_->whole_from != 0) demo.places.push_back(*place_);
        place_.reset();
    }

    const DisplaySession& display_;
    std::optional<DemoPlace> place_;
    std::size_t rounds_ = 0;
    std::uint64_t previous_end_ = 0;
};

}  // namespace

ForeseenDemo foresee_demo() {
    HeadlessPlatform platform;
    // The session's surface is too big for a small stack.
    const auto session = std::make_unique<DisplaySession>(platform);
    DisplaySession& display = *session;
    PlaceFinder finder(display);
    display.watch(finder);
    display.listen_to_calls(&finder);
    DemoStart start;
    start.watch = [&finder](std::size_t play, const SharedVariables& shared) { finder.play_begins(play, shared); };
    run_demo_from(display, start);
    return std::move(finder.demo);
}

DemoPlace place_for(const std::vector<DemoPlace>& places, std::uint64_t frame) {
    DemoPlace chosen;
    for (const DemoPlace& place : places)
        if (place.whole_from <= frame) chosen = place;
    return chosen;
}

namespace {

std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Exact: a hexadecimal literal reads back to the very value.
std::string float_text(float value) { return format("%af", static_cast<double>(value)); }

}  // namespace

ForeseenDemo foreseen_from(std::span<const ForeseenPlayRow> plays, std::span<const ForeseenPlaceRow> places,
                           std::uint64_t end_ns, std::uint64_t presents, std::uint64_t last_poll_ns) {
    ForeseenDemo demo;
    demo.timeline.end_ns = end_ns;
    demo.timeline.presents = presents;
    demo.last_poll_ns = last_poll_ns;
    for (const ForeseenPlayRow& row : plays) {
        ScenePlay& play = demo.timeline.plays.emplace_back();
        play.number = static_cast<int>(demo.timeline.plays.size());
        play.name = row.name;
        play.start_ns = row.start_ns;
        play.end_ns = row.end_ns;
        play.presents = row.presents;
        play.first_frame = row.first_frame;
        play.ended = true;
    }
    for (const ForeseenPlaceRow& row : places) {
        DemoPlace& place = demo.places.emplace_back();
        place.play = static_cast<std::size_t>(row.play);
        place.round = static_cast<int>(row.round);
        place.clock_ns = row.clock_ns;
        place.cursor = {static_cast<int>(row.cursor_row), static_cast<int>(row.cursor_column)};
        place.last_poll_ns = row.last_poll_ns;
        place.whole_from = row.whole_from;
        place.shared = {row.deg_per_rad, row.spin_phase};
    }
    return demo;
}

std::string foreseen_demo_source(const ForeseenDemo& demo, const std::string& name) {
    // A play's name is one of the scenes' plain words.
    std::string source = "const ForeseenDemo& " + name + "() {\n    static constexpr ForeseenPlayRow plays[] = {\n";
    for (const ScenePlay& play : demo.timeline.plays)
        source += "        {\"" + play.name + "\", " +
                  format("%" PRIu64 "u, %" PRIu64 "u, %" PRIu64 "u, %" PRIu64 "u},\n", play.start_ns, play.end_ns,
                         play.presents, play.first_frame);
    source += "    };\n    static constexpr ForeseenPlaceRow places[] = {\n";
    for (const DemoPlace& place : demo.places)
        source += format("        {%zuu, %du, %" PRIu64 "u, %du, %du, %" PRIu64 "u, %" PRIu64 "u, ", place.play,
                         place.round, place.clock_ns, place.cursor.row, place.cursor.column, place.last_poll_ns,
                         place.whole_from) +
                  float_text(place.shared.deg_per_rad.value()) + ", " + float_text(place.shared.spin_phase.value()) +
                  "},\n";
    source += "    };\n" +
              format("    static const ForeseenDemo demo = foreseen_from(plays, places, %" PRIu64 "u, %" PRIu64
                     "u, %" PRIu64 "u);\n",
                     demo.timeline.end_ns, demo.timeline.presents, demo.last_poll_ns) +
              "    return demo;\n}\n";
    return source;
}

}  // namespace vga
