// The scheduler: the page's one stack produces the path in slices between
// the page's frames, each production the stretch the viewer waits for from
// the nearest place before it, or a gap while the viewer waits for nothing.
#include <emscripten.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "demo/sequence.hpp"
#include "display/session.hpp"
#include "web/page/page_door.hpp"
#include "web/page/page_player.hpp"
#include "web/page/page_range.hpp"
#include "web/page/page_view.hpp"

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(double, web_clock_ms, (), { return performance.now(); });
EM_ASYNC_JS(void, web_give_turn, (double ms), { await vgaPage.giveTurn(ms); });
EM_JS(void, web_player_ready, (), { vgaPage.playerReady(); });
// clang-format on

namespace vga {

// The path without keys as the foresee program found it when the page was
// built (generated/foreseen_demo.cpp).
const ForeseenDemo& foreseen_path_demo();

PagePlayer* player = nullptr;

namespace {

// The producer plays this long at a time before the page gets its turn, so
// the page keeps its frame rate while the path is produced ahead.
constexpr double slice_ms = 8.0;
// How long the producer waits for work once the path is produced.
constexpr double idle_ms = 50.0;

class SliceRun final : public ProducerRun {
public:
    explicit SliceRun(std::shared_ptr<std::atomic<bool>> stopping) : stopping_(std::move(stopping)) {}
    ~SliceRun() override { *stopping_ = true; }
    SliceRun(const SliceRun&) = delete;
    SliceRun& operator=(const SliceRun&) = delete;

private:
    std::shared_ptr<std::atomic<bool>> stopping_;
};

// A production of the path foreseen from `place`, which checks as it
// reaches each later play's start that the path carries there what was
// foreseen.
PlayPath play_from(const DemoPlace& place, const std::vector<DemoPlace>& places) {
    return [place, &places](DisplaySession& display) {
        DemoStart start{place, [&display, &places, &place](std::size_t play, const SharedVariables& shared) {
                            if (play == place.play) return;  // the place it was taken up at
                            for (const DemoPlace& foreseen : places) {
                                if (foreseen.play != play || foreseen.round != 0) continue;
                                if (display.clock().now() != foreseen.clock_ns ||
                                    display.cursor().row != foreseen.cursor.row ||
                                    display.cursor().column != foreseen.cursor.column ||
                                    display.last_poll_ns() != foreseen.last_poll_ns ||
                                    shared.deg_per_rad.value() != foreseen.shared.deg_per_rad.value() ||
                                    shared.spin_phase.value() != foreseen.shared.spin_phase.value())
                                    throw std::logic_error("the path left the one foreseen");
                            }
                        }};
        return run_demo_from(display, start);
    };
}

// What the page's stack should produce next for the path foreseen: the
// frame the viewer waits for, from the last place before it, unless the
// production running reaches it as soon; when the viewer waits for nothing
// and nothing runs, the preview under the pointer or else the first gap in
// the frames. A production stops where the frames are produced already.
void plan_production(PagePlayer& page) {
    if (!page.places || page.next) return;
    const PathFrames& frames = page.path->frames();
    if (!frames.foreseen()) {
        page.places = nullptr;  // a key changed the path: it is produced from its start
        return;
    }
    const std::uint64_t last = frames.end()->last_frame;
    std::uint64_t wanted = page.transport ? std::clamp<std::uint64_t>(page.transport->frame_wanted(), 1, last) : 1;
    const bool wanted_there = frames.available(wanted);
    page.awaited = wanted_there ? 0 : wanted;
    if (wanted_there) {
        // The production running goes on, up to frames produced already;
        // then a preview the pointer asks for, then the first gap.
        if (page.running) return;
        if (page.preview_wanted && !frames.available(page.preview_wanted))
            wanted = std::min(page.preview_wanted, last);
        else if (page.kept_wanted && !frames.available(page.kept_wanted))
            wanted = std::min(page.kept_wanted, last);
        else
            wanted = frames.produced() + 1;
        if (wanted > last) return;
    }
    const DemoPlace place = place_for(*page.places, wanted);
    if (const std::optional<Running>& running = page.running) {
        // Past the frame it writes it already, published at its next
        // keyframe; before it, it is as near as any if it began at the same
        // place or is past that place's first whole frame.
        const bool heading_there =
            running->writes_from <= wanted &&
            (running->at >= wanted || running->whole_from == place.whole_from || running->at + 1 >= place.whole_from);
        if (heading_there) return;
        *running->stopping = true;
    }
    Production job;
    job.frames = page.frames;
    job.play = play_from(place, *page.places);
    job.presses = page.path->presses();
    job.written = {std::max<std::uint64_t>(1, frames.gap_start(wanted, place.whole_from)), true, &page.awaited};
    job.stopping = std::make_shared<std::atomic<bool>>(false);
    job.whole_from = place.whole_from;
    page.next = std::move(job);
}

}  // namespace

void play_on_page(const WebOptions& options) {
    PagePlayer page(options);
    player = &page;
    const StartProducer start = [&page](PathFrames& frames, const PlayPath& play, std::vector<ScheduledKey> presses,
                                        std::uint64_t kept) -> std::unique_ptr<ProducerRun> {
        auto stopping = std::make_shared<std::atomic<bool>>(false);
        // The path changed: what runs is no longer the path's.
        if (page.running) *page.running->stopping = true;
        page.frames = &frames;
        page.next = Production{&frames, play, std::move(presses), {kept, true}, stopping, 0};
        return std::make_unique<SliceRun>(stopping);
    };
    page.path = std::make_unique<PathPlayer>([](DisplaySession& display) { return run_demo(display); },
                                             options.presses, changes_path, start);
    // The path without the skip key is known ahead: any part of it is
    // produced from the nearest place before it.
    if (std::none_of(options.presses.begin(), options.presses.end(),
                     [](const ScheduledKey& press) { return changes_path(press.key); })) {
        const ForeseenDemo& demo = foreseen_path_demo();
        page.path->foresee({demo.timeline, demo.last_poll_ns});
        page.places = &demo.places;
        page.next.reset();  // the scheduler begins where the viewer looks
        if (settle_range(page)) open_transport(page, ns_of_ms(web_clock_ms()));
    }
    page.cursor = std::make_unique<FrameCursor>(page.path->frames());
    page.preview_cursor = std::make_unique<FrameCursor>(page.path->frames());
    web_player_ready();

    double slice_began = web_clock_ms();
    const AtPresent at_present = [&page, &slice_began](std::uint64_t index) {
        page.running->at = index;
        // The frame the viewer waited for is there: the page shows it now
        // rather than at the slice's end.
        const bool awaited_there = page.awaited != 0 && page.path->frames().available(page.awaited);
        if (!awaited_there && web_clock_ms() - slice_began < slice_ms) return;
        web_give_turn(0);
        slice_began = web_clock_ms();
        plan_production(page);
    };
    for (;;) {
        plan_production(page);
        if (!page.next) {
            web_give_turn(idle_ms);
            continue;
        }
        const Production job = std::move(*page.next);
        page.next.reset();
        slice_began = web_clock_ms();
        page.running = Running{job.stopping, job.whole_from, job.written.from, 0};
        produce_path(*job.frames, job.play, job.presses, job.written, *job.stopping, at_present);
        page.running.reset();
        job.frames->rethrow_failure();
    }
}

}  // namespace vga
