// What every scene test starts from: the scenes, the number rules, the
// recording stand-in of the display and its names, and a fixture that plays
// a scene once for a whole suite of tests.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "numeric/numeric.hpp"
#include "scenes/scenes.hpp"
#include "tests/scenes/recording_display.hpp"

namespace vga {

using recording::Call;
using recording::from_bits;
using recording::near_single;
using recording::op;
using recording::Op;
using recording::CallRecorder;
using recording::same_points;
using recording::same_single;
using recording::CallRun;

// A whole scene recorded once, before the first test of the suite, and read
// by all of them: `Played::play(recorder)` says which calls to keep and
// plays the scene. Used as `class RingsRun : public SceneRun<RingsRun>`.
template <typename Played>
class SceneRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        recorder = std::make_unique<CallRecorder>();
        Played::play(*recorder);
    }
    static void TearDownTestSuite() { recorder.reset(); }

    static inline std::unique_ptr<CallRecorder> recorder;
};

}  // namespace vga
