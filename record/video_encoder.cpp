/*
 * Encodes surfaces into a video file through FFmpeg. The constructor opens the codec, writes the
 * container's header to a temporary file and starts the worker last. From then on present only
 * copies pictures into the queue, while the worker runs add_frame and encode, which own the frame,
 * the packet and the codec until the queue is finished. finish then drains the codec on the
 * calling thread, completes the container and commits the file.
 */
#include "record/video_encoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <cstring>
#include <string>

#include "record/codec_settings.hpp"
#include "record/video_fill.hpp"

namespace vga {

namespace {

std::string error_text(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

}  // namespace

VideoEncoder::VideoEncoder(const std::filesystem::path& path, RecordFormat format, VideoQuality quality, int scale,
                           FrameRange range)
    : output_(path), format_(format), scale_(scale), range_(range) {
    av_log_set_level(AV_LOG_ERROR);
    const CodecSettings settings = codec_settings(format, quality);
    const int width = screen_width * scale, height = screen_height * scale;

    int status = avformat_alloc_output_context2(&container_, nullptr, settings.container, nullptr);
    if (status < 0) fail(status, "the container");
    const AVCodec* codec = avcodec_find_encoder_by_name(settings.codec);
    if (!codec) throw OutputError(std::string("the encoder ") + settings.codec + " is not available");
    stream_ = avformat_new_stream(container_, nullptr);
    codec_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!stream_ || !codec_ || !frame_ || !packet_) fail(AVERROR(ENOMEM), "the encoder");

