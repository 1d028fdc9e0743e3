// The display services as the scenes see them: the virtual clock's charges,
// the present points, the keyboard queue and the fatal errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/costs.hpp"
#include "numeric/fatal.hpp"
#include "display/display.hpp"
#include "display/session.hpp"
#include "numeric/numeric.hpp"

namespace vga {
namespace {

// Counts what reaches the platform.
class CountingPlatform final : public Platform {
public:
    void open() override { ++opened; }
    // A present is kept as its index and due time, in the order the session delivers them, so
    // tests can compare both how many frames came and when each was due.
    void present(const Surface& surface, std::uint64_t index, std::uint64_t due_ns) override {
        presents.push_back({index, due_ns});
        versions.push_back(surface.version());
    }
    // Hands the waiting keys over in order and then forgets them, so each key is offered to the
    // queue once. A key the queue turns away is not offered again at the next poll.
    void pump_events(KeyQueue& keys) override {
        for (auto& key : host_keys) keys.push(key);
        host_keys.clear();
    }
    void close() override { ++closed; }

    int opened = 0, closed = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> presents;
    std::vector<std::uint64_t> versions;
    std::vector<std::string> host_keys;
};

// Gives each test a fresh platform and session, already in graphics mode. The platform is declared
// first because the session is built on it, and members are destroyed in reverse order, so it also
// outlives the session. Setting the mode leaves the clock at 0, which the tests with absolute
// times count on.
struct DisplayTest : testing::Test {
    CountingPlatform platform;
    DisplaySession display{platform};
    void SetUp() override { display.set_graphics_mode(); }
};

TEST_F(DisplayTest, EachOperationAdvancesTheClockByItsCost) {
    struct Step {
        const char* what;
        std::function<void()> operation;
        std::uint64_t cost;
    };
    // The steps share one session and their order matters: clearing resets the cursor, so the
    // cursor step has to come after it, and it leaves row 29 for the text step, which then
    // scrolls. In the box step the rows run from 469 to a corner at 630, clamped to 479, which
    // gives 11 rows; column 640 is clamped to 639, which gives 640 columns.
    const std::vector<Step> steps = {
        {"line of 5 pixels", [&] { display.draw_line(0, 0, 4, 1, 4); }, cost::call + 5 * cost::line_pixel},
        {"line clipped away", [&] { display.draw_line(0, -5, 640, -5, 7); }, cost::call},
        {"radius 1 circle, 2 passes", [&] { display.draw_circle(50, 50, 1, 15); },
         cost::call + 16 * cost::circle_point},
        {"off-screen circle still walks", [&] { display.draw_circle(5000, 50, 1, 15); },
         cost::call + 16 * cost::circle_point},
        {"box clamped to 640 x 11", [&] { display.fill_box(0, 630, 640, 469, 8); }, cost::call + 640 * 11 * 20},
        {"clear", [&] { display.clear_screen(); }, cost::call + 640 * 480 * 20},
        {"cursor", [&] { display.set_text_cursor(29, 1); }, cost::call},
        {"text with a scroll", [&] { display.print_text("ab"); }, cost::call + 2 * cost::character + 20 * 640 * 464},
        {"poll", [&] { display.poll_key(); }, cost::call},
        {"delay of 151 passes", [&] { display.count_delay_passes(151); }, 151 * cost::delay_pass},
    };
    for (const Step& step : steps) {
        // Measuring the difference keeps each expected cost independent of what the earlier steps
        // charged.
        const std::uint64_t before = display.clock().now();
        step.operation();
        EXPECT_EQ(display.clock().now() - before, step.cost) << step.what;
    }
}

TEST_F(DisplayTest, PresentPointsFallDueAtSixtyPerVirtualSecond) {
    // 16,666,666.67 ns is the first point: 1,666 delay passes of 1 us are
    // not enough, the 1,667th reaches it.
    display.count_delay_passes(16'666);
    EXPECT_TRUE(platform.presents.empty());
    display.count_delay_passes(1);
    ASSERT_EQ(platform.presents.size(), 1u);
    // The due time is that of the present point, 50,000,000 / 3 cut to whole nanoseconds, and not
    // the clock's reading, which the last pass has already taken to 16,667,000.
    EXPECT_EQ(platform.presents[0], (std::pair<std::uint64_t, std::uint64_t>{1, 16'666'666}));

    // An operation that passes several points gives one frame for each.
    display.count_delay_passes(49'999);  // to 66.666 ms: points 2 and 3; point 4 lies at 66,666,666.67
    // The passes now total 66,666, so the clock stands at 66,666,000 ns: beyond points 2
    // (33,333,333) and 3 (50,000,000), and 666 ns short of point 4.
    ASSERT_EQ(platform.presents.size(), 3u);
    display.count_delay_passes(1);
    ASSERT_EQ(platform.presents.size(), 4u);
    EXPECT_EQ(platform.presents.back().first, 4u);
    EXPECT_EQ(platform.presents.back().second, 66'666'666u);
    EXPECT_EQ(display.clock().presents_taken(), 4u);
}

TEST_F(DisplayTest, ScheduledKeysAreSeenByPollsStartingAtOrAfterTheirTime) {
    // The later key is scheduled first, so the result cannot come from the order of the calls.
    // Each poll costs 10,000 ns, charged after it has looked for keys, so successive polls start
    // at 0, 10,000, 20,000 and 30,000.
    display.schedule_key({"x", 20'000});
    display.schedule_key({"v", 10'000});
    EXPECT_EQ(display.last_poll_ns(), 0u);
    EXPECT_EQ(display.poll_key(), "");   // starts at 0
    EXPECT_EQ(display.poll_key(), "v");  // starts at 10,000: v is due, x is not
    EXPECT_EQ(display.poll_key(), "x");  // starts at 20,000
    EXPECT_EQ(display.poll_key(), "");
    EXPECT_EQ(display.last_poll_ns(), 30'000u);  // where the last poll started
}

TEST_F(DisplayTest, KeysScheduledInAnyOrderComeByTimeAndEqualTimesInTheOrderGiven) {
    // Falling times, with ties: a..e at 30,000, then f, g at 10,000 and h at 20,000.
    const std::vector<ScheduledKey> keys = {{"a", 30'000}, {"b", 30'000}, {"f", 10'000}, {"c", 30'000},
                                            {"g", 10'000}, {"h", 20'000}, {"d", 30'000}, {"e", 30'000}};
    for (const ScheduledKey& key : keys) display.schedule_key(key);
    EXPECT_EQ(display.poll_key(), "");   // at 0
    EXPECT_EQ(display.poll_key(), "f");  // at 10,000: f and g are due
    // The poll at 10,000 has already moved g into the queue, so even a key with an earlier time
    // goes behind it. At the next poll, at 20,000, i still comes before h, because keys not yet
    // queued are taken by time.
    display.schedule_key({"i", 0});      // already due, behind g
    // Ties with a to e but was scheduled last, so it has to come out after e.
    display.schedule_key({"j", 30'000});
    std::string order;
    // Nine keys are left for ten polls; the last poll returns an empty string and adds nothing to
    // the order.
    for (int i = 0; i < 10; ++i) order += display.poll_key();
    EXPECT_EQ(order, "gihabcdej");
}

TEST_F(DisplayTest, FullQueueDropsKeysAndPollsConsumeInOrder) {
    // All twenty keys, a to t, arrive in the first poll, before it takes one out. The queue holds
    // fifteen, so a to o get in.
    for (int i = 0; i < 20; ++i) platform.host_keys.push_back(std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(display.poll_key(), "a");
    for (int i = 1; i < 15; ++i) EXPECT_EQ(display.poll_key(), std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(display.poll_key(), "");  // p..t arrived at a full queue
}

TEST_F(DisplayTest, BadArgumentsStopTheProgram) {
    struct Case {
        const char* what;
        std::function<void()> operation;
        const char* message;
    };
    // Each case throws and the next runs on the same session, so a refused call must leave it
    // usable. The not-a-number case matters because such a value compares false with both ends of
    // a range, so a test for too small or too large alone would let it through. The last count,
    // multiplied by 1,000 ns a pass, would wrap around 64 bits, so it must be refused by its size
    // and not by its cost.
    const std::vector<Case> cases = {
        {"coordinate beyond 16 bits", [&] { display.draw_line(40000, 0, 0, 0, 4); }, "Overflow"},
        {"box corner beyond 16 bits", [&] { display.fill_box(0, 0, 0, -40000, 4); }, "Overflow"},
        {"negative radius", [&] { display.draw_circle(10, 10, -1, 4); }, "Illegal function call"},
        {"circle colour below -1", [&] { display.draw_circle(10, 10, 5, -2); }, "Illegal function call"},
        {"text row 31", [&] { display.set_text_cursor(31, 1); }, "Illegal function call"},
        {"text column 0", [&] { display.set_text_cursor(1, 0); }, "Illegal function call"},
        {"not-a-number coordinate", [&] { display.draw_line(std::nanf(""), 0, 0, 0, 4); }, "Overflow"},
        {"more passes than a delay loop makes", [&] { display.count_delay_passes(most_delay_passes + 1); }, "Overflow"},
        {"passes near 2^64", [&] { display.count_delay_passes(UINT64_MAX - 5); }, "Overflow"},
    };
    for (const Case& bad : cases) {
        try {
            bad.operation();
            // Reached when the operation returns without throwing. The failure is recorded and the
            // loop goes on, so one run reports each case that was accepted.
            ADD_FAILURE() << bad.what << " was accepted";
        } catch (const FatalError& error) {
            EXPECT_STREQ(error.what(), bad.message) << bad.what;
        }
    }
}

TEST_F(DisplayTest, ModeAndClearResetScreenAndCursor) {
    EXPECT_EQ(platform.opened, 1);
    // Fills the whole screen and moves the cursor away from its home first, so that the checks
    // after the clear can tell a reset from a state that never changed.
    display.fill_box(0, 0, 639, 479, 4);
    display.set_text_cursor(10, 10);
    display.clear_screen();
    EXPECT_EQ(display.cursor().row, 1);
    EXPECT_EQ(display.cursor().column, 1);
    for (int y = 0; y < screen_height; y += 7)
        for (int x = 0; x < screen_width; x += 7) ASSERT_EQ(display.surface().at(x, y), 0);
}

TEST_F(DisplayTest, EndProgramClosesThePlatformAndExitsZero) {
    try {
        // Ending the program is an exception that unwinds to the caller, so the test can go on and
        // look at the platform afterwards.
        display.end_program();
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
    EXPECT_EQ(platform.closed, 1);
}

TEST_F(DisplayTest, PlaysCollectTheirOwnStats) {
    display.begin_play("first");
    display.draw_line(0, 0, 10, 0, 4);
    // Drawing in colour 0 on a black screen changes no pixel, yet it counts as a call and is
    // charged for its 11 pixels like the line before it.
    display.draw_line(0, 0, 10, 0, 0);
    // 17,000 passes take 17,000,000 ns, which carries the first play past the present point at
    // 16,666,666 and well short of the next at 33,333,333. The second play's single poll reaches
    // no point, hence its count of 0.
    display.count_delay_passes(17'000);
    display.end_play();
    display.begin_play("second");
    display.poll_key();
    display.end_play();

    ASSERT_EQ(display.plays().size(), 2u);
    const ScenePlay& first = display.plays()[0];
    EXPECT_EQ(first.name, "first");
    // The calls are counted in an array with one slot for each operation, and the lookup by name
    // gives the slot.
    EXPECT_EQ(first.calls[operation("draw_line").index], 2u);
    EXPECT_EQ(first.calls[operation("poll_key").index], 0u);
    EXPECT_EQ(first.delay_passes, 17'000u);
    EXPECT_EQ(first.virtual_ns(), 2 * (cost::call + 11 * cost::line_pixel) + 17'000 * cost::delay_pass);
    EXPECT_EQ(first.presents, 1u);
    EXPECT_EQ(display.plays()[1].calls[operation("poll_key").index], 1u);
    EXPECT_EQ(display.plays()[1].presents, 0u);
}

// Writes down everything an observer is told, as one line per event.
class EventLog final : public RunObserver {
public:
    void play_started(const ScenePlay& play) override {
        // The ended mark is written into the line so that a play reported as started with its
        // record already closed would show up as a different event.
        events.push_back("start " + std::to_string(play.number) + " " + play.name + " at " +
                         std::to_string(play.start_ns) + (play.ended ? " ended" : ""));
    }
    void frame_presented(const Present& present) override {
        events.push_back("present " + std::to_string(present.index) + " at " + std::to_string(present.time_ns) +
                         " version " + std::to_string(present.surface.version()));
    }
    void play_ended(const ScenePlay& play, const Surface& surface) override {
        events.push_back("end " + std::to_string(play.number) + " " + play.name + " " + std::to_string(play.start_ns) +
                         ".." + std::to_string(play.end_ns) + " presents " + std::to_string(play.presents) +
                         (play.ended ? " ended" : "") + " version " + std::to_string(surface.version()));
    }
    void program_ended(const Timeline& run) override {
        std::string event = "program end at " + std::to_string(run.end_ns) + " presents " +
                            std::to_string(run.presents) + (run.complete ? " complete" : "") + ":";
        // Lists the plays in the order the timeline holds them and marks one that was still
        // running when the program ended.
        for (const ScenePlay& play : run.plays)
            event += " " + std::to_string(play.number) + play.name + (play.ended ? "" : "(playing)");
        events.push_back(event);
    }
    std::vector<std::string> events;
};

// The observer learns each present's index and time and each play's record
// from what it is told, without asking the session; a play not ended is
// named so at the end.
TEST_F(DisplayTest, ObserversAreToldThePresentsThePlaysAndTheEnd) {
    EventLog log;
    // The observer is registered before the first play begins, so that the log holds the run from
    // its start.
    display.watch(log);
    const std::uint64_t box = cost::call + 10 * 10 * cost::filled_pixel;
    const std::uint64_t period = VirtualClock::present_time(1);
    display.begin_play("first");
    display.fill_box(0, 0, 9, 9, 4);                                    // the surface's version moves on
    // The division rounds down, and the extra pass makes up for the remainder. The box costs
    // 12,000 ns, so (16,666,666 - 12,000) / 1,000 gives 16,654; with one more pass the clock
    // reaches 16,667,000, just past the first present.
    display.count_delay_passes((period - box) / cost::delay_pass + 1);  // past the first present
    const std::uint64_t first_end = display.clock().now();
    display.begin_play("second");  // ends the first
    // Another 16,667 passes bring the clock to 33,334,000, past the second present at 33,333,333
    // and far from the third.
    display.count_delay_passes(period / cost::delay_pass + 1);
    const std::uint64_t end = display.clock().now();
    // Nothing is drawn after the box, so this one version stands for the surface in each of the
    // expected events.
    const std::uint64_t version = display.surface().version();
    EXPECT_THROW(display.end_program(), ProgramExit);

    const auto at = [](std::uint64_t ns) { return std::to_string(ns); };
    // The second play has no end event of its own: ending the program reports it in the last line,
    // as still playing.
    const std::vector<std::string> want = {
        "start 1 first at 0",
        "present 1 at " + at(period) + " version " + at(version),
        "end 1 first 0.." + at(first_end) + " presents 1 ended version " + at(version),
        "start 2 second at " + at(first_end),
        "present 2 at " + at(VirtualClock::present_time(2)) + " version " + at(version),
        "program end at " + at(end) + " presents 2 complete: 1first 2second(playing)",
    };
    EXPECT_EQ(log.events, want);
    ASSERT_EQ(display.plays().size(), 2u);
    // A play cut off by the program's end still gets its end time, so its length can be worked
    // out, while its ended flag stays false.
    EXPECT_EQ(display.plays()[1].end_ns, end);
    EXPECT_FALSE(display.plays()[1].ended);
}

}  // namespace
}  // namespace vga

namespace vga {
namespace {

TEST_F(DisplayTest, DelayLoopMakesLimitPlusOnePassesAndChargesThem) {
    // The free function delay_loop takes no session, so it works on the one installed here.
    install_display(&display);
    delay_loop(150);
    delay_loop(0);
    // A limit of 150 makes 151 passes and a limit of 0 makes one, 152 in all at 1,000 ns each.
    EXPECT_EQ(display.clock().now(), 152u * 1'000u);
    // The session belongs to the fixture and dies with it, so the installed pointer is taken back
    // before the test ends.
    install_display(nullptr);
}

}  // namespace
}  // namespace vga
