#include "web/web_figures.hpp"

#include <emscripten.h>

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, web_figures_start, (int frame_size), { return vgaPage.figures.start(frame_size); });
EM_JS(void, web_figures_chunk, (const void* commands, int count, const char* text, int text_size),
      { vgaPage.figures.chunk(commands, count, text, text_size); });
EM_JS(void, web_figures_play, (const char* json, int presents), { vgaPage.figures.play(UTF8ToString(json), presents); });
EM_ASYNC_JS(void, web_figures_finish, (const char* json, const std::uint32_t* frames, int presents, int hashed),
            { await vgaPage.figures.finish(UTF8ToString(json), HEAPU32.slice(frames >> 2, (frames >> 2) + presents), hashed); });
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

WebFigures::WebFigures(DisplaySession& display)
    : display_(display), log_(*this), hashing_(web_figures_start(screen_pixels) != 0) {
    display_.log_drawing(&log_);
}

WebFigures::~WebFigures() { display_.log_drawing(nullptr); }

void WebFigures::frame_presented(const Present& present) {
    // The workers hash the same frames, from the log's present markers.
    if (!present.repeat) ++hashed_;
    frame_of_present_.push_back(static_cast<std::uint32_t>(hashed_ - 1));
}

std::unique_ptr<DrawingChunk> WebFigures::hand_over(std::unique_ptr<DrawingChunk> full) {
    web_figures_chunk(full->commands.data(), static_cast<int>(full->size), full->text.data(),
                      static_cast<int>(full->text.size()));
    full->size = 0;
    full->text.clear();
    return full;
}

void WebFigures::close() {}

void WebFigures::play_ended(const ScenePlay& play, const Surface&) {
    web_figures_play(figures_json(play).c_str(), static_cast<int>(frame_of_present_.size()));
}

void WebFigures::program_ended(const Timeline& run) {
    // The last commands go to the page before it waits for the digests.
    display_.log_drawing(nullptr);
    log_.close();
    // The whole run as one play from the start to its end.
    ScenePlay total;
    for (const ScenePlay& play : run.plays) {
        for (std::size_t op = 0; op < operation_count; ++op) total.calls[op] += play.calls[op];
        total.delay_passes += play.delay_passes;
    }
    total.end_ns = run.end_ns;
    total.presents = run.presents;
    web_figures_finish(figures_json(total).c_str(), frame_of_present_.data(), static_cast<int>(frame_of_present_.size()),
                       static_cast<int>(hashed_));
}

}  // namespace vga