    codec_->width = width;
    codec_->height = height;
    codec_->pix_fmt = settings.pixels;
    codec_->time_base = {1, 60};
    codec_->framerate = {60, 1};
    codec_->thread_count = 0;  // as many as there are cores
    // These tags have to match the table from palette_in_yuv, BT.709 in limited range, or players
    // would show other colours. Only the table for the chosen pixel format is filled, and
    // add_frame picks by the same format.
    if (settings.pixels == AV_PIX_FMT_YUV420P) {
        codec_->color_range = AVCOL_RANGE_MPEG;
        codec_->colorspace = AVCOL_SPC_BT709;
        codec_->color_primaries = AVCOL_PRI_BT709;
        codec_->color_trc = AVCOL_TRC_IEC61966_2_1;
        yuv_ = palette_in_yuv();
    } else {
        packed_ = palette_in_bgr0();
    }
    // Such containers keep the codec's headers once, outside the packets. The flag only works if
    // it is set before the codec is opened.
    if (container_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* options = codec_options(settings);
    status = avcodec_open2(codec_, codec, &options);
    // avcodec_open2 leaves the entries it did not recognise in the dictionary, so they are read
    // before it is freed.
    const std::string unknown = unknown_options(options);
    av_dict_free(&options);
    if (status < 0) fail(status, "the encoder");
    if (!unknown.empty()) throw OutputError(std::string(settings.codec) + " does not know the options " + unknown);
    status = avcodec_parameters_from_context(stream_->codecpar, codec_);
    if (status < 0) fail(status, "the encoder");
    stream_->time_base = codec_->time_base;
    stream_->avg_frame_rate = codec_->framerate;

    // Matroska and MP4 go back to the start to fill in the index, so the
    // writer opens the temporary file by name.
    const std::string url = "file:" + output_.temporary_path().string();
    // The container frees its url itself, so it needs a copy from FFmpeg's allocator. The "file:"
    // prefix keeps a colon in the path from being read as a protocol name.
    container_->url = av_strdup(url.c_str());
    status = avio_open(&container_->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (status < 0) fail(status, "the file");
    AVDictionary* muxing = nullptr;
    if (format == RecordFormat::mp4) av_dict_set(&muxing, "movflags", "+faststart", 0);
    status = avformat_write_header(container_, &muxing);
    av_dict_free(&muxing);
    if (status < 0) fail(status, "the file");

    frame_->format = codec_->pix_fmt;
    frame_->width = width;
    frame_->height = height;
    status = av_frame_get_buffer(frame_, 0);
    if (status < 0) fail(status, "a frame");
    // Started only when everything add_frame uses is ready. A single worker keeps the pictures in
    // order, as the row comparison and the timestamps need.
    pictures_ = std::make_unique<WorkerQueue<std::unique_ptr<Surface>>>(
        1, WorkerQueueLimits{.most_waiting = 4, .reuse_jobs = true},
        [this](unsigned) { return [this](std::unique_ptr<Surface>& picture) { add_frame(*picture); }; });
}

VideoEncoder::~VideoEncoder() = default;

VideoEncoder::FreeHandles::~FreeHandles() {
    // Closed before the container that holds it is freed; after a successful finish the pointer is
    // already null. The stream has no call of its own because it belongs to the container. When
    // the constructor throws, ~VideoEncoder does not run, but this member's destructor does.
    if (encoder.container_ && encoder.container_->pb) avio_closep(&encoder.container_->pb);
    avformat_free_context(encoder.container_);
    avcodec_free_context(&encoder.codec_);
    av_frame_free(&encoder.frame_);
    av_packet_free(&encoder.packet_);
}

// Small magnitudes are errno values, so AVERROR(ENOSPC), -28 on Linux, is reported as errno 28;
// FFmpeg's four-character tags are far above 4096 and go through error_text.
void VideoEncoder::fail(int error, const char* what) {
    // Errors of the file system come as negated errno values, FFmpeg's own
    // as tags; the message names the file either way.
    std::string message = error < 0 && -error < 4096 ? cannot_write(output_.path(), -error)
                                                     : "cannot write " + output_.path().string() + ": " + error_text(error);
    if (std::strcmp(what, "the file") != 0) message.append(" (").append(what).append(")");
    throw OutputError(message);
}

void VideoEncoder::present(const Surface& surface, std::uint64_t time_ns) {
    if (!range_.contains(time_ns)) return;
    pictures_->push_with([&](std::unique_ptr<Surface>& picture) {
        // A job that comes back for reuse still holds its Surface, so it is overwritten and
        // allocation happens only for an empty one.
        if (picture) {
            *picture = surface;
        } else {
            picture = std::make_unique<Surface>(surface);
        }
    });
    ++next_pts_;
}

void VideoEncoder::add_frame(const Surface& surface) {
    // The buffer keeps its pixels when it is made writable (they are copied
    // if the encoder still holds it), so only the changed rows are filled.
    const int status = av_frame_make_writable(frame_);
    if (status < 0) fail(status, "a frame");
    // Has to see each picture before the fill, since the rows it marks as changed are relative to
    // what the buffer already shows.
    rows_.take(surface);
    const FramePlanes planes{{frame_->data[0], frame_->data[1], frame_->data[2]},
                             {frame_->linesize[0], frame_->linesize[1], frame_->linesize[2]}};
    if (codec_->pix_fmt == AV_PIX_FMT_YUV420P) {
        fill_planar(surface, rows_, yuv_, scale_, planes);
    } else {
        fill_packed(surface, rows_, packed_, scale_, planes);
    }
    // Counts in ticks of 1/60 s from the first frame in the range, so frame 90 lies at 1.5 s and
    // the file starts at 0 even when the range does not.
    frame_->pts = frame_pts_++;
    encode(frame_);
}

void VideoEncoder::encode(AVFrame* frame) {
    int status = avcodec_send_frame(codec_, frame);
    if (status < 0) fail(status, "the encoder");
    // One frame may give no packet or several. Draining until the codec asks for more input
    // (EAGAIN) or is flushed (EOF) leaves it ready to accept the next frame.
    for (;;) {
        status = avcodec_receive_packet(codec_, packet_);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
        if (status < 0) fail(status, "the encoder");
        // Writing the header may change the stream's time base: Matroska counts milliseconds, so
        // tick 1 of 1/60 s becomes 17.
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        status = av_interleaved_write_frame(container_, packet_);
        if (status < 0) fail(status, "the file");
    }
}

void VideoEncoder::finish(std::uint64_t) {
    // The order matters: the worker must be done with the codec before it is flushed here, the
    // trailer needs all packets written, and closing the file can still report a write error. The
    // commit comes last, so a failure in any earlier step throws before it.
    pictures_->finish();
    if (next_pts_ == 0) throw OutputError("no frame lies in the range of --from and --to; nothing written");
    encode(nullptr);
    int status = av_write_trailer(container_);
    if (status < 0) fail(status, "the file");
    status = avio_closep(&container_->pb);
    if (status < 0) fail(status, "the file");
    output_.commit();
}

}  // namespace vga
