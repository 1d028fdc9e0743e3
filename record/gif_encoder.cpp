#include "record/gif_encoder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "record/scaled_rows.hpp"
#include "workers/usable_cores.hpp"

namespace vga {

namespace {

int write_to_stream(GifFileType* gif, const GifByteType* bytes, int size) {
    auto* stream = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(size), stream));
}

int append_to_vector(GifFileType* gif, const GifByteType* bytes, int size) {
    static_cast<std::vector<std::uint8_t>*>(gif->UserData)->insert(
        static_cast<std::vector<std::uint8_t>*>(gif->UserData)->end(), bytes, bytes + size);
    return size;
}

// The bytes of one frame, its control extension and its image: written by a
// GIFLIB writer of its own into memory, after the header it needs first.
std::vector<std::uint8_t> compress_frame(std::vector<std::uint8_t> pixels, int left, int top, int width, int height,
                                         int delay) {
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, append_to_vector, &error);
    if (!gif) throw std::runtime_error(GifErrorString(error));
    GifColorType colours[16]{};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    EGifSetGifVersion(gif, true);
    bool failed = EGifPutScreenDesc(gif, left + width, top + height, 4, 0, map) == GIF_ERROR;
    GifFreeMapObject(map);
    const std::size_t header = bytes.size();
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    failed = failed || EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
             EGifPutImageDesc(gif, left, top, width, height, false, nullptr) == GIF_ERROR;
    for (int y = 0; y < height && !failed; ++y)
        failed = EGifPutLine(gif, pixels.data() + static_cast<std::ptrdiff_t>(y) * width, width) == GIF_ERROR;
    std::vector<std::uint8_t> frame(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end());
    EGifCloseFile(gif, nullptr);
    if (failed) throw std::runtime_error("GIFLIB could not compress a frame");
    return frame;
}

std::uint64_t rounded_hundredths(std::uint64_t ns) { return (ns + 5'000'000) / 10'000'000; }

struct Rectangle {
    int left = screen_width, top = screen_height, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < left; }
};

Rectangle changed_rectangle(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
    Rectangle changed;
    for (int y = 0; y < screen_height; ++y) {
        const std::uint8_t* a = before.data() + y * screen_width;
        const std::uint8_t* b = after.data() + y * screen_width;
        if (std::memcmp(a, b, screen_width) == 0) continue;
        int first = 0, last = screen_width - 1;
        while (a[first] == b[first]) ++first;
        while (a[last] == b[last]) --last;
        changed.left = std::min(changed.left, first);
        changed.right = std::max(changed.right, last);
        changed.top = std::min(changed.top, y);
        changed.bottom = y;
    }
    return changed;
}

}  // namespace

int gif_delay(std::uint64_t start_ns, std::uint64_t end_ns) {
    return static_cast<int>(rounded_hundredths(end_ns) - rounded_hundredths(start_ns));
}

GifEncoder::GifEncoder(const std::filesystem::path& path, int scale, FrameRange range)
    : output_(path), scale_(scale), range_(range), held_(screen_pixels), lead_(screen_pixels), shown_(screen_pixels) {
    int error = 0;
    gif_ = EGifOpen(output_.stream(), write_to_stream, &error);
    if (!gif_) throw OutputError("cannot write " + path.string() + ": " + GifErrorString(error));
    EGifSetGifVersion(gif_, true);
    GifColorType colours[16];
    for (int a = 0; a < 16; ++a) colours[a] = {palette[a].red, palette[a].green, palette[a].blue};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    const int status = EGifPutScreenDesc(gif_, screen_width * scale, screen_height * scale, 4, 0, map);
    GifFreeMapObject(map);
    if (status == GIF_ERROR) fail();
    // Loops for ever, as people expect of a GIF.
    const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR)
        fail();
}

