// The pure parts of recording: formats by ending, quality levels, GIF
// delays, the progress line and summary, the length of a range and the frame
// names; and every codec of the quality table opening and writing a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gif_lib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "display/clock.hpp"
#include "record/codec_settings.hpp"
#include "record/gif_encoder.hpp"
#include "record/gif_frame_plan.hpp"
#include "record/png_frames.hpp"
#include "record/progress.hpp"
#include "record/record_format.hpp"
#include "output/output_file.hpp"
#include "record/recorder.hpp"
#include "record/video_encoder.hpp"
#include "record/video_quality.hpp"

namespace vga {
namespace {

// Only the last ending counts and its case does not matter. A trailing slash or "." means a folder
// of frames, and a bare "mp4" without its dot is no ending, so it gives nullopt.
TEST(RecordFormatTest, EndingChoosesFormat) {
    struct Case {
        const char* file;
        std::optional<RecordFormat> format;
    };
    for (const Case& c :
         {Case{"demo.mp4", RecordFormat::mp4}, Case{"DEMO.MP4", RecordFormat::mp4},
          Case{"a/b.webm", RecordFormat::webm}, Case{"x.mkv", RecordFormat::mkv}, Case{"x.gif", RecordFormat::gif},
          Case{"x.png", RecordFormat::png}, Case{"frames/", RecordFormat::png_frames},
          Case{".", RecordFormat::png_frames}, Case{"x.avi", std::nullopt}, Case{"mp4", std::nullopt},
          Case{"x.mp4.part", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(record_format_of(c.file), c.format) << c.file;
    }
    // The way back: each format's own ending, put after a name, must be read as that same format,
    // so the two functions cannot drift apart.
    for (const RecordFormat format : {RecordFormat::mp4, RecordFormat::webm, RecordFormat::mkv, RecordFormat::gif,
                                      RecordFormat::png, RecordFormat::png_frames}) {
        EXPECT_EQ(record_format_of(std::string("x") + record_ending(format)), format) << record_ending(format);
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
    // Both ends are rounded to hundredths before they are subtracted: 10.4999999 becomes 10, and
    // 10 - 10 leaves no delay.
    EXPECT_EQ(gif_delay(100'000'000, 104'999'999), 0);
    // A half rounds up: 10.5 hundredths becomes 11, and 11 - 10 gives 1.
    EXPECT_EQ(gif_delay(100'000'000, 105'000'000), 1);
    std::uint64_t total = 0, start = 0;
    // The step is no multiple of 10 ms, so the ends fall at changing places between hundredths.
    // Since each delay is the difference of two rounded ends, the sum telescopes and the errors do
    // not add up.
    for (std::uint64_t end = 7'000'001; end < 3'000'000'000; end += 13'333'337) {
        total += static_cast<std::uint64_t>(gif_delay(start, end));
        start = end;
        // The total may lie on either side of the clock, so both are made signed before
        // subtracting. The first end, 7'000'001 ns, rounds to 1 hundredth and drifts by
        // +2'999'999; the second, 20'333'338 ns, rounds to 2 and drifts by -333'338.
        const std::int64_t drift = static_cast<std::int64_t>(total * 10'000'000) - static_cast<std::int64_t>(end);
        ASSERT_LE(std::abs(drift), 5'000'000) << end;
    }
}

// The frames a GIF of a range holds, as both GIF writers (the program's and
// the page's) take them from the plan: a picture per 1/50 s step, equal
// steps one frame, after the first frame only the rectangle that changed,
// and a last frame too short to show given to the one before.
TEST(GifFramePlanTest, FramesRectanglesAndDelays) {
    // Stands in for a GIF file: it keeps the frames in the order the plan hands them over, so they
    // can be compared once the plan has finished.
    struct Frames final : GifFrameWriter {
        void write(GifFrame frame) override { written.push_back(std::move(frame)); }
        std::vector<GifFrame> written;
    };
    // The delay is in hundredths of a second, the position and size in screen pixels.
    struct Expected {
        int left, top, width, height, delay;
    };
    struct Change {
        std::uint64_t from_present;  // the presents from this one on show it
        int x, y;
    };
    struct Case {
        const char* name;
        std::uint64_t to_ns;
        std::vector<Change> changes;
        std::vector<Expected> frames;
    };
    // Each range starts at 0, so the delays add up to its length in hundredths. In the third case
    // present 7 (116.7 ms) first shows at the step of 120 ms, giving 8 + 4 + 8 = 20. In the last,
    // the change shows from 80 ms to 81 ms, which rounds to a delay of 0, so its frame is dropped.
    const Case cases[] = {
        {"one picture is one frame", 100'000'000, {}, {{0, 0, 640, 480, 10}}},
        {"a changed pixel is its own rectangle", 100'000'000, {{4, 5, 7}},
         // present 4 (66.7 ms) is first shown at the step of 80 ms
         {{0, 0, 640, 480, 8}, {5, 7, 1, 1, 2}}},
        {"a later change is a rectangle of its own", 200'000'000, {{4, 5, 7}, {7, 600, 400}},
         {{0, 0, 640, 480, 8}, {5, 7, 1, 1, 4}, {600, 400, 1, 1, 8}}},
        {"a last frame too short to show is left out", 81'000'000, {{4, 5, 7}}, {{0, 0, 640, 480, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames frames;
        const FrameRange range{0, c.to_ns};
        GifFramePlan plan(range, frames);
        std::vector<std::uint8_t> picture(screen_pixels, 1);
        // The first present comes at 16.7 ms, yet the first frame's delay counts from 0: the first
        // picture also stands for the time before it.
        for (std::uint64_t k = 1; VirtualClock::present_time(k) <= c.to_ns; ++k) {
            // A change stays in the picture for the later presents, so the next rectangle holds
            // only what is new since the last frame, not all that differs from the first.
            for (const Change& change : c.changes)
                if (change.from_present == k) picture[static_cast<std::size_t>(change.y * screen_width + change.x)] += 1;
            // The same buffer is altered in place from one present to the next. A plan that kept
            // only the pointer would compare the picture with itself and find no change.
            plan.present(picture.data(), VirtualClock::present_time(k));
        }
        ASSERT_TRUE(plan.finish(c.to_ns));
        // This must stop the test when the counts differ, since the loop below indexes the written
        // frames by the expected ones.
        ASSERT_EQ(frames.written.size(), c.frames.size());
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const GifFrame& got = frames.written[i];
            const Expected& want = c.frames[i];
            // Compared as one list, so that a failure prints all five numbers of the frame
            // together.
            EXPECT_EQ(std::vector<int>({got.left, got.top, got.width, got.height, got.delay}),
                      std::vector<int>({want.left, want.top, want.width, want.height, want.delay}))
                << "frame " << i + 1;
            // A frame carries the pixels of its rectangle alone: 1 for a single changed pixel,
            // 307200 for the whole screen.
            EXPECT_EQ(got.pixels.size(), static_cast<std::size_t>(got.width * got.height));
        }
    }
    // With no present there is no picture to show: finish() says so by returning false, and the
    // writer is never called.
    Frames none;
    GifFramePlan empty(FrameRange{0, 100'000'000}, none);
    EXPECT_FALSE(empty.finish(100'000'000));
    EXPECT_TRUE(none.written.empty());
}

TEST(ProgressTest, LineShowsBarPercentFramesRateAndTimeLeft) {
    const RecordingLength length{8809, 146'826'926'360};
    // A rate of 0 means not yet known: both the rate and the time left show dashes instead of a
    // division by zero.
    EXPECT_EQ(progress_line(0, 0, length, 0.0, 10), "[----------]   0%  0/8809 frames  -- fps  -:-- left");
    // The time is exactly half the length, so 5 of the 10 places are filled. The time left is
    // (8809 - 4404) / 1101, about 4 s.
    EXPECT_EQ(progress_line(4404, 73'413'463'180, length, 1101.0, 10),
              "[#####-----]  50%  4404/8809 frames  1101 fps  0:04 left");
    EXPECT_EQ(progress_line(8809, 146'826'926'360, length, 881.0, 10),
              "[##########] 100%  8809/8809 frames  881 fps  0:00 left");
    // Nothing left is known to take no time, rate or not.
    EXPECT_EQ(progress_line(8809, 146'826'926'360, length, 0.0, 10),
              "[##########] 100%  8809/8809 frames  -- fps  0:00 left");
}

// However narrow the terminal, the line keeps out of its last column: the
// bar narrows to 10, then goes, then the words are cut.
TEST(ProgressTest, LineFitsTheTerminalWithoutWrapping) {
    const RecordingLength length{8809, 146'826'926'360};
    struct Case {
        int columns;
        const char* line;
    };
    // Here the words take 42 places and the bar adds its width plus 4. At 57 columns a bar of 10
    // makes 56, which just fits; at 56 the bar goes. At 70 there is room for 23, of which half,
    // rounded down, is 11. The bar stops growing at 30, so 80 and 200 columns give the same line.
    for (const Case& c : {
             Case{200, "[###############---------------]  50%  4404/8809 frames  1101 fps  0:04 left"},
             Case{80, "[###############---------------]  50%  4404/8809 frames  1101 fps  0:04 left"},
             Case{70, "[###########------------]  50%  4404/8809 frames  1101 fps  0:04 left"},
             Case{59, "[######------]  50%  4404/8809 frames  1101 fps  0:04 left"},
             Case{57, "[#####-----]  50%  4404/8809 frames  1101 fps  0:04 left"},
             Case{56, "50%  4404/8809 frames  1101 fps  0:04 left"},
             Case{20, "50%  4404/8809 fram"},
             Case{10, "50%  4404"},
             Case{2, "5"},
             Case{1, ""},
             Case{0, ""},
         }) {
        const std::string line = fitted_progress_line(4404, 73'413'463'180, length, 1101.0, c.columns);
        EXPECT_EQ(line, c.line) << c.columns << " columns";
        // Strictly less keeps the last column free. With 0 columns even an empty line is not
        // shorter than the width, so the bound is at least 1.
        EXPECT_LT(static_cast<int>(line.size()), std::max(c.columns, 1)) << c.columns << " columns";
    }
}

// Each rewrite of the line, between its carriage return and the erase to
// the end of the line, fits the width the terminal has at that moment.
TEST(ProgressTest, EachRewriteFitsTheTerminalAsItIsThen) {
    std::ostringstream out;
    int columns = 10;
    // The width is passed as a function that reads the variable above by reference, so changing
    // that variable acts as resizing the terminal between two rewrites.
    Progress progress(out, true, RecordingLength{8809, 146'826'926'360}, "demo.mp4", [&] { return columns; });
    progress.advance(1, 16'666'667);
    columns = 40;
    // Without the pause the second advance would come too soon to be drawn, and only one line
    // would be found below.
    std::this_thread::sleep_for(std::chrono::milliseconds(110));  // the line redraws at most ten times a second
    progress.advance(2, 33'333'334);
    const std::string text = out.str();
    std::vector<std::string> lines;
    // Each rewrite starts at a carriage return and its text ends at the next erase sequence; what
    // lies between is what the terminal shows.
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1))
        lines.push_back(text.substr(at + 1, text.find("\x1b[K", at) - at - 1));
    ASSERT_EQ(lines.size(), 2u) << text;
    // Nine characters for ten columns: the words are cut in the middle of the total.
    EXPECT_EQ(lines[0], "0%  1/880");
    // These words take 36 places and fit in 40 columns, but a bar of 10 beside them would not.
    EXPECT_EQ(lines[1], "0%  2/8809 frames  -- fps  -:-- left");
}

// The width comes from the terminal's window size, else from COLUMNS.
TEST(ProgressTest, TerminalColumnsFromTheWindowSizeOrColumns) {
    // A pseudo-terminal gives the test a window size of its own choosing, whatever the test itself
    // runs in. O_NOCTTY keeps it from becoming the controlling terminal of this process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The other end can be opened only after it has been granted and unlocked.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 10;
    ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &size), 0);
    EXPECT_EQ(terminal_columns(terminal), 10);
    // The same descriptor is asked again after a resize, so a width remembered from the first call
    // would fail here.
    size.ws_col = 132;
    ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &size), 0);
    EXPECT_EQ(terminal_columns(terminal), 132);
    close(terminal);
    close(master);

    // A pipe has no window size, which forces the way through COLUMNS.
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // setenv may invalidate the pointer getenv returned, so the value is copied at once.
    // Afterwards the pointer only tells whether the variable was set at all.
    const char* before = std::getenv("COLUMNS");
    const std::string kept = before ? before : "";
    // Only a whole positive number is taken. Empty, zero, negative, followed by letters or unset
    // all fall back to 80.
    for (const auto& [columns, want] : {std::pair<const char*, int>{"10", 10}, {"250", 250}, {"", 80}, {"0", 80},
                                        {"-5", 80}, {"12x", 80}, {nullptr, 80}}) {
        if (columns) {
            setenv("COLUMNS", columns, 1);
        } else {
            unsetenv("COLUMNS");
        }
        EXPECT_EQ(terminal_columns(pipe_ends[1]), want) << (columns ? columns : "unset");
    }
    // The environment belongs to the whole process, so later tests must find it as it was. Unset
    // and empty are kept apart here.
    if (before) {
        setenv("COLUMNS", kept.c_str(), 1);
    } else {
        unsetenv("COLUMNS");
    }
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

TEST(ProgressTest, TimeLeftWaitsForFramesToMeasure) {
    std::ostringstream out;
    Progress progress(out, true, RecordingLength{8809, 146'826'926'360}, "demo.mp4");
    // The last frame of the loop is the constant itself, so the time left must still be unknown
    // when exactly that many frames are done.
    for (std::uint64_t frame = 1; frame <= frames_before_estimate; ++frame) progress.advance(frame, frame * 16'666'667);
    EXPECT_NE(out.str().find("-:-- left"), std::string::npos) << out.str();
    // The loop runs in almost no time, so a rate taken from it would be huge and promise 0:00 left
    // for a recording that has barely begun.
    EXPECT_EQ(out.str().find("0:00 left"), std::string::npos) << out.str();
}

TEST(ProgressTest, SummaryCountsFramesOrNamesThePicture) {
    struct Case {
        std::uint64_t frames;
        const char* words;
    };
    // 16'666'667 ns is printed as 0.02 s, rounded to two places; one frame takes the singular.
    for (const Case& c : {Case{1, "vgademo: recorded 1 frame (0.02 s of virtual time) in "},
                          Case{2, "vgademo: recorded 2 frames (0.02 s of virtual time) in "}}) {
        std::ostringstream out;
        Progress(out, false, std::nullopt, "x.mkv").finish(c.frames, 16'666'667);
        // rfind from position 0 asks whether the line starts with these words; what follows "in"
        // is not compared.
        EXPECT_EQ(out.str().rfind(c.words, 0), 0u) << out.str();
    }
    std::ostringstream out;
    Progress(out, false, std::nullopt, "at.png").finish_picture(116'830'000'000);
    EXPECT_EQ(out.str(), "vgademo: wrote the picture at 116.83 s: at.png\n");
}

TEST(VideoQualityTest, EachFormatTakesItsLevels) {
    struct Case {
        RecordFormat format;
        const char* level;
        std::optional<VideoQuality> quality;  // nullopt: refused
    };
    // WebM has no lossless level, MKV has nothing but lossless, and the picture formats take no
    // level. Names are matched exactly, so "Small" and the empty string are refused too.
    for (const Case& c :
         {Case{RecordFormat::mp4, "small", VideoQuality::small},
          Case{RecordFormat::mp4, "balanced", VideoQuality::balanced},
          Case{RecordFormat::mp4, "high", VideoQuality::high},
          Case{RecordFormat::mp4, "lossless", VideoQuality::lossless},
          Case{RecordFormat::webm, "small", VideoQuality::small}, Case{RecordFormat::webm, "high", VideoQuality::high},
          Case{RecordFormat::webm, "lossless", std::nullopt},
          Case{RecordFormat::mkv, "lossless", VideoQuality::lossless}, Case{RecordFormat::mkv, "small", std::nullopt},
          Case{RecordFormat::gif, "high", std::nullopt}, Case{RecordFormat::png, "lossless", std::nullopt},
          Case{RecordFormat::png_frames, "small", std::nullopt}, Case{RecordFormat::mp4, "Small", std::nullopt},
          Case{RecordFormat::mp4, "", std::nullopt}}) {
        // The answer is either the level or a message for the refusal, never both.
        const std::variant<VideoQuality, std::string> got = video_quality_for(c.format, c.level);
        if (c.quality) {
            // The streamed part is evaluated only when the assertion fails. Evaluated on success,
            // std::get of the message would throw, since the variant then holds the level.
            ASSERT_TRUE(std::holds_alternative<VideoQuality>(got)) << c.level << ": " << std::get<std::string>(got);
            EXPECT_EQ(std::get<VideoQuality>(got), *c.quality) << c.level;
            // The name of the level must be the very word that chose it, so the two lists of words
            // stay in step.
            EXPECT_STREQ(video_quality_name(*c.quality), c.level);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(got)) << c.level;
            EXPECT_FALSE(std::get<std::string>(got).empty()) << c.level;
        }
    }
    // MKV cannot share the default of the others, because it has no balanced level.
    EXPECT_EQ(default_video_quality(RecordFormat::mp4), VideoQuality::balanced);
    EXPECT_EQ(default_video_quality(RecordFormat::webm), VideoQuality::balanced);
    EXPECT_EQ(default_video_quality(RecordFormat::mkv), VideoQuality::lossless);
}

// What FFmpeg is given for each video format and level, known values; a
// level a format lacks gives its default's, and every level's codec and
// pixel format are FFmpeg's own names.
TEST(CodecSettingsTest, EachFormatsLevelsAreItsCodecsAsKnown) {
    struct Case {
        RecordFormat format;
        VideoQuality quality;
        const char* container;
        const char* codec;
        AVPixelFormat pixels;
    };
    // Lossless MP4 needs another encoder and pixel format: YUV420P stores colour at half the width
    // and height, which would already lose detail, while BGR0 keeps each pixel's own colour.
    const Case cases[] = {
        {RecordFormat::mp4, VideoQuality::small, "mp4", "libx264", AV_PIX_FMT_YUV420P},
        {RecordFormat::mp4, VideoQuality::balanced, "mp4", "libx264", AV_PIX_FMT_YUV420P},
        {RecordFormat::mp4, VideoQuality::high, "mp4", "libx264", AV_PIX_FMT_YUV420P},
        {RecordFormat::mp4, VideoQuality::lossless, "mp4", "libx264rgb", AV_PIX_FMT_BGR0},
        {RecordFormat::webm, VideoQuality::small, "webm", "libsvtav1", AV_PIX_FMT_YUV420P},
        {RecordFormat::webm, VideoQuality::high, "webm", "libsvtav1", AV_PIX_FMT_YUV420P},
        {RecordFormat::webm, VideoQuality::lossless, "webm", "libsvtav1", AV_PIX_FMT_YUV420P},  // balanced's
        {RecordFormat::mkv, VideoQuality::lossless, "matroska", "ffv1", AV_PIX_FMT_BGR0},
        {RecordFormat::mkv, VideoQuality::small, "matroska", "ffv1", AV_PIX_FMT_BGR0},  // lossless's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(record_ending(c.format)) + " " + video_quality_name(c.quality));
        const CodecSettings settings = codec_settings(c.format, c.quality);
        EXPECT_STREQ(settings.container, c.container);
        EXPECT_STREQ(settings.codec, c.codec);
        EXPECT_EQ(settings.pixels, c.pixels);
    }
    // Codec and pixel format are the same for the WebM levels above, so only the options can show
    // that lossless fell back to balanced.
    EXPECT_STREQ(codec_settings(RecordFormat::webm, VideoQuality::lossless).options,
                 codec_settings(RecordFormat::webm, VideoQuality::balanced).options);
    // The tables hold names as strings, which the compiler cannot check. Looking each one up finds
    // a misspelt name, and also an FFmpeg built without one of the encoders.
    for (const RecordFormat format : {RecordFormat::mp4, RecordFormat::webm, RecordFormat::mkv}) {
        const RecordFormatFacts& facts = format_facts(format);
        EXPECT_NE(av_guess_format(facts.container, nullptr, nullptr), nullptr) << facts.container;
        for (const VideoLevel& level : facts.levels) {
            EXPECT_NE(av_get_pix_fmt(level.pixels), AV_PIX_FMT_NONE) << level.pixels;
            EXPECT_NE(avcodec_find_encoder_by_name(level.codec), nullptr) << level.codec;
        }
    }
    // The formats that are not video have a null container and no levels, so code that reads these
    // facts must check before using the container.
    for (const RecordFormat format : {RecordFormat::gif, RecordFormat::png, RecordFormat::png_frames}) {
        EXPECT_EQ(format_facts(format).container, nullptr);
        EXPECT_TRUE(format_facts(format).levels.empty());
    }
}

// SVT-AV1 sizes its buffers by the cores it counts, which are the
// machine's: the encoder is told those this process may run on.
TEST(CodecSettingsTest, TheAv1EncoderGetsTheCoresThisProcessMayUse) {
    // The cores allowed now are kept, to be given back once the options are made.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Takes the first core this thread may already use. Core 0 may be outside that set, and asking
    // for a core that is not allowed fails.
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &before)) {
            CPU_SET(core, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // Both sets of options must be made while the thread is held to one core, because the count is
    // taken at this point.
    AVDictionary* webm = codec_options(codec_settings(RecordFormat::webm, VideoQuality::balanced));
    AVDictionary* mp4 = codec_options(codec_settings(RecordFormat::mp4, VideoQuality::balanced));
    // Given back before the checks: a failed ASSERT leaves the test at once and would otherwise
    // keep later tests on one core.
    sched_setaffinity(0, sizeof before, &before);

    const AVDictionaryEntry* params = av_dict_get(webm, "svtav1-params", nullptr, 0);
    ASSERT_NE(params, nullptr);
    // The lp value is the number of cores, here the single one left.
    EXPECT_STREQ(params->value, "scm=1:lp=1");
    // The parameter belongs to SVT-AV1 alone; x264 must not be handed an option it does not know.
    EXPECT_EQ(av_dict_get(mp4, "svtav1-params", nullptr, 0), nullptr);
    // The entry read above points into the dictionary, so this comes after its last use.
    av_dict_free(&webm);
    av_dict_free(&mp4);
}

TEST(RecorderTest, LengthInRangeCountsPresentsAndVirtualTime) {
    // Present k lies at k / 60 s.
    EXPECT_EQ(length_in_range(8809, 146'826'926'360, FrameRange{}).frames, 8809u);
    EXPECT_EQ(length_in_range(8809, 146'826'926'360, FrameRange{}).virtual_ns, 146'826'926'360u);
    // Both ends of a range count: 10 s is present 600 and 12 s is present 720, which makes 720 -
    // 600 + 1 = 121 frames, while the time is the plain difference of 2 s.
    const RecordingLength clip = length_in_range(3581, 59'684'563'360, FrameRange{10'000'000'000, 12'000'000'000});
    EXPECT_EQ(clip.frames, 121u);
    EXPECT_EQ(clip.virtual_ns, 2'000'000'000u);
    // The range starts at 70 s, after a recording of 59.7 s has ended, so nothing falls in it; the
    // count must come out as 0 and not wrap below it.
    EXPECT_EQ(length_in_range(3581, 59'684'563'360, FrameRange{70'000'000'000}).frames, 0u);
}

// Five digits are the least, not the most: a larger number grows the name instead of being cut, so
// names sort in frame order only up to 99999.
TEST(PngFramesTest, NamesCountFromOneInFiveDigits) {
    EXPECT_EQ(frame_file_name(1), "00001.png");
    EXPECT_EQ(frame_file_name(8809), "08809.png");
    EXPECT_EQ(frame_file_name(123456), "123456.png");
}

// A folder for one test's recordings, removed afterwards.
class RecordFolder : public testing::Test {
protected:
    // The test's name and the process id keep tests that run at the same time apart. Clearing
    // first removes what an earlier process with the same id may have left.
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        work_ = std::filesystem::temp_directory_path() /
                ("vgademo-record-" + std::string(test->name()) + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
    }
    void TearDown() override { std::filesystem::remove_all(work_); }

    // A directory is listed in no fixed order, so the names are sorted to be compared. Hidden
    // entries are included, subfolders count as one name, and a folder that does not exist throws.
    std::vector<std::string> names_in(const std::filesystem::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The presents k = 599, 600, 601 (10 s is present 600) and the end.
    static void play_around_ten_seconds(FrameSink& sink, FrameRange range) {
        // One surface serves all three presents. hand_over gets the range along with each of them,
        // so presents outside it can be held back from the recording.
        Surface surface;
        for (std::uint64_t k = 599; k <= 601; ++k) hand_over(sink, range, surface, VirtualClock::present_time(k));
        sink.finish(20'000'000'000);
    }

    std::filesystem::path work_;
};

// Start and end are the same instant, that of present 600. As both ends count, the range holds
// exactly one present.
constexpr FrameRange one_instant{10'000'000'000, 10'000'000'000};

TEST_F(RecordFolder, ARangeOfOneInstantRecordsItsOneFrameInEveryFormat) {
    {
        // The inner block destroys the encoder before the file is opened again for reading.
        GifEncoder gif(work_ / "one.gif", 1, one_instant);
        play_around_ten_seconds(gif, one_instant);
        EXPECT_EQ(gif.frames_written(), 1u);
    }
    int error = 0;
    GifFileType* read = DGifOpenFileName((work_ / "one.gif").c_str(), &error);
    ASSERT_NE(read, nullptr) << GifErrorString(error);
    // Reads the whole file into memory; the images are counted and can be looked at only after
    // this.
    ASSERT_EQ(DGifSlurp(read), GIF_OK);
    EXPECT_EQ(read->ImageCount, 1);
    DGifCloseFile(read, &error);

    PngFrames frames(work_ / "one/");
    play_around_ten_seconds(frames, one_instant);
    // The encoder still exists here, so finish() alone must have put the folder in its place.
    EXPECT_EQ(names_in(work_ / "one"), std::vector<std::string>{"00001.png"});
}

// A GIF of a range starts on the range's first present, as the frames and
// the videos do: the picture before the range (the scene before it, on the
// path) is shown only when no present falls in the range at all.
TEST_F(RecordFolder, AGifStartsOnTheRangesFirstPresent) {
    struct Case {
        const char* name;
        FrameRange range;
        std::uint8_t first;  // the colour of the GIF's first picture
    };
    // Presents 599 (colour 1, before the ranges), 600 and 601 (colours 2, 3).
    const std::uint64_t ten = VirtualClock::present_time(600);
    // In the second case present 599 is still on the screen for the range's first nanosecond, yet
    // the GIF must open with colour 2. The third range lies between presents 599 and 600, so only
    // the earlier picture, colour 1, can stand for it.
    const Case cases[] = {
        {"from a present", {ten, ten + 100'000'000}, 2},
        {"from just before a present", {ten - 1, ten + 100'000'000}, 2},
        {"with no present in it", {ten - 5'000'000, ten - 1'000'000}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = work_ / "range.gif";
        {
            GifEncoder gif(file, 1, c.range);
            Surface surface;
            for (std::uint64_t k = 599; k <= 601; ++k) {
                // Present 599 becomes colour 1, 600 colour 2 and 601 colour 3, so the colour alone
                // tells which present a picture came from.
                surface.fill(static_cast<std::uint8_t>(k - 598));
                hand_over(gif, c.range, surface, VirtualClock::present_time(k));
            }
            gif.finish(20'000'000'000);
        }
        int error = 0;
        GifFileType* read = DGifOpenFileName(file.c_str(), &error);
        ASSERT_NE(read, nullptr) << GifErrorString(error);
        ASSERT_EQ(DGifSlurp(read), GIF_OK);
        ASSERT_GE(read->ImageCount, 1);
        const SavedImage& first = read->SavedImages[0];
        const int pixels = first.ImageDesc.Width * first.ImageDesc.Height;
        // The first image must cover the whole screen, or the colour check below would speak for
        // only a part of it.
        EXPECT_EQ(pixels, 640 * 480);
        // The file's pixels are palette indices. They are compared directly with the surface's
        // colours, so the encoder must keep the numbering.
        EXPECT_TRUE(std::all_of(first.RasterBits, first.RasterBits + pixels,
                                [&](GifByteType pixel) { return pixel == c.first; }))
            << "first pixel " << int(first.RasterBits[0]);
        // Closing frees the saved images, so the reference to the first one must not be used after
        // this.
        DGifCloseFile(read, &error);
    }
}

// Each level the command line lets through opens its codec with options
// the codec knows all of, and writes a file.
TEST_F(RecordFolder, EveryQualityLevelOpensItsCodecAndWrites) {
    for (const RecordFormat format : {RecordFormat::mp4, RecordFormat::webm, RecordFormat::mkv}) {
        for (const VideoQuality quality :
             {VideoQuality::small, VideoQuality::balanced, VideoQuality::high, VideoQuality::lossless}) {
            // Skips the pairs the command line would refuse, such as lossless WebM or small MKV.
            if (!std::holds_alternative<VideoQuality>(video_quality_for(format, video_quality_name(quality)))) continue;
            const std::filesystem::path file =
                work_ / (std::string(video_quality_name(quality)) + record_ending(format));
            SCOPED_TRACE(file.string());
            VideoEncoder encoder(file, format, quality, 1);
            // The empty range sets no limits, so the encoder gets all three presents.
            play_around_ten_seconds(encoder, FrameRange{});
            // The size is read while the encoder still exists, so finish() must already have
            // written the file out.
            EXPECT_GT(std::filesystem::file_size(file), 0u);
        }
    }
}

TEST_F(RecordFolder, AFolderOfFramesIsWholeReplacesAnEarlierRecordingAndRefusesAnythingElse) {
    struct Case {
        const char* name;
        std::vector<std::string> files;  // in the folder before
        bool refused;
    };
    // A folder may be replaced only if all it holds could be frames of an earlier recording.
    // "123456.png" is such a name, having more than five digits; "0001.png" has too few, and a
    // folder named like a frame is no frame.
    const std::vector<Case> cases{
        {"new", {}, false},
        {"empty", {}, false},
        {"earlier", {"00001.png", "00002.png", "00003.png", "00004.png", "123456.png"}, false},
        {"notes", {"00001.png", "notes.txt"}, true},
        {"hidden", {".keep"}, true},
        {"short", {"0001.png"}, true},
        {"folder", {"00001.png/"}, true},
    };
    for (const Case& c : cases) {
        const std::filesystem::path folder = work_ / c.name;
        // "new" stays missing, to show that the recording creates its folder; "empty" is there but
        // holds nothing.
        if (std::string(c.name) != "new") std::filesystem::create_directories(folder);
        for (const std::string& file : c.files) {
            if (file.ends_with("/"))
                std::filesystem::create_directories(folder / file);
            else
                std::ofstream(folder / file) << "old";
        }
        if (c.refused) {
            // The refusal comes from the constructor, before any frame is taken, so a long run is
            // not spent on a folder that cannot be written.
            EXPECT_THROW(PngFrames(folder.string() + "/"), OutputRefused) << c.name;
            EXPECT_EQ(names_in(folder).size(), c.files.size()) << c.name << ": the folder was changed";
            continue;
        }
        {
            PngFrames frames(folder.string() + "/");
            Surface surface;
            // Presents go straight to the sink here, without a range, so both become frames.
            frames.present(surface, VirtualClock::present_time(600));
            frames.present(surface, VirtualClock::present_time(601));
            // Until the end the target holds what it held before.
            EXPECT_EQ(std::filesystem::exists(folder) ? names_in(folder).size() : 0u, c.files.size()) << c.name;
            frames.finish(20'000'000'000);
        }
        // The earlier recording had five files and only two remain: the folder is replaced as a
        // whole, so no old frame is left behind the new ones.
        EXPECT_EQ(names_in(folder), (std::vector<std::string>{"00001.png", "00002.png"})) << c.name;
    }
    // Nothing hidden beside them.
    for (const std::string& name : names_in(work_)) EXPECT_NE(name[0], '.') << name;
}

TEST_F(RecordFolder, AnUnfinishedFolderOfFramesLeavesNothing) {
    {
        // The block ends the object's life without finish(), so its destructor has to clear away
        // the five frames taken so far.
        PngFrames frames(work_ / "cut/");
        Surface surface;
        for (std::uint64_t k = 1; k <= 5; ++k) frames.present(surface, VirtualClock::present_time(k));
        // Destroyed without finish(), as when an error unwinds the run.
    }
    // Neither the target folder nor a working one may remain; a target that exists therefore
    // stands for a finished recording.
    EXPECT_EQ(names_in(work_), std::vector<std::string>{});
}

}  // namespace
}  // namespace vga
