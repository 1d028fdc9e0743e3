// The pure parts of recording: formats by ending, GIF delays, the progress
// line, the length of a range and the frame names.
#include <gtest/gtest.h>

#include <cstdint>

#include "record/gif_encoder.hpp"
#include "record/png_frames.hpp"
#include "record/progress.hpp"
#include "record/record_format.hpp"
#include "record/recorder.hpp"

namespace vga {
namespace {

TEST(RecordFormatTest, EndingChoosesFormat) {
    struct Case {
        const char* file;
        std::optional<RecordFormat> format;
    };
    for (const Case& c : {Case{"demo.mp4", RecordFormat::mp4}, Case{"DEMO.MP4", RecordFormat::mp4},
                          Case{"a/b.webm", RecordFormat::webm}, Case{"x.mkv", RecordFormat::mkv},
                          Case{"x.gif", RecordFormat::gif}, Case{"x.png", RecordFormat::png},
                          Case{"frames/", RecordFormat::png_frames}, Case{".", RecordFormat::png_frames},
                          Case{"x.avi", std::nullopt}, Case{"mp4", std::nullopt}, Case{"x.mp4.part", std::nullopt},
                          Case{"", std::nullopt}}) {
        EXPECT_EQ(record_format_of(c.file), c.format) << c.file;
    }
    EXPECT_EQ(default_record_scale(RecordFormat::mp4), 2);
    EXPECT_EQ(default_record_scale(RecordFormat::webm), 2);
    EXPECT_EQ(default_record_scale(RecordFormat::mkv), 1);
    EXPECT_EQ(default_record_scale(RecordFormat::gif), 1);
}

TEST(GifDelayTest, RunningTotalFollowsTheClock) {
    // Whole steps are exact; only a rounded end can move, and by half a
    // hundredth at most.
    EXPECT_EQ(gif_delay(0, 20'000'000), 2);
    EXPECT_EQ(gif_delay(20'000'000, 120'000'000), 10);
    EXPECT_EQ(gif_delay(100'000'000, 104'999'999), 0);
    EXPECT_EQ(gif_delay(100'000'000, 105'000'000), 1);
    std::uint64_t total = 0, start = 0;
    for (std::uint64_t end = 7'000'001; end < 3'000'000'000; end += 13'333'337) {
        total += static_cast<std::uint64_t>(gif_delay(start, end));
        start = end;
        const std::int64_t drift = static_cast<std::int64_t>(total * 10'000'000) - static_cast<std::int64_t>(end);
        ASSERT_LE(std::abs(drift), 5'000'000) << end;
    }
}

TEST(ProgressTest, LineShowsBarPercentFramesRateAndTimeLeft) {
    const RecordingLength length{8809, 146'826'926'360};
    EXPECT_EQ(progress_line(0, 0, length, 0.0, 10), "[----------]   0%  0/8809 frames  0 fps  0:00 left");
    EXPECT_EQ(progress_line(4404, 73'413'463'180, length, 4.0, 10),
              "[#####-----]  50%  4404/8809 frames  1101 fps  0:04 left");
    EXPECT_EQ(progress_line(8809, 146'826'926'360, length, 10.0, 10),
              "[##########] 100%  8809/8809 frames  881 fps  0:00 left");
}

TEST(RecorderTest, LengthInRangeCountsPresentsAndVirtualTime) {
    // Present k lies at k / 60 s.
    EXPECT_EQ(length_in_range(8809, 146'826'926'360, FrameRange{}).frames, 8809u);
    EXPECT_EQ(length_in_range(8809, 146'826'926'360, FrameRange{}).virtual_ns, 146'826'926'360u);
    const RecordingLength clip = length_in_range(3581, 59'684'563'360, FrameRange{10'000'000'000, 12'000'000'000});
    EXPECT_EQ(clip.frames, 121u);
    EXPECT_EQ(clip.virtual_ns, 2'000'000'000u);
    EXPECT_EQ(length_in_range(3581, 59'684'563'360, FrameRange{70'000'000'000}).frames, 0u);
}

TEST(PngFramesTest, NamesCountFromOneInFiveDigits) {
    EXPECT_EQ(frame_file_name(1), "00001.png");
    EXPECT_EQ(frame_file_name(8809), "08809.png");
    EXPECT_EQ(frame_file_name(123456), "123456.png");
}

}  // namespace
}  // namespace vga
