#include "record/library_messages.hpp"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace vga {

namespace {

// FFmpeg's log has one callback for the whole process, called from its
// threads: the keeper is global and locked for that reason.
std::mutex kept_mutex;
std::string kept;

void keep_line(void*, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_ERROR) return;
    char line[512];
    std::vsnprintf(line, sizeof line, format, arguments);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty()) return;
    const std::lock_guard lock(kept_mutex);
    kept = std::move(text);
}

}  // namespace

void keep_ffmpeg_messages() {
    av_log_set_callback(keep_line);
    const std::lock_guard lock(kept_mutex);
    kept.clear();
}

std::string last_ffmpeg_message() {
    const std::lock_guard lock(kept_mutex);
    return kept;
}

}  // namespace vga
