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
    if (from.play == 0) set_graphics_mode();
    bool skip_requested = false;
    if (reaches(0)) skip_requested = play("rings", [&] { return play_rings(shared); });
    if (!skip_requested) {
        if (reaches(1)) play("spokes", [&] { play_spokes(shared); });
        if (reaches(2)) play("bands", [] { play_bands(); });
        if (reaches(3)) play("squares", [&] { play_squares(shared); });
        if (reaches(4)) play("greetings", [] { play_greetings(); });
        if (reaches(5)) play("curves", [&] { play_curves(from.play == 5 ? from.round : 0); });
    }
    if (reaches(6)) play("banner", [] { play_banner(); });
    if (reaches(7)) play("bands", [] { play_bands(); });
    if (reaches(8)) play("tunnel", [&] { play_tunnel(shared); });
    end_program();
}

// Never taken into its callers: the web build catches exceptions only in
// the functions it names, this one among them, and a copy inlined elsewhere
// (link-time optimisation does that) would let the end of the program
// escape as an uncaught exception.
[[gnu::noinline]] int run_demo_from(DisplaySession& display, const DemoStart& start) {
    struct Installed {
        explicit Installed(DisplaySession& d) { install_display(&d); }
        ~Installed() { install_display(nullptr); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    } installed(display);
    const DemoPlace& place = start.place;
    if (place.play != 0) display.resume_at(place.clock_ns, place.cursor, place.last_poll_ns);
    try {
        play_demo(start);
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
}

int run_demo(DisplaySession& display) { return run_demo_from(display, DemoStart{}); }

}  // namespace vga
