#include "player/producer.hpp"

#include <memory>
#include <optional>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "display/session.hpp"
#include "numeric/fatal.hpp"

namespace vga {

namespace {

// The producer's door: no window, its presents cut the log into segments
// with a keyframe each; as a watcher of the run it puts the scene plays into
// the frames' record.
class FrameWriter final : public Platform, public RunObserver {
public:
    FrameWriter(PathFrames& frames, const FramesWritten& written, const std::atomic<bool>& stopping,
                const AtPresent& at_present)
        : frames_(frames),
          write_from_(written.from),
          stop_at_frames_(written.stop_at_frames),
          awaited_(written.awaited),
          stopping_(stopping),
          at_present_(at_present),
          sink_(frames, stretch_) {}

    void follow(DisplaySession& display) {
        display_ = &display;
        display.watch(*this);
        if (write_from_ == 0) start_log();  // the whole path is written, set_graphics_mode first
    }
    void close_log() {
        if (log_) log_->close();
    }
    std::size_t stretch() const { return stretch_; }
    // Whether it stopped where the frames were produced already.
    bool met_frames() const { return met_frames_; }

    void open() override {}
    void present(const Surface& surface, std::uint64_t index, std::uint64_t) override {
        if (at_present_) at_present_(index);
        if (stopping_.load(std::memory_order_relaxed)) throw ProgramExit{0};
        if (index < write_from_) return;
        if (index == write_from_) {
            stretch_ = frames_.begin_stretch(index, surface);
            start_log();
            return;
        }
        // The session wrote the present's marker into the log before this.
        if (index % PathFrames::keyframe_interval != 0) {
            if (awaited_ && index == awaited_->load(std::memory_order_relaxed)) {
                log_->close();  // hands its chunk over; the segment goes on in the next log
                frames_.publish(stretch_, index);
                start_log();
            }
            return;
        }
        log_->close();
        frames_.add_keyframe(stretch_, index, surface);
        frames_.publish(stretch_, index);
        if (stop_at_frames_ && frames_.available(index + 1)) {
            met_frames_ = true;
            throw ProgramExit{0};
        }
        start_log();
    }
    void play_started(const ScenePlay& play) override {
        if (play.first_frame > write_from_) frames_.add_play(play);
    }
    void play_ended(const ScenePlay& play, const Surface&) override { frames_.end_play(play); }
    void close() override {}

private:
    // The chunks of the log go to the segment being written.
    class SegmentSink final : public ChunkSink {
    public:
        SegmentSink(PathFrames& frames, const std::size_t& stretch) : frames_(frames), stretch_(stretch) {}
        std::unique_ptr<DrawingChunk> hand_over(std::unique_ptr<DrawingChunk> full) override {
            frames_.add_chunk(stretch_, std::move(full));
            return std::make_unique<DrawingChunk>();
        }
        void close() override {}

    private:
        PathFrames& frames_;
        const std::size_t& stretch_;
    };

    void start_log() {
        log_.emplace(sink_);
        display_->log_drawing(&*log_);
    }

    PathFrames& frames_;
    std::uint64_t write_from_;
    bool stop_at_frames_;
    const std::atomic<std::uint64_t>* awaited_;
    const std::atomic<bool>& stopping_;
    const AtPresent& at_present_;
    std::size_t stretch_ = PathFrames::first_stretch;
    bool met_frames_ = false;
    DisplaySession* display_ = nullptr;
    SegmentSink sink_;
    std::optional<DrawingLog> log_;
};

// The producer gives way to the thread that shows the frames.
void yield_to_the_door() {
#if defined(__linux__)
    // On Linux a thread id given here changes that thread alone. The result is ignored: without
    // the change the run goes on at its old priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
#endif
}

}  // namespace

Producer::Producer(PathFrames& frames, PlayPath play, std::vector<ScheduledKey> presses, std::uint64_t kept)
    : frames_(frames), play_(std::move(play)), presses_(std::move(presses)), kept_(kept), thread_([this] { run(); }) {}

Producer::~Producer() {
    stopping_ = true;
    thread_.join();
}

void produce_path(PathFrames& frames, const PlayPath& play, const std::vector<ScheduledKey>& presses,
                  const FramesWritten& written, const std::atomic<bool>& stopping, const AtPresent& at_present) {
    // Whatever fails, from the first allocation on, reaches the doors
    // through `frames`: thrown out of a producer's thread it would end the
    // program.
    try {
        FrameWriter writer(frames, written, stopping, at_present);
        // The session holds the 640 x 480 surface and more: too big for a
        // thread's stack, which a small limit makes smaller still.
        const auto session = std::make_unique<DisplaySession>(writer);
        DisplaySession& display = *session;
        for (const ScheduledKey& press : presses) display.schedule_key(press);
        writer.follow(display);
        play(display);
        if (stopping || writer.met_frames()) return;
        writer.close_log();
        // Whether a key typed after the end still reaches a poll.
        frames.note_poll(display.last_poll_ns());
        frames.finish(writer.stretch(), {display.clock().presents_taken(), display.clock().now()});
    } catch (...) {
        frames.fail(std::current_exception());
    }
}

StartProducer producer_thread() {
    return [](PathFrames& frames, const PlayPath& play, std::vector<ScheduledKey> presses, std::uint64_t kept) {
        // The frames are held by reference and must outlive the run; PathPlayer declares them
        // before its producer_ for that.
        return std::make_unique<Producer>(frames, play, std::move(presses), kept);
    };
}

void Producer::run() {
    yield_to_the_door();
    produce_path(frames_, play_, presses_, {kept_}, stopping_);
}

}  // namespace vga
