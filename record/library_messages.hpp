// What FFmpeg says while the program records, kept instead of printed: its
// lines would otherwise reach standard error before the program's own
// message ("[mp4 @ 0x...] muxer does not support non seekable output"). The
// last error it gave is folded into that message instead.
#pragma once

#include <string>

namespace vga {

// From now on FFmpeg's log goes to the keeper, not to standard error, and
// what it kept so far is forgotten.
void keep_ffmpeg_messages();

// The last error FFmpeg logged since, without its context's address; empty
// when it logged none.
std::string last_ffmpeg_message();

}  // namespace vga
