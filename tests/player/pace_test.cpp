// The wall-clock pace of the window, as arithmetic: when each present falls
// due at a given speed, which late presents are still drawn, how long to sleep.
#include <gtest/gtest.h>

#include <cstdint>

#include "player/pace.hpp"

namespace vga {
namespace {

constexpr std::int64_t refresh_60hz = 16'666'666;
constexpr std::int64_t just_drawn = 1;  // a picture was drawn a moment ago

TEST(WindowPace, PresentsFallDueAtVirtualTimeOverSpeed) {
    struct Case {
        long double speed;
        std::uint64_t k;
        std::int64_t due_ns;
    };
    const Case cases[] = {
        {1.0L, 0, 0},
        {1.0L, 1, 16'666'666},
        {1.0L, 3, 50'000'000},
        {1.0L, 60, 1'000'000'000},
        {1.0L, 8809, 146'816'666'666},  // the last present of a whole run
        {2.0L, 60, 500'000'000},
        {0.5L, 3, 100'000'000},
        {50.0L, 3, 1'000'000},
        {50.0L, 60, 20'000'000},
        {3.0L, 1, 5'555'555},  // 16,666,666 / 3, rounded down
        {0.1L, 60, 10'000'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << static_cast<double>(c.speed) << " present " << c.k);
        EXPECT_EQ(PresentPace(c.speed, refresh_60hz).due_ns(c.k), c.due_ns);
    }
}

TEST(WindowPace, AbsurdlySlowSpeedsSaturateInsteadOfOverflowing) {
    const PresentPace pace(1.0e-30L, refresh_60hz);
    const std::int64_t first = pace.due_ns(1);
    EXPECT_GT(first, std::int64_t{1'000'000'000'000'000'000});
    EXPECT_EQ(pace.due_ns(2), first);
    EXPECT_EQ(pace.nap_ns(1, 0), PresentPace::longest_nap_ns);
    EXPECT_TRUE(pace.worth_drawing(1, 0, 0));
}

TEST(WindowPace, LatePresentsAreLeftOutOnceTheNextOneFallsDue) {
    struct Case {
        long double speed;
        std::uint64_t k;
        std::int64_t now_ns;
        bool drawn;
    };
    const Case cases[] = {
        {1.0L, 1, 0, true},            // early: sleeps, then draws
        {1.0L, 1, 16'666'666, true},   // on time
        {1.0L, 1, 33'333'333, true},   // exactly when present 2 falls due
        {1.0L, 1, 33'333'334, false},  // past it: present 2 will show the newer picture
        {50.0L, 10, 3'666'666, true},  // present 11 is due at 183,333,333 / 50 ns
        {50.0L, 10, 3'666'667, false},
        {50.0L, 10, 16'000'000, false},  // after a vsync wait at speed 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << static_cast<double>(c.speed) << " present " << c.k << " at "
                                        << c.now_ns);
        const std::int64_t last_drawn = c.now_ns - just_drawn;
        EXPECT_EQ(PresentPace(c.speed, refresh_60hz).worth_drawing(c.k, c.now_ns, last_drawn), c.drawn);
    }
}

// However late the run, the display gets a new picture every refresh.
TEST(WindowPace, ARunThatCannotKeepUpStillShowsAPictureEveryRefresh) {
    struct Case {
        std::int64_t since_last_drawn_ns;
        bool drawn;
    };
    const Case cases[] = {
        {0, false},
        {16'666'665, false},
        {16'666'666, true},
        {50'000'000, true},
    };
    const PresentPace pace(50.0L, refresh_60hz);
    const std::int64_t now = 10'000'000'000;  // present 100 fell due at 33 ms: far behind
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.since_last_drawn_ns << " ns since the last picture");
        EXPECT_EQ(pace.worth_drawing(100, now, now - c.since_last_drawn_ns), c.drawn);
    }
}

TEST(WindowPace, NapsAreShortAndNeverNegative) {
    struct Case {
        std::uint64_t k;
        std::int64_t now_ns;
        std::int64_t nap_ns;
    };
    const PresentPace pace(1.0L, refresh_60hz);  // present 1 due at 16,666,666 ns, present 3 at 50,000,000
    const Case cases[] = {
        {1, 11'666'666, 5'000'000},
        {1, 16'666'665, 1},
        {1, 16'666'666, 0},
        {1, 20'000'000, 0},                   // late: no sleep, no catching up either
        {1, 0, PresentPace::longest_nap_ns},  // more than one piece away
        {3, 39'000'000, PresentPace::longest_nap_ns},
        {3, 41'000'000, 9'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "present " << c.k << " at " << c.now_ns);
        EXPECT_EQ(pace.nap_ns(c.k, c.now_ns), c.nap_ns);
    }
}

// With --from the pace counts from the first picture shown: a present falls
// due at its virtual time less the start, over the speed; earlier ones at once.
TEST(WindowPace, PresentsAfterAStartPointFallDueFromThatPoint) {
    struct Case {
        long double speed;
        std::uint64_t from_ns;
        std::uint64_t k;
        std::int64_t due_ns;
    };
    const Case cases[] = {
        {1.0L, 1'000'000'000, 60, 0},               // the present at the start itself
        {1.0L, 1'000'000'000, 61, 16'666'666},      // present 61 lies at 1,016,666,666 ns
        {1.0L, 1'000'000'000, 59, 0},               // before the start: at once
        {2.0L, 1'000'000'000, 120, 500'000'000},    // one virtual second later, at twice the speed
        {0.05L, 60'247'157'000, 3615, 56'860'000},  // present 3615 lies at 60,250,000,000 ns
        {1.0L, 60'247'157'000, 3616, 19'509'666},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from_ns << " present " << c.k);
        EXPECT_EQ(PresentPace(c.speed, refresh_60hz, c.from_ns).due_ns(c.k), c.due_ns);
    }
}

// A sleep piece is at most one present interval at speed 1, so a signal or
// the close button is noticed within one interval.
TEST(WindowPace, LongestNapFitsInOnePresentIntervalAtSpeedOne) {
    const PresentPace pace(1.0L, refresh_60hz);
    EXPECT_LE(PresentPace::longest_nap_ns, pace.due_ns(2) - pace.due_ns(1));
}

}  // namespace
}  // namespace vga
