// The inspector's calls of a frame and the last setter of each pixel, on a
// whole play of the path, at frames of every play and operation: the calls
// written as --calls writes the calls as told, each call's pixels as many as
// it says it set, every pixel's setter one that set it with its colour and
// none after it, and the frame drawn again from the one before, call by call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/session.hpp"
#include "stats/call_lines.hpp"
#include "player/frame_calls.hpp"
#include "demo/sequence.hpp"

namespace vga {
namespace {

// Frames with the first call of each play's operations: circles and polls
// (rings), lines (spokes, squares, curves), boxes (bands, banner), text and
// the cursor (greetings, banner), a cleared screen (tunnel), and the frame
// with the most calls.
const std::set<std::uint64_t> studied = {1, 60, 1027, 1849, 2406, 3387, 3705, 5230, 6554, 6600, 8000};

struct Studied {
    std::string told_lines;  // as --calls writes the calls as the session told them
    std::string kept_lines;  // as the inspector writes the calls it kept
    std::vector<std::string> faults;
};

// Tells both the inspector and the reference, and checks each studied
// frame at its present.
class Study final : public Platform, public CallListener {
public:
    void follow(DisplaySession& display) {
        display_ = &display;
        inspector_.emplace();
        display.listen_to_calls(this);
    }
    void called(const DisplayCall& call) override {
        if (studied.contains(call.frame)) append_call_line(frames_[call.frame].told_lines, call);
        inspector_->called(call);
    }
    void open() override {}
    void present(const Surface& surface, std::uint64_t index, std::uint64_t) override {
        if (studied.contains(index)) check(surface, index);
        if (studied.contains(index + 1)) previous_ = surface;
    }
    void close() override {}

    std::map<std::uint64_t, Studied> frames_;

private:
    void check(const Surface& surface, std::uint64_t index) {
        Studied& frame = frames_[index];
        const std::vector<KeptCall>& calls = inspector_->calls_of(index);
        std::vector<std::vector<std::uint32_t>> pixels;
        Surface redrawn = previous_;
        for (const KeptCall& kept : calls) {
            ScenePlay play;
            append_call_line(frame.kept_lines, told(kept, play));
            pixels.push_back(pixels_set(kept));
            if (pixels.back().size() != kept.call.pixels)
                frame.faults.push_back("call " + std::to_string(kept.call.number) + " set " +
                                       std::to_string(pixels.back().size()) + " pixels, not " +
                                       std::to_string(kept.call.pixels));
            draw_again(kept, redrawn);
        }
        if (!std::equal(redrawn.data(), redrawn.data() + screen_pixels, surface.data()))
            frame.faults.push_back("the frame before and its calls draw another picture");
        // The last call of the frame to set each pixel, by the pixels each set.
        std::vector<long> last_here(screen_pixels, -1);
        for (std::size_t i = 0; i < calls.size(); ++i)
            for (const std::uint32_t pixel : pixels[i]) last_here[pixel] = static_cast<long>(i);
        std::size_t wrong = 0;
        for (int y = 0; y < screen_height; ++y) {
            for (int x = 0; x < screen_width; ++x) {
                const std::size_t pixel = static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x);
                const std::optional<Setter> setter = inspector_->setter_at(x, y);
                bool right = setter.has_value() || surface.at(x, y) == 0;
                if (setter && !setter->text) right = right && surface.at(x, y) == setter->attribute;
                if (last_here[pixel] >= 0) {
                    const DisplayCall& call = calls[static_cast<std::size_t>(last_here[pixel])].call;
                    right = right && setter && setter->frame == index && setter->number == call.number;
                } else {
                    right = right && (!setter || setter->frame < index);
                }
                if (!right) ++wrong;
            }
        }
        if (wrong != 0) frame.faults.push_back(std::to_string(wrong) + " pixels name a wrong setter");
    }

    DisplaySession* display_ = nullptr;
    std::optional<FrameCalls> inspector_;
    Surface previous_;
};

TEST(FrameCalls, EachStudiedFrameItsCallsTheirPixelsAndEveryPixelsSetter) {
    Study study;
    DisplaySession display(study);
    study.follow(display);
    run_demo(display);
    ASSERT_EQ(study.frames_.size(), studied.size());
    for (const auto& [frame, seen] : study.frames_) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_FALSE(seen.told_lines.empty());
        EXPECT_EQ(seen.kept_lines, seen.told_lines);
        for (const std::string& fault : seen.faults) ADD_FAILURE() << fault;
    }
}

}  // namespace
}  // namespace vga
