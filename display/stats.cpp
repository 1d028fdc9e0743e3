#include "display/stats.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <sstream>
#include <stdexcept>

namespace vga {

namespace {

std::string hex(const unsigned char* bytes, unsigned size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (unsigned i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

struct DigestContext {
    DigestContext() : context(EVP_MD_CTX_new()) {
        if (!context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }
    ~DigestContext() { EVP_MD_CTX_free(context); }
    DigestContext(const DigestContext&) = delete;
    DigestContext& operator=(const DigestContext&) = delete;

    void add(const void* data, std::size_t size) { EVP_DigestUpdate(context, data, size); }
    std::string finish() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned size = 0;
        EVP_DigestFinal_ex(context, digest, &size);
        EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
        return hex(digest, size);
    }
    EVP_MD_CTX* context;
};

// SHA-256 of bytes, as lowercase hex.
std::string sha256_hex(const void* data, std::size_t size) {
    DigestContext digest;
    digest.add(data, size);
    return digest.finish();
}

}  // namespace

// The SHA-256 of a text with one line per frame: the frame's own SHA-256 in
// hex, then "\n".
class RunStatistics::FrameDigest {
public:
    void add_frame(const std::string& frame_hex) {
        lines_.add(frame_hex.data(), frame_hex.size());
        lines_.add("\n", 1);
    }
    std::string finish() { return lines_.finish(); }

private:
    DigestContext lines_;
};

RunStatistics::RunStatistics(const DisplaySession& display)
    : display_(display), play_frames_(std::make_unique<FrameDigest>()), run_frames_(std::make_unique<FrameDigest>()) {}

RunStatistics::~RunStatistics() = default;

void RunStatistics::frame_presented(const Surface& surface) {
    const std::string frame = sha256_hex(surface.data(), screen_pixels);
    play_frames_->add_frame(frame);
    run_frames_->add_frame(frame);
}

void RunStatistics::play_ended(const PlayFigures&, const Surface&) { play_digests_.push_back(play_frames_->finish()); }

void RunStatistics::program_ended() {
    run_digest_ = run_frames_->finish();
    complete_ = true;
}

nlohmann::json RunStatistics::to_json() const {
    nlohmann::json scenes = nlohmann::json::array();
    PlayFigures total;
    const auto& plays = display_.plays();
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const PlayFigures& play = plays[i];
        nlohmann::json entry;
        entry["name"] = play.name;
        for (std::size_t op = 0; op < operation_count; ++op) {
            entry[std::string(operation_table[op].name)] = play.calls[op];
            total.calls[op] += play.calls[op];
        }
        entry["delay_passes"] = play.delay_passes;
        entry["virtual_ns"] = play.virtual_ns;
        entry["presents"] = play.presents;
        entry["frames_sha256"] = i < play_digests_.size() ? play_digests_[i] : std::string();
        total.delay_passes += play.delay_passes;
        total.presents += play.presents;
        scenes.push_back(std::move(entry));
    }
    nlohmann::json figures;
    figures["scenes"] = std::move(scenes);
    for (std::size_t op = 0; op < operation_count; ++op)
        figures[std::string(operation_table[op].name)] = total.calls[op];
    figures["delay_passes"] = total.delay_passes;
    figures["virtual_ns"] = display_.clock().now();
    figures["presents"] = display_.clock().presents_taken();
    figures["frames_sha256"] = run_digest_;
    return figures;
}

std::string RunStatistics::to_table() const {
    const nlohmann::json figures = to_json();
    std::ostringstream table;
    auto width = [](std::string_view name) { return static_cast<int>(std::max<std::size_t>(name.size(), 9)); };
    char cell[64];
    auto add = [&](int column_width, const char* format, auto value) {
        std::snprintf(cell, sizeof cell, format, column_width, value);
        table << cell;
    };
    add(-10, "%*s", "scene");
    for (const OperationSpec& op : operation_table) add(width(op.name), " %*s", std::string(op.name).c_str());
    table << "  delay_passes     virtual_ms presents\n";
    auto row = [&](const std::string& name, const nlohmann::json& f) {
        add(-10, "%*s", name.c_str());
        for (const OperationSpec& op : operation_table)
            add(width(op.name), " %*llu", f[std::string(op.name)].get<unsigned long long>());
        add(13, " %*llu", f["delay_passes"].get<unsigned long long>());
        add(14, " %*.3f", static_cast<double>(f["virtual_ns"].get<unsigned long long>()) / 1e6);
        add(8, " %*llu", f["presents"].get<unsigned long long>());
        table << "\n";
    };
    for (const auto& play : figures["scenes"]) row(play["name"].get<std::string>(), play);
    row("total", figures);
    return table.str();
}

}  // namespace vga
