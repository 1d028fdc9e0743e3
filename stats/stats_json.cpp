/*
 * Builds the JSON objects of a play and of a run, and turns JSON into text. The run's object
 * reuses the play's for its scenes, adding a digest to each, and repeats the same keys at its top
 * level for the totals.
 */
#include "stats/stats_json.hpp"

#include <cstddef>
#include <string>

#include "display/operations.hpp"

namespace vga {

std::string json_text(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json play_stats_json(const ScenePlay& play) {
    nlohmann::json stats;
    stats["name"] = play.name;
    for (std::size_t op = 0; op < operation_count; ++op) stats[std::string(operation_table[op].name)] = play.calls[op];
    stats["delay_passes"] = play.delay_passes;
    stats["virtual_ns"] = play.virtual_ns();
    stats["presents"] = play.presents;
    return stats;
}

nlohmann::json run_stats_json(const Timeline& run, const std::vector<std::string>& play_digests,
                                const std::string& run_digest) {
    nlohmann::json scenes = nlohmann::json::array();
    ScenePlay total;
    for (std::size_t i = 0; i < run.plays.size(); ++i) {
        const ScenePlay& play = run.plays[i];
        nlohmann::json stats = play_stats_json(play);
        // Digests match plays by index; a play past the last digest gets an empty string, so the
        // key is there in every scene.
        stats["frames_sha256"] = i < play_digests.size() ? play_digests[i] : std::string();
        for (std::size_t op = 0; op < operation_count; ++op) total.calls[op] += play.calls[op];
        total.delay_passes += play.delay_passes;
        scenes.push_back(std::move(stats));
    }
    nlohmann::json stats;
    stats["scenes"] = std::move(scenes);
    for (std::size_t op = 0; op < operation_count; ++op)
        stats[std::string(operation_table[op].name)] = total.calls[op];
    stats["delay_passes"] = total.delay_passes;
    // Time and presents are the run's own figures, not sums over the plays like the calls and
    // delay passes.
    stats["virtual_ns"] = run.end_ns;
    stats["presents"] = run.presents;
    stats["frames_sha256"] = run_digest;
    return stats;
}

}  // namespace vga
