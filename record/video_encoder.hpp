// Video files through FFmpeg's libraries: H.264 in MP4 (index at the
// front), AV1 in WebM, and lossless FFV1 in Matroska whose frames give back
// every attribute; codec_settings.hpp has the codec of each quality level.
// 60 frames per second, constant: frame i is the picture of the i-th present
// in the range.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "workers/worker_queue.hpp"
#include "output/output_file.hpp"
#include "record/changed_rows.hpp"
#include "record/frame_sink.hpp"
#include "record/record_format.hpp"
#include "record/video_colours.hpp"
#include "record/video_quality.hpp"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace vga {

class VideoEncoder final : public FrameSink {
public:
    // Opens the encoder and the temporary file; throws OutputError.
    VideoEncoder(const std::filesystem::path& path, RecordFormat format, VideoQuality quality, int scale);
    ~VideoEncoder() override;
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    void present(const Surface& surface, std::uint64_t time_ns) override;
    void finish(std::uint64_t end_ns) override;

private:
    void add_frame(const Surface& surface);
    // Sends `frame` (nullptr: the end) and writes every packet it gives.
    void encode(AVFrame* frame);
    [[noreturn]] void fail(int error, const char* what);

    OutputFile output_;
    int scale_;
    AVFormatContext* container_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool ended_ = false;  // the end of the stream sent to the encoder
    // Frees the handles above, also when opening fails half-way.
    struct FreeHandles {
        VideoEncoder& encoder;
        ~FreeHandles();
    } free_handles_{*this};
    std::int64_t next_pts_ = 0;   // frames handed over
    std::int64_t frame_pts_ = 0;  // frames encoded (the encoder's thread)
    // Per attribute: Y, Cb, Cr for the planar formats, or a packed pixel.
    YuvColours yuv_{};
    std::array<std::uint32_t, 16> packed_{};
    ChangedRows rows_;  // what the frame's buffer shows (the encoder's thread)

    // The encoder's own thread turns the pictures into frames and encodes
    // them while the demo draws the next ones. Last, so that it stops
    // first: unwinding from an error, the rest is not encoded.
    std::unique_ptr<WorkerQueue<std::unique_ptr<Surface>>> pictures_;
};

}  // namespace vga
