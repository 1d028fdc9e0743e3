#include "web/web_figures.hpp"

#include <emscripten.h>

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, web_figures_frame, (const std::uint8_t* pixels, int size, int repeat),
      { vgaPage.figures.frame(pixels, size, repeat); });
EM_JS(int, web_figures_turn_due, (), { return vgaPage.figures.turnDue(); });
EM_ASYNC_JS(void, web_figures_catch_up, (), { await vgaPage.figures.catchUp(); });
EM_JS(void, web_figures_play, (const char* json), { vgaPage.figures.play(UTF8ToString(json)); });
EM_ASYNC_JS(void, web_figures_finish, (const char* json), { await vgaPage.figures.finish(UTF8ToString(json)); });
// clang-format on

namespace vga {

namespace {

void add_number(std::string& json, std::string_view name, std::uint64_t value) {
    json += ",\"";
    json += name;
    json += "\":";
    json += std::to_string(value);
}

}  // namespace

std::string figures_json(const ScenePlay& figures) {
    std::string json = "{\"name\":\"" + figures.name + "\"";  // scene names are plain words
    for (std::size_t op = 0; op < operation_count; ++op) add_number(json, operation_table[op].name, figures.calls[op]);
    add_number(json, "delay_passes", figures.delay_passes);
    add_number(json, "virtual_ns", figures.virtual_ns());
    add_number(json, "presents", figures.presents);
    return json + "}";
}

void WebFigures::frame_presented(const Present& present) {
    const Surface& surface = present.surface;
    const bool repeat = hashed_any_ && surface.version() == hashed_version_;
    web_figures_frame(surface.data(), screen_pixels, repeat ? 1 : 0);
    hashed_version_ = surface.version();
    hashed_any_ = true;
    // Now and then the page takes a turn, for the workers' digests to come in.
    if (web_figures_turn_due()) web_figures_catch_up();
}

void WebFigures::play_ended(const ScenePlay& play, const Surface&) { web_figures_play(figures_json(play).c_str()); }

void WebFigures::program_ended(const Timeline& run) {
    // The whole run as one play from the start to its end.
    ScenePlay total;
    for (const ScenePlay& play : run.plays) {
        for (std::size_t op = 0; op < operation_count; ++op) total.calls[op] += play.calls[op];
        total.delay_passes += play.delay_passes;
    }
    total.end_ns = run.end_ns;
    total.presents = run.presents;
    web_figures_finish(figures_json(total).c_str());
}

}  // namespace vga
