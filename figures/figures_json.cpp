/*
 * Builds the JSON figures of a run and turns them into text. Each play becomes one object, which
 * the run's builder extends with its frame digest and gathers under "scenes". The totals sit
 * beside that list under the same keys, apart from the name.
 */
#include "figures/figures_json.hpp"

#include <cstddef>
#include <string>

#include "display/operations.hpp"

namespace vga {

std::string json_text(const nlohmann::json& value, int indent) {
    // Invalid UTF-8 in a string becomes U+FFFD; the default handler would throw instead.
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json play_figures_json(const ScenePlay& play) {
    nlohmann::json figures;
    figures["name"] = play.name;
    for (std::size_t op = 0; op < operation_count; ++op) figures[std::string(operation_table[op].name)] = play.calls[op];
    figures["delay_passes"] = play.delay_passes;
    figures["virtual_ns"] = play.virtual_ns();
    figures["presents"] = play.presents;
    return figures;
}

nlohmann::json run_figures_json(const Timeline& run, const std::vector<std::string>& play_digests,
                                const std::string& run_digest) {
    nlohmann::json scenes = nlohmann::json::array();
    ScenePlay total;
    for (std::size_t i = 0; i < run.plays.size(); ++i) {
        const ScenePlay& play = run.plays[i];
        nlohmann::json figures = play_figures_json(play);
        // A play without a digest keeps the key, with an empty string.
        figures["frames_sha256"] = i < play_digests.size() ? play_digests[i] : std::string();
        for (std::size_t op = 0; op < operation_count; ++op) total.calls[op] += play.calls[op];
        total.delay_passes += play.delay_passes;
        scenes.push_back(std::move(figures));
    }
    nlohmann::json figures;
    figures["scenes"] = std::move(scenes);
    for (std::size_t op = 0; op < operation_count; ++op)
        figures[std::string(operation_table[op].name)] = total.calls[op];
    figures["delay_passes"] = total.delay_passes;
    // Length and presents are the run's own, so they do not rely on the plays covering all of it.
    figures["virtual_ns"] = run.end_ns;
    figures["presents"] = run.presents;
    figures["frames_sha256"] = run_digest;
    return figures;
}

}  // namespace vga
