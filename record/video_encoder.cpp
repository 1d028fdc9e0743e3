#include "record/video_encoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <string>

#include "record/scaled_rows.hpp"


namespace vga {

namespace {

struct Settings {
    const char* container;
    const char* codec;
    AVPixelFormat pixels;
    // Encoder options, "key=value:key=value".
    const char* options;
};

// H.264: the fastest preset at a low constant rate factor keeps one-pixel
// red lines on black red and sharp (every attribute comes back in tests). VP9: the real-time path with row threads, good enough for the
// web and far faster than the best-quality one. FFV1: level 3 with slices so
// that it encodes on every core; bgr0 holds the palette colours exactly.
Settings settings_for(RecordFormat format) {
    switch (format) {
        case RecordFormat::mp4: return {"mp4", "libx264", AV_PIX_FMT_YUV420P, "preset=ultrafast:crf=20"};
        case RecordFormat::webm:
            return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, "deadline=realtime:cpu-used=8:row-mt=1:crf=15:b=0"};
        default: return {"matroska", "ffv1", AV_PIX_FMT_BGR0, "level=3:slices=16:slicecrc=1"};
    }
}

// The palette in BT.709 limited-range Y'CbCr, as FFmpeg's own converter
// gives it, so the file's colours are what a player expects from its tags.
std::array<std::array<std::uint8_t, 3>, 16> palette_in_yuv() {
    constexpr int width = 16, height = 2;
    std::array<std::uint8_t, width * height * 3> rgb{};
    for (int y = 0; y < height; ++y) {
        for (int a = 0; a < 16; ++a) {
            std::uint8_t* pixel = rgb.data() + (y * width + a) * 3;
            pixel[0] = palette[a].red, pixel[1] = palette[a].green, pixel[2] = palette[a].blue;
        }
    }
    std::array<std::array<std::uint8_t, width * height>, 3> planes{};
    SwsContext* converter = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV444P,
                                           SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                           nullptr);
    if (!converter) throw OutputError("the colour converter is not available");
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(converter, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    const std::uint8_t* source[] = {rgb.data()};
    const int source_stride[] = {width * 3};
    std::uint8_t* target[] = {planes[0].data(), planes[1].data(), planes[2].data()};
    const int target_stride[] = {width, width, width};
    sws_scale(converter, source, source_stride, 0, height, target, target_stride);
    sws_freeContext(converter);
    std::array<std::array<std::uint8_t, 3>, 16> table{};
    for (int a = 0; a < 16; ++a) table[a] = {planes[0][a], planes[1][a], planes[2][a]};
    return table;
}

std::string error_text(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

}  // namespace

VideoEncoder::VideoEncoder(const std::filesystem::path& path, RecordFormat format, int scale, FrameRange range)
    : output_(path), format_(format), scale_(scale), range_(range) {
    av_log_set_level(AV_LOG_ERROR);
    const Settings settings = settings_for(format);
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
    if (settings.pixels == AV_PIX_FMT_YUV420P) {
        codec_->color_range = AVCOL_RANGE_MPEG;
        codec_->colorspace = AVCOL_SPC_BT709;
        codec_->color_primaries = AVCOL_PRI_BT709;
        codec_->color_trc = AVCOL_TRC_IEC61966_2_1;
        yuv_ = palette_in_yuv();
    } else {
        for (int a = 0; a < 16; ++a) {
            packed_[a] = static_cast<std::uint32_t>(palette[a].blue) | static_cast<std::uint32_t>(palette[a].green) << 8 |
                         static_cast<std::uint32_t>(palette[a].red) << 16;
        }
    }
    if (container_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* options = nullptr;
    av_dict_parse_string(&options, settings.options, "=", ":", 0);
    status = avcodec_open2(codec_, codec, &options);
    av_dict_free(&options);
    if (status < 0) fail(status, "the encoder");
    status = avcodec_parameters_from_context(stream_->codecpar, codec_);
    if (status < 0) fail(status, "the encoder");
    stream_->time_base = codec_->time_base;
    stream_->avg_frame_rate = codec_->framerate;

    // Matroska and MP4 go back to the start to fill in the index, so the
    // writer opens the temporary file by name.
    const std::string url = "file:" + output_.temporary_path().string();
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
    pictures_ = std::make_unique<WorkerQueue<std::unique_ptr<Surface>>>(
        1, WorkerQueueLimits{.most_waiting = 4, .reuse_jobs = true},
        [this](unsigned) { return [this](std::unique_ptr<Surface>& picture) { add_frame(*picture); }; });
}

VideoEncoder::~VideoEncoder() {
    pictures_.reset();  // unwinding from an error: the rest is not encoded
    if (container_ && container_->pb) avio_closep(&container_->pb);
    avformat_free_context(container_);
    avcodec_free_context(&codec_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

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
    find_changed_rows(surface);
    if (codec_->pix_fmt == AV_PIX_FMT_YUV420P) {
        fill_planar(surface);
    } else {
        fill_packed(surface);
    }
    frame_->pts = frame_pts_++;
    encode(frame_);
}

void VideoEncoder::find_changed_rows(const Surface& surface) {
    const bool first = in_frame_.empty();
    if (first) in_frame_.resize(screen_pixels);
    for (int y = 0; y < screen_height; ++y) {
        std::uint8_t* shown = in_frame_.data() + static_cast<std::ptrdiff_t>(y) * screen_width;
        const bool changed = first || std::memcmp(shown, surface.row(y), screen_width) != 0;
        if (changed) std::memcpy(shown, surface.row(y), screen_width);
        row_changed_[static_cast<std::size_t>(y)] = changed;
    }
}

// Each source row is looked up in the palette once, at its own width, and
// then enlarged; the rows a source row covers are copies of the first. The
// loops read everything through local copies: stores of bytes may alias
// anything, which would make the compiler reload members on every pixel.
void VideoEncoder::fill_planar(const Surface& surface) {
    const int scale = scale_, width = screen_width * scale;
    std::array<std::uint8_t, 16> luma_of{}, blue_of{}, red_of{};
    for (std::size_t a = 0; a < 16; ++a) luma_of[a] = yuv_[a][0], blue_of[a] = yuv_[a][1], red_of[a] = yuv_[a][2];
    std::uint8_t source[screen_width];
    const std::ptrdiff_t luma_stride = frame_->linesize[0];
    for (int y = 0; y < screen_height; ++y) {
        if (!row_changed_[static_cast<std::size_t>(y)]) continue;
        const std::uint8_t* attributes = surface.row(y);
        for (int x = 0; x < screen_width; ++x) source[x] = luma_of[attributes[x]];
        std::uint8_t* target = frame_->data[0] + static_cast<std::ptrdiff_t>(y) * scale * luma_stride;
        scale_row(source, screen_width, scale, target);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(target + copy * luma_stride, target, static_cast<std::size_t>(width));
    }
    // Each chroma sample takes the source pixel under its top-left luma
    // sample, (2x / scale, 2y / scale); from scale 2 on that pixel covers the
    // whole 2 x 2 block, and at scale 2 the chroma planes have the source's
    // own size.
    const int chroma_width = width / 2, chroma_height = screen_height * scale / 2;
    const std::ptrdiff_t blue_stride = frame_->linesize[1], red_stride = frame_->linesize[2];
    int previous_row = -1;
    for (int y = 0; y < chroma_height; ++y) {
        std::uint8_t* blue = frame_->data[1] + y * blue_stride;
        std::uint8_t* red = frame_->data[2] + y * red_stride;
        const int source_row = 2 * y / scale;
        if (!row_changed_[static_cast<std::size_t>(source_row)]) continue;
        if (source_row == previous_row) {
            std::memcpy(blue, blue - blue_stride, static_cast<std::size_t>(chroma_width));
            std::memcpy(red, red - red_stride, static_cast<std::size_t>(chroma_width));
            continue;
        }
        previous_row = source_row;
        const std::uint8_t* attributes = surface.row(source_row);
        if (scale == 2) {
            for (int x = 0; x < chroma_width; ++x) blue[x] = blue_of[attributes[x]];
            for (int x = 0; x < chroma_width; ++x) red[x] = red_of[attributes[x]];
        } else {
            for (int x = 0; x < chroma_width; ++x) blue[x] = blue_of[attributes[2 * x / scale]];
            for (int x = 0; x < chroma_width; ++x) red[x] = red_of[attributes[2 * x / scale]];
        }
    }
}

void VideoEncoder::fill_packed(const Surface& surface) {
    const int scale = scale_, width = screen_width * scale;
    const std::array<std::uint32_t, 16> table = packed_;
    const std::ptrdiff_t stride = frame_->linesize[0];
    for (int y = 0; y < screen_height; ++y) {
        if (!row_changed_[static_cast<std::size_t>(y)]) continue;
        const std::uint8_t* attributes = surface.row(y);
        std::uint8_t* first = frame_->data[0] + static_cast<std::ptrdiff_t>(y) * scale * stride;
        auto* target = reinterpret_cast<std::uint32_t*>(first);
        if (scale == 1) {
            for (int x = 0; x < screen_width; ++x) target[x] = table[attributes[x]];
        } else if (scale == 2) {
            for (int x = 0; x < screen_width; ++x) target[2 * x] = target[2 * x + 1] = table[attributes[x]];
        } else {
            for (int x = 0; x < width; ++x) target[x] = table[attributes[x / scale]];
        }
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(first + copy * stride, first, static_cast<std::size_t>(width) * 4);
    }
}

void VideoEncoder::encode(AVFrame* frame) {
    int status = avcodec_send_frame(codec_, frame);
    if (status < 0) fail(status, "the encoder");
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
