/*
 * Compresses the frames of an animated GIF in parallel and stores them in order. Presents go to
 * the frame plan, which calls write() back with zero or more rectangles; each is scaled and handed
 * to a task that returns its bytes, and the caller's thread appends these to the output stream,
 * oldest first. The main GIFLIB handle writes just the header, the loop extension and the trailer
 * to that same stream, so the queued frames must all be out before finish closes it.
 */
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
    // The frame gets no colour map of its own, so GIFLIB takes the pixel size of its LZW codes
    // from this screen map: 16 entries give 4 bits. The colours may stay black, since the map is
    // cut off with the header.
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
    // Copied before the close, which appends a trailer to bytes; left in, it would end the GIF
    // after this frame.
    std::vector<std::uint8_t> frame(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end());
    EGifCloseFile(gif, nullptr);
    // The future keeps this exception and throws it from get(), on the thread that calls write or
    // finish.
    if (failed) throw std::runtime_error("GIFLIB could not compress a frame");
    return frame;
}

}  // namespace

GifEncoder::GifEncoder(const std::filesystem::path& path, int scale, FrameRange range)
    : output_(path), scale_(scale), plan_(range, *this) {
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
    // gif_ is still set only when finish did not get as far as closing it. The close writes to the
    // stream, so it must run before output_ is destroyed.
    if (gif_) EGifCloseFile(gif_, nullptr);
}

// Callers that set errno to 0 before their writes keep an older error from being named here; a
// failure that leaves it at 0 is reported as EIO.
void GifEncoder::fail() {
    const int reason = errno != 0 ? errno : EIO;
    throw OutputError(cannot_write(output_.path(), reason));
}

void GifEncoder::present(const Surface& surface, std::uint64_t time_ns) { plan_.present(surface.data(), time_ns); }

void GifEncoder::lead_in(const Surface& surface, std::uint64_t) { plan_.lead_in(surface.data()); }

void GifEncoder::write(GifFrame frame) {
    const int width = frame.width, height = frame.height;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * scale_ * height * scale_));
    std::uint8_t* target = pixels.data();
    for (int y = 0; y < height; ++y) {
        scale_row(frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * width, width, scale_, target);
        // Only the first of the scale_ equal rows is computed, the rest are copies. A row 10 wide
        // at scale 3 gives 30 bytes, copied to offsets 30 and 60, and target then moves on by 90.
        for (int copy = 1; copy < scale_; ++copy) std::memcpy(target + copy * width * scale_, target, static_cast<std::size_t>(width * scale_));
        target += width * scale_ * scale_;
    }
    compressing_.push_back(std::async(std::launch::async, compress_frame, std::move(pixels), frame.left * scale_,
                                      frame.top * scale_, width * scale_, height * scale_, frame.delay));
    // Bounds the memory held by waiting frames: with 4 cores the ninth frame makes the caller wait
    // for the oldest, even if later ones are done, because the file needs them in order.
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
    // The plan still holds back its last frames and passes them to write() here, so this comes
    // before the queue is emptied.
    if (!plan_.finish(end_ns)) throw OutputError("no frame lies in the range of --from and --to; nothing written");
    while (!compressing_.empty()) {
        std::vector<std::uint8_t> bytes = compressing_.front().get();
        compressing_.pop_front();
        write_compressed(std::move(bytes));
    }
    errno = 0;
    const int status = EGifCloseFile(gif_, nullptr);
    // Cleared before the check, so that the destructor does not close the handle again when fail()
    // throws.
    gif_ = nullptr;
    if (status == GIF_ERROR) fail();
    output_.commit();
}

}  // namespace vga
