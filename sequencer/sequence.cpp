#include "sequencer/sequence.hpp"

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

void play_demo() {
    SharedVariables shared;
    set_graphics_mode();
    const bool skip_requested = play("rings", [&] { return play_rings(shared); });
    if (!skip_requested) {
        play("spokes", [&] { play_spokes(shared); });
        play("bands", [] { play_bands(); });
        play("squares", [&] { play_squares(shared); });
        play("greetings", [] { play_greetings(); });
        play("curves", [] { play_curves(); });
    }
    play("banner", [] { play_banner(); });
    play("bands", [] { play_bands(); });
    play("tunnel", [&] { play_tunnel(shared); });
    end_program();
}

// Never taken into its callers: the web build catches exceptions only in
// the functions it names, this one among them, and a copy inlined elsewhere
// (link-time optimisation does that) would let the end of the program
// escape as an uncaught exception.
[[gnu::noinline]] int run_demo(DisplaySession& display) {
    struct Installed {
        explicit Installed(DisplaySession& d) { install_display(&d); }
        ~Installed() { install_display(nullptr); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    } installed(display);
    try {
        play_demo();
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
}

}  // namespace vga
