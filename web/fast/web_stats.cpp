/*
 * Gathers a run's stats while it plays and puts them on the page at its end. Two streams meet
 * here: drawing chunks go out to the page for hashing, while the present and play callbacks build
 * two index tables in this object. At the end the log is closed, the tables go to the page, and
 * the digests that come back are joined with the timeline into JSON. The callbacks must come in
 * playing order, because the tables hold running counts.
 */
#include "web/fast/web_stats.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "stats/stats_json.hpp"
#include "numeric/fatal.hpp"

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, web_stats_start, (int frame_size), { return vgaPage.stats.start(frame_size); });
EM_JS(void, web_stats_chunk, (const void* commands, int count, const char* text, int text_size),
      { vgaPage.stats.chunk(commands, count, text, text_size); });
// The page's digests, in hex, 64 characters each, written at `out`.
EM_ASYNC_JS(void, web_stats_digests, (const std::uint32_t* frames, int presents, int hashed,
                                         const std::uint32_t* play_ends, int plays, char* out), {
    const digests = await vgaPage.stats.digests(HEAPU32.slice(frames >> 2, (frames >> 2) + presents), hashed,
                                                  HEAPU32.slice(play_ends >> 2, (play_ends >> 2) + plays));
    digests.forEach((digest, i) => {
        for (let c = 0; c < 64; ++c) HEAPU8[out + 64 * i + c] = digest.charCodeAt(c);
    });
});
EM_JS(void, web_stats_show, (const char* text), { vgaPage.stats.show(UTF8ToString(text)); });
// clang-format on

namespace vga {

WebStats::WebStats(DisplaySession& display, std::optional<Where> from, std::optional<Where> to)
    : display_(display),
      from_(std::move(from)),
      to_(std::move(to)),
      log_(*this),
      hashing_(web_stats_start(screen_pixels) != 0) {
    // Attached last, once the log and the page's side have been set up.
    display_.log_drawing(&log_);
}

// The display outlives this object, so it must let go of log_ before that member is destroyed,
// also when the run never reached program_ended.
WebStats::~WebStats() { display_.log_drawing(nullptr); }

void WebStats::frame_presented(const Present& present) {
    // The workers hash the same frames, from the log's present markers.
    if (!present.repeat) ++hashed_;
    // A repeat points at the frame before it: new, repeat, new gives 0, 0, 1. The first present
    // must therefore be a new frame, or the subtraction would wrap.
    frame_of_present_.push_back(static_cast<std::uint32_t>(hashed_ - 1));
}

std::unique_ptr<DrawingChunk> WebStats::hand_over(std::unique_ptr<DrawingChunk> full) {
    web_stats_chunk(full->commands.data(), static_cast<int>(full->size), full->text.data(),
                      static_cast<int>(full->text.size()));
    // The same chunk goes back emptied for refilling, so the page has to take what it needs before
    // web_stats_chunk returns.
    full->size = 0;
    full->text.clear();
    return full;
}

void WebStats::close() {}

void WebStats::play_ended(const ScenePlay&, const Surface&) {
    // A running total, not the play's own count: plays of 3 and 2 presents give 3 and 5.
    play_ends_.push_back(static_cast<std::uint32_t>(frame_of_present_.size()));
}

void WebStats::program_ended(const Timeline& run) {
    // The last commands go to the page before it waits for the digests.
    display_.log_drawing(nullptr);
    log_.close();
    constexpr std::size_t hex_digits = 64;
    // One digest per play, then the whole run's. The string has its full size beforehand because
    // the page writes straight into its memory: 2 plays take 192 characters, with the run's digest
    // from 128 on.
    std::string digests((play_ends_.size() + 1) * hex_digits, '0');
    web_stats_digests(frame_of_present_.data(), static_cast<int>(frame_of_present_.size()),
                        static_cast<int>(hashed_), play_ends_.data(), static_cast<int>(play_ends_.size()),
                        digests.data());
    std::vector<std::string> play_digests;
    for (std::size_t play = 0; play < play_ends_.size(); ++play)
        play_digests.push_back(digests.substr(play * hex_digits, hex_digits));
    const std::string run_digest = digests.substr(play_ends_.size() * hex_digits);
    nlohmann::json stats = run_stats_json(run, play_digests, run_digest);
    if (from_ || to_) {
        const RangeChoice choice = choose_range(from_, to_, run);
        // Thrown before anything is shown, so a range that does not fit the run leaves no stats on
        // the page.
        if (!choice.error.empty()) throw FatalError("vgademo", choice.error);
        stats["range"] = {{"from_ns", choice.range.from_ns}, {"to_ns", std::min(choice.range.to_ns, run.end_ns)}};
    }
    web_stats_show((json_text(stats, 2) + "\n").c_str());
}

}  // namespace vga
