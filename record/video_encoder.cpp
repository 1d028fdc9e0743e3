#include "record/video_encoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <cstring>
#include <optional>
#include <string>

#include "display/shown_text.hpp"
#include "record/codec_settings.hpp"
#include "record/encoder_probe.hpp"
#include "record/library_messages.hpp"
#include "record/video_fill.hpp"
#include "workers/memory_limit.hpp"
#include "workers/stacks.hpp"
#include "workers/usable_cores.hpp"

namespace vga {

namespace {

std::string error_text(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// Gives `codec` the picture's size, pixel format and rate, and the colours'
// meaning for the 4:2:0 formats.
// `threads` 0 lets the codec count the cores.
void configure(AVCodecContext* codec, const CodecSettings& settings, int width, int height, bool global_header,
               unsigned threads) {
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = settings.pixels;
    codec->time_base = {1, 60};
    codec->framerate = {60, 1};
    codec->thread_count = static_cast<int>(threads);
    if (settings.pixels == AV_PIX_FMT_YUV420P) {
        codec->color_range = AVCOL_RANGE_MPEG;
        codec->colorspace = AVCOL_SPC_BT709;
        codec->color_primaries = AVCOL_PRI_BT709;
        codec->color_trc = AVCOL_TRC_IEC61966_2_1;
    }
    if (global_header) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

// Whether the encoder opens with `settings` and encodes, tried in a child
// process (see encoder_probe.hpp): some of its memory is taken only once
// frames pass through each of its stages, so a few black frames do, with
// the end.
bool opens_apart(const AVCodec* codec, const CodecSettings& settings, unsigned threads, int width, int height,
                 bool global_header) {
    return opens_in_child([&] {
        AVCodecContext* context = avcodec_alloc_context3(codec);
        AVFrame* frame = av_frame_alloc();
        AVPacket* packet = av_packet_alloc();
        if (!context || !frame || !packet) return false;
        configure(context, settings, width, height, global_header, threads);
        AVDictionary* options = codec_options(settings, threads);
        if (avcodec_open2(context, codec, &options) < 0) return false;
        frame->format = context->pix_fmt;
        frame->width = width;
        frame->height = height;
        if (av_frame_get_buffer(frame, 0) < 0) return false;
        for (int plane = 0; plane < 3 && frame->data[plane]; ++plane)
            std::memset(frame->data[plane], plane == 0 ? 16 : 128,
                        static_cast<std::size_t>(frame->linesize[plane]) * (plane == 0 ? height : height / 2));
        constexpr int probe_frames = 180;  // as many as it holds at once, and more
        for (int k = 0; k <= probe_frames; ++k) {
            if (k < probe_frames) {
                if (av_frame_make_writable(frame) < 0) return false;
                frame->data[0][(k * 7919) % (frame->linesize[0] * height)] ^= 0xff;  // each frame its own
                frame->pts = k;
            }
            if (avcodec_send_frame(context, k < probe_frames ? frame : nullptr) < 0) return false;
            int status = 0;
            while ((status = avcodec_receive_packet(context, packet)) >= 0) av_packet_unref(packet);
            if (status != AVERROR(EAGAIN) && status != AVERROR_EOF) return false;
        }
        return true;
    }, std::size_t{128} << 20);  // a whole path took 25 MB more than the probe, whatever the threads
}

// An encoder's buffers and stacks grow with its threads. Under a limit on
// memory, the most threads up to the usable cores with which it opens
// apart: halving
// the count until one opens, then between that and the last that did not;
// 0 where even one thread does not fit.
unsigned threads_within_limit(const AVCodec* codec, const CodecSettings& settings, int width, int height,
                                  bool global_header) {
    const auto opens = [&](unsigned threads) {
        return opens_apart(codec, settings, threads, width, height, global_header);
    };
    unsigned too_many = usable_cores() + 1, fits = usable_cores();
    while (!opens(fits)) {
        if (fits == 1) return 0;
        too_many = fits;
        fits = (fits + 1) / 2;
    }
    while (too_many - fits > 1) {
        const unsigned between = fits + (too_many - fits) / 2;
        (opens(between) ? fits : too_many) = between;
    }
    return fits;
}

// SVT-AV1 starts a hundred threads and more, and gives each at least a
// megabyte of stack, enough for its own work: the usual 8 MiB each would
// take most of a limit on address space for stacks never used.
constexpr std::size_t svt_stack_bytes = std::size_t{1} << 20;

}  // namespace

VideoEncoder::VideoEncoder(const std::filesystem::path& path, RecordFormat format, VideoQuality quality, int scale)
    : output_(path), scale_(scale) {
    keep_ffmpeg_messages();
    const CodecSettings settings = codec_settings(format, quality);
    const int width = screen_width * scale, height = screen_height * scale;

    int status = avformat_alloc_output_context2(&container_, nullptr, settings.container, nullptr);
    if (status < 0) fail(status, "the container");
    const AVCodec* codec = avcodec_find_encoder_by_name(settings.codec);
    if (!codec) throw OutputError(std::string("the encoder ") + settings.codec + " is not available");
    const bool global_header = (container_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    // Matroska and MP4 go back to the start to fill in the index, so the
    // writer opens the temporary file by name. Before the encoder: once
    // SVT-AV1 has started, a failure costs its whole clean-up.
    const std::string url = "file:" + output_.temporary_path().string();
    container_->url = av_strdup(url.c_str());
    status = avio_open(&container_->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (status < 0) fail(status, "the file");
    const bool svt = is_svt_av1(settings);
    std::optional<ThreadStacksOf> small_stacks;
    if (svt) small_stacks.emplace(svt_stack_bytes);
    // Without a limit the codec counts the cores (SVT-AV1 is told them).
    unsigned threads = 0;
    // Under a limit, it opens apart first: run out of memory or threads
    // while it starts, SVT-AV1 hangs in its own clean-up.
    const std::optional<MemoryLimit> memory = memory_limit();
    const std::optional<std::string> processes = thread_limit();
    if (memory || processes) {
        threads = threads_within_limit(codec, settings, width, height, global_header);
        if (threads == 0) {
            const std::string limits = memory && processes ? memory->name + ", " + *processes
                                       : memory            ? memory->name
                                                           : *processes;
            throw OutputError("cannot record " + shown(path.string()) + ": the encoder " + settings.codec +
                              " cannot start within this run's limits (" + limits + ")");
        }
    }
    stream_ = avformat_new_stream(container_, nullptr);
    codec_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!stream_ || !codec_ || !frame_ || !packet_) fail(AVERROR(ENOMEM), "the encoder");

    configure(codec_, settings, width, height, global_header, threads);
    if (settings.pixels == AV_PIX_FMT_YUV420P) {
        yuv_ = palette_in_yuv();
    } else {
        packed_ = palette_in_bgr0();
    }

    AVDictionary* options = codec_options(settings, threads > 0 ? threads : usable_cores());
    status = avcodec_open2(codec_, codec, &options);
    const std::string unknown = unknown_options(options);
    av_dict_free(&options);
    small_stacks.reset();
    if (status < 0) fail(status, "the encoder");
    if (!unknown.empty()) throw OutputError(std::string(settings.codec) + " does not know the options " + unknown);
    status = avcodec_parameters_from_context(stream_->codecpar, codec_);
    if (status < 0) fail(status, "the encoder");
    stream_->time_base = codec_->time_base;
    stream_->avg_frame_rate = codec_->framerate;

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
    pictures_ = std::make_unique<WorkerQueue<std::unique_ptr<Surface>>>(
        1, WorkerQueueLimits{.most_waiting = 4, .reuse_jobs = true},
        [this](unsigned) { return [this](std::unique_ptr<Surface>& picture) { add_frame(*picture); }; });
}

VideoEncoder::~VideoEncoder() = default;

VideoEncoder::FreeHandles::~FreeHandles() {
    // SVT-AV1's clean-up waits for the end of the stream, for ever where no
    // end was sent: an encoder left open half-way (a later step failed) is
    // told the end first, and what it still gives is dropped.
    if (encoder.codec_ && avcodec_is_open(encoder.codec_) && !encoder.ended_ && encoder.packet_ &&
        avcodec_send_frame(encoder.codec_, nullptr) >= 0) {
        while (avcodec_receive_packet(encoder.codec_, encoder.packet_) >= 0) av_packet_unref(encoder.packet_);
    }
    if (encoder.container_ && encoder.container_->pb) avio_closep(&encoder.container_->pb);
    avformat_free_context(encoder.container_);
    avcodec_free_context(&encoder.codec_);
    av_frame_free(&encoder.frame_);
    av_packet_free(&encoder.packet_);
}

void VideoEncoder::fail(int error, const char* what) {
    // Errors of the file system come as negated errno values, FFmpeg's own
    // as tags; the message names the file either way.
    std::string message = error < 0 && -error < 4096 ? cannot_write(output_.path(), -error)
                                                     : "cannot write " + shown(output_.path().string()) + ": " + error_text(error);
    if (std::strcmp(what, "the file") != 0) message.append(" (").append(what).append(")");
    // FFmpeg's own words say what it could not do.
    if (const std::string said = last_ffmpeg_message(); !said.empty()) message.append("; FFmpeg: ").append(said);
    throw OutputError(message);
}

void VideoEncoder::present(const Surface& surface, std::uint64_t) {
    pictures_->push_with([&](std::unique_ptr<Surface>& picture) {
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
    if (!frame) ended_ = true;
    for (;;) {
        status = avcodec_receive_packet(codec_, packet_);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
        if (status < 0) fail(status, "the encoder");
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
