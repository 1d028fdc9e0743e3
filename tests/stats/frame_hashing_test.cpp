// The run's frame digests against a plain computation: every presented
// frame, drawn again from the drawing log by the replaying threads and
// hashed by the workers, against its own SHA-256 taken in order, whether it
// changed, was drawn again with the same pixels, or was left alone.
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/session.hpp"
#include "stats/stats.hpp"
#include "display/headless_platform.hpp"
#include "numeric/fatal.hpp"

namespace vga {
namespace {

// Keeps a copy of every presented frame.
class FrameKeeper final : public RunObserver {
public:
    void frame_presented(const Present& present) override {
        frames.emplace_back(present.surface.data(), present.surface.data() + screen_pixels);
    }
    std::vector<std::vector<std::uint8_t>> frames;
};

std::string sha256_hex(const void* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < length; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 15];
    }
    return text;
}

// The digest of the text of one line per frame: its SHA-256 in hex.
std::string lines_digest(const std::vector<std::vector<std::uint8_t>>& frames, std::size_t first, std::size_t last) {
    std::string lines;
    for (std::size_t i = first; i < last; ++i) lines += sha256_hex(frames[i].data(), frames[i].size()) + "\n";
    return sha256_hex(lines.data(), lines.size());
}

// Sets how many threads hash for as long as it lives.
class HashThreads {
public:
    explicit HashThreads(const char* count) {
        if (const char* before = std::getenv("VGADEMO_HASH_THREADS")) before_ = before;
        setenv("VGADEMO_HASH_THREADS", count, 1);
    }
    ~HashThreads() {
        if (before_.empty())
            unsetenv("VGADEMO_HASH_THREADS");
        else
            setenv("VGADEMO_HASH_THREADS", before_.c_str(), 1);
    }
    HashThreads(const HashThreads&) = delete;
    HashThreads& operator=(const HashThreads&) = delete;

private:
    std::string before_;
};

// Every thread count the frames can be hashed with: on the playing thread,
// one replaying thread with one worker, and two replaying threads that take
// turns.
class FrameDigests : public testing::TestWithParam<const char*> {};

TEST_P(FrameDigests, AreThoseOfEveryFrameInOrder) {
    const HashThreads threads(GetParam());
    HeadlessPlatform platform;
    DisplaySession display(platform);
    FrameKeeper keeper;
    display.set_graphics_mode();
    // Drawn before the stats start: they follow the screen from here.
    display.fill_box(0, 0, 639, 479, 2);
    display.set_text_cursor(28, 75);
    RunStats run_stats(display);
    display.watch(keeper);
    display.watch(run_stats);

    // About one present per 17,000 delay passes. Frames of every kind, many
    // more than there are workers: every operation that draws, clipped and
    // not, text that wraps and scrolls; the same pixels drawn again (a new
    // version), and nothing drawn at all (the same version).
    const std::array<const char*, 2> plays = {"first", "second"};
    for (const char* name : plays) {
        display.begin_play(name);
        for (int step = 0; step < 150; ++step) {
            const float x = static_cast<float>(step % 7 == 0 ? 0 : step * 4);
            const int colour = 1 + step % 15;
            switch (step % 6) {
                case 0: display.draw_line(x, -20, 700 - x, 479, colour); break;
                case 1:
                    // Clipped at the bottom, or the screen's whole height.
                    display.fill_box(x, step % 4 == 1 ? 400 : -5, x + 90, 520, colour);
                    break;
                case 2:
                    // Now and then a box over the whole screen, which hides all
                    // drawn before it; otherwise nothing.
                    if (step % 4 == 0) display.fill_box(-10, 500, 650, -30, colour);
                    break;
                case 3: display.draw_circle(x, 240, static_cast<float>(step), colour); break;
                case 4:
                    display.print_text(step % 4 == 0 ? "a line long enough to wrap past the end of the row" : "x");
                    break;
                case 5:
                    if (step % 25 == 5) display.clear_screen();
                    display.draw_line(x, 0, x, 479, colour);
                    break;
            }
            display.count_delay_passes(17'000);
        }
        display.end_play();
    }
    EXPECT_THROW(display.end_program(), ProgramExit);
    ASSERT_TRUE(run_stats.complete());

    const std::size_t frames = keeper.frames.size();
    ASSERT_GT(frames, 250u);
    const std::size_t first_play = display.plays()[0].presents;
    const nlohmann::json stats = run_stats.to_json();
    EXPECT_EQ(stats["frames_sha256"], lines_digest(keeper.frames, 0, frames));
    EXPECT_EQ(stats["scenes"][0]["frames_sha256"], lines_digest(keeper.frames, 0, first_play));
    EXPECT_EQ(stats["scenes"][1]["frames_sha256"], lines_digest(keeper.frames, first_play, frames));
}

INSTANTIATE_TEST_SUITE_P(HashThreads, FrameDigests, testing::Values("0", "1", "4"));

}  // namespace
}  // namespace vga