GifEncoder::~GifEncoder() {
    for (auto& bytes : compressing_) bytes.wait();
    if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifEncoder::fail() {
    const int reason = errno != 0 ? errno : EIO;
    throw OutputError(cannot_write(output_.path(), reason));
}

void GifEncoder::present(const Surface& surface, std::uint64_t time_ns) {
    // The steps before this present show the picture held so far; the first
    // present also stands for the time before it.
    if (holding_) take_steps_before(time_ns);
    std::memcpy(held_.data(), surface.data(), screen_pixels);
    holding_ = true;
}

void GifEncoder::lead_in(const Surface& surface, std::uint64_t) {
    std::memcpy(lead_.data(), surface.data(), screen_pixels);
    leading_ = true;
}

void GifEncoder::take_steps_before(std::uint64_t until_ns) {
    for (;;) {
        const std::uint64_t offset_ns = next_step_ * gif_step_ns;
        if (range_.from_ns + offset_ns >= until_ns) return;
        if (!growing_.used || held_ != growing_.pixels) {
            if (growing_.used) {
                growing_.end_ns = offset_ns;
                if (ready_.used) write(ready_);
                std::swap(ready_, growing_);
            }
            growing_.pixels = held_;
            growing_.start_ns = offset_ns;
            growing_.used = true;
        }
        ++next_step_;
    }
}

void GifEncoder::write(const Frame& frame) {
    Rectangle changed = frames_written_ == 0 ? Rectangle{0, 0, screen_width - 1, screen_height - 1}
                                             : changed_rectangle(shown_, frame.pixels);
    if (changed.empty()) changed = {0, 0, 0, 0};  // a frame needs a pixel; the one it stores is unchanged
    const int width = changed.right - changed.left + 1, height = changed.bottom - changed.top + 1;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * scale_ * height * scale_));
    std::uint8_t* target = pixels.data();
    for (int y = changed.top; y <= changed.bottom; ++y) {
        scale_row(frame.pixels.data() + y * screen_width + changed.left, width, scale_, target);
        for (int copy = 1; copy < scale_; ++copy) std::memcpy(target + copy * width * scale_, target, static_cast<std::size_t>(width * scale_));
        target += width * scale_ * scale_;
    }
    compressing_.push_back(std::async(std::launch::async, compress_frame, std::move(pixels), changed.left * scale_,
                                      changed.top * scale_, width * scale_, height * scale_,
                                      gif_delay(frame.start_ns, frame.end_ns)));
    shown_ = frame.pixels;
    ++frames_written_;
    const std::size_t most = std::max(2u, 2 * usable_cores());
    while (compressing_.size() > most) {
        std::vector<std::uint8_t> bytes = compressing_.front().get();
        compressing_.pop_front();
        write_compressed(std::move(bytes));
    }
}

void GifEncoder::write_compressed(std::vector<std::uint8_t> bytes) {
    errno = 0;
    std::FILE* stream = output_.stream();
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() || std::ferror(stream)) fail();
}

void GifEncoder::finish(std::uint64_t end_ns) {
    const std::uint64_t until_ns = std::min(end_ns, range_.to_ns);
    if (!holding_ && leading_) {
        // No present in the range: it shows the picture current there.
        held_ = lead_;
        holding_ = true;
    }
    if (holding_) take_steps_before(until_ns);
    const bool one_instant = !growing_.used && holding_ && until_ns == range_.from_ns;
    if (one_instant) {
        // A range of one instant holds the one frame presented there: it is
        // shown for one step, as every other format records it.
        growing_.pixels = held_;
        growing_.start_ns = 0;
        growing_.used = true;
    }
    if (!growing_.used) throw OutputError("no frame lies in the range of --from and --to; nothing written");
    growing_.end_ns = one_instant ? gif_step_ns : until_ns - range_.from_ns;
    // A last frame too short for a browser to show is left out: the frame
    // before it lasts to the end instead.
    if (ready_.used && gif_delay(growing_.start_ns, growing_.end_ns) < 2) {
        ready_.end_ns = growing_.end_ns;
        growing_.used = false;
    }
    if (ready_.used) write(ready_);
    if (growing_.used) write(growing_);
    while (!compressing_.empty()) {
        std::vector<std::uint8_t> bytes = compressing_.front().get();
        compressing_.pop_front();
        write_compressed(std::move(bytes));
    }
    errno = 0;
    const int status = EGifCloseFile(gif_, nullptr);
    gif_ = nullptr;
    if (status == GIF_ERROR) fail();
    output_.commit();
}

}  // namespace vga
