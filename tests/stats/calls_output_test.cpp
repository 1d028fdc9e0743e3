// The calls file: the lines of the calls whose frame is in the range, in
// order, whatever their length, and the file there only once it is whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "display/clock.hpp"
#include "stats/call_lines.hpp"
#include "stats/calls_output.hpp"

namespace vga {
namespace {

namespace fs = std::filesystem;

TEST(CallsOutput, WritesTheLinesOfTheRangeInOrderWhateverTheirLength) {
    const fs::path file = fs::temp_directory_path() / ("vgademo-calls-output-" + std::to_string(getpid()) + ".jsonl");
    // Frames 2 to 5.
    const FrameRange range{VirtualClock::present_time(2), VirtualClock::present_time(5)};
    std::string expected;
    {
        CallsOutput output(file.string(), range);
        const std::string long_text(3 << 20, '\xDB');  // longer than a batch of lines
        std::uint64_t number = 0;
        for (std::uint64_t frame = 1; frame <= 6; ++frame) {
            // Enough lines to fill several batches.
            for (int i = 0; i < 4000; ++i) {
                DisplayCall call(i % 2 == 0 ? operation("draw_line") : operation("print_text"));
                call.number = ++number;
                call.frame = frame;
                call.time_ns = number * 10'000;
                call.coordinates = {static_cast<float>(i) / 7, 1, 2, 3};
                call.text = i == 1001 ? std::string_view(long_text) : std::string_view("Hi \"there\"");
                output.called(call);
                if (range.contains(VirtualClock::present_time(frame))) append_call_line(expected, call);
            }
        }
        EXPECT_FALSE(fs::exists(file)) << "the name is claimed before the file is whole";
        ASSERT_EQ(output.finish(), "");
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    fs::remove(file);
    EXPECT_GT(expected.size(), 12u << 20);
    EXPECT_TRUE(written.str() == expected)
        << written.str().size() << " bytes written, " << expected.size() << " expected";
}

}  // namespace
}  // namespace vga
