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

// Each round of the curves begins with a pause and then blanks the whole
// screen, so each is a place of its own.
constexpr std::size_t curves_play = demo_play::curves;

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
        if (place_ && place_->play != demo_play::rings && place_->whole_from != 0) demo.places.push_back(*place_);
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

// Each field of a place as a C++ literal that reads back to the very value
// (a float in hexadecimal), a structure's fields in braces in their order:
// a field added to one of them and not written here does not compile.
std::string literal(std::uint64_t value) { return format("%" PRIu64 "u", value); }
std::string literal(int value) { return format("%d", value); }
std::string literal(const Single& value) { return format("%af", static_cast<double>(value.value())); }
std::string literal(const TextCursor& cursor) {
    const auto& [row, column] = cursor;
    return "{" + literal(row) + ", " + literal(column) + "}";
}
std::string literal(const SharedVariables& shared) {
    const auto& [deg_per_rad, spin_phase] = shared;
    return "{" + literal(deg_per_rad) + ", " + literal(spin_phase) + "}";
}
std::string literal(const DemoPlace& place) {
    const auto& [play, round, clock_ns, cursor, last_poll_ns, shared, whole_from] = place;
    return "{" + literal(std::uint64_t{play}) + ", " + literal(round) + ", " + literal(clock_ns) + ", " +
           literal(cursor) + ", " + literal(last_poll_ns) + ", " + literal(shared) + ", " + literal(whole_from) + "}";
}

}  // namespace

ForeseenDemo foreseen_from(std::span<const ForeseenPlayRow> plays, std::span<const DemoPlace> places,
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
    demo.places.assign(places.begin(), places.end());
    return demo;
}

std::string foreseen_demo_source(const ForeseenDemo& demo, const std::string& name) {
    // A play's name is one of the scenes' plain words.
    std::string source = "const ForeseenDemo& " + name + "() {\n    static constexpr ForeseenPlayRow plays[] = {\n";
    for (const ScenePlay& play : demo.timeline.plays)
        source += "        {\"" + play.name + "\", " +
                  format("%" PRIu64 "u, %" PRIu64 "u, %" PRIu64 "u, %" PRIu64 "u},\n", play.start_ns, play.end_ns,
                         play.presents, play.first_frame);
    source += "    };\n    static const DemoPlace places[] = {\n";
    for (const DemoPlace& place : demo.places) source += "        " + literal(place) + ",\n";
    source += "    };\n" +
              format("    static const ForeseenDemo demo = foreseen_from(plays, places, %" PRIu64 "u, %" PRIu64
                     "u, %" PRIu64 "u);\n",
                     demo.timeline.end_ns, demo.timeline.presents, demo.last_poll_ns) +
              "    return demo;\n}\n";
    return source;
}

}  // namespace vga
