#include "demo/sequence.hpp"

#include <string_view>

#include "display/display.hpp"
#include "numeric/fatal.hpp"
#include "display/session.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {

// One play of a scene, marked for the snapshots and stats of the run.
template <class Scene>
auto play(std::string_view name, Scene&& scene) {
    begin_scene_play(name);
    if constexpr (std::is_void_v<decltype(scene())>) {
        scene();
        end_scene_play();
    } else {
        auto result = scene();
        end_scene_play();
        return result;
    }
}

}  // namespace

bool changes_path(const std::string& key) { return key == skip_key; }

void play_demo(const DemoStart& start) {
    const DemoPlace& from = start.place;
    SharedVariables shared = from.shared;
    // Whether the run plays the play of index `index`, and tells so.
    const auto reaches = [&](std::size_t index) {
        if (index < from.play) return false;
        if (start.watch) start.watch(index, shared);
        return true;
    };
    if (from.play == demo_play::rings) set_graphics_mode();
    bool skip_requested = false;
    if (reaches(demo_play::rings)) skip_requested = play("rings", [&] { return play_rings(shared); });
    if (!skip_requested) {
        if (reaches(demo_play::spokes)) play("spokes", [&] { play_spokes(shared); });
        if (reaches(demo_play::bands)) play("bands", [] { play_bands(); });
        if (reaches(demo_play::squares)) play("squares", [&] { play_squares(shared); });
        if (reaches(demo_play::greetings)) play("greetings", [] { play_greetings(); });
        if (reaches(demo_play::curves))
            play("curves", [&] { play_curves(from.play == demo_play::curves ? from.round : 0); });
    }
    if (reaches(demo_play::banner)) play("banner", [] { play_banner(); });
    if (reaches(demo_play::bands_again)) play("bands", [] { play_bands(); });
    if (reaches(demo_play::tunnel)) play("tunnel", [&] { play_tunnel(shared); });
    end_program();
}

int run_demo_from(DisplaySession& display, const DemoStart& start) { return vga_run_demo_caught(display, start); }

int run_demo(DisplaySession& display) { return run_demo_from(display, DemoStart{}); }

}  // namespace vga

// Never taken into its callers: the web build catches exceptions only in
// the functions it names, this one among them, and a copy inlined elsewhere
// (link-time optimisation does that) would let the end of the program
// escape as an uncaught exception.
extern "C" [[gnu::noinline]] int vga_run_demo_caught(vga::DisplaySession& display, const vga::DemoStart& start) {
    using namespace vga;
    struct Installed {
        explicit Installed(DisplaySession& d) { install_display(&d); }
        ~Installed() { install_display(nullptr); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    } installed(display);
    const DemoPlace& place = start.place;
    if (place.play != demo_play::rings) display.resume_at(place.clock_ns, place.cursor, place.last_poll_ns);
    try {
        play_demo(start);
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
}
