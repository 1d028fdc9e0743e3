// The stats as JSON, the one writer of the native --stats-json file and of
// the web edition's fast run, so that the two are the same byte for byte:
// an object's keys in order, and every string escaped as JSON asks (quotes,
// backslashes and control characters; text that is not UTF-8 is written
// with U+FFFD in place of its bad bytes instead of failing).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/timeline.hpp"

namespace vga {

// `value` as JSON text: on one line, or with `indent` spaces per level.
// For any small JSON the program writes, such as an array of objects:
//   nlohmann::json plays = nlohmann::json::array();
//   plays.push_back({{"name", name}, {"frame", frame}});
//   const std::string text = json_text(plays);
std::string json_text(const nlohmann::json& value, int indent = -1);

// One play's stats: its name, the calls of each operation, the delay
// passes, the virtual time and the presents.
nlohmann::json play_stats_json(const ScenePlay& play);

// A run's stats: {"scenes": [each play's, with "frames_sha256" from
// `play_digests`], the totals of the whole run, "frames_sha256":
// `run_digest`}.
nlohmann::json run_stats_json(const Timeline& run, const std::vector<std::string>& play_digests,
                                const std::string& run_digest);

}  // namespace vga
