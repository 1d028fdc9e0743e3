// The state behind the display services: surface, text cursor, keyboard
// queue and virtual clock, with the figures of each scene play. The free
// operations of display.hpp act on the one installed Display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/clock.hpp"
#include "display/keyboard.hpp"
#include "display/platform.hpp"
#include "display/surface.hpp"
#include "display/text.hpp"

namespace vga {

enum class Operation { draw_line, fill_box, draw_circle, clear_screen, set_text_cursor, print_text, poll_key };
inline constexpr std::size_t operation_count = 7;
inline constexpr std::array<const char*, operation_count> operation_names = {
    "draw_line", "fill_box", "draw_circle", "clear_screen", "set_text_cursor", "print_text", "poll_key"};

struct PlayFigures {
    std::string name;
    std::array<std::uint64_t, operation_count> calls{};
    std::uint64_t delay_passes = 0;
    std::uint64_t virtual_ns = 0;
    std::uint64_t presents = 0;
};

// Watches a run: every presented frame, and the end of every scene play.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void frame_presented(const Surface&) {}
    virtual void play_ended(const PlayFigures&, const Surface&) {}
    virtual void program_ended() {}
};

// A key that enters the queue once the virtual clock reaches `at_ns`.
struct ScheduledKey {
    std::string key;
    std::uint64_t at_ns;
};

class Display {
public:
    explicit Display(Platform& platform) : platform_(platform) {}

    void watch(RunObserver& observer) { observers_.push_back(&observer); }
    void schedule_key(ScheduledKey key);

    void set_graphics_mode();
    void draw_line(float x1, float y1, float x2, float y2, int colour);
    void fill_box(float x1, float y1, float x2, float y2, int colour);
    void draw_circle(float cx, float cy, float radius, int colour);
    void clear_screen();
    void set_text_cursor(int row, int column);
    void print_text(std::string_view text);
    std::string poll_key();
    [[noreturn]] void end_program();
    void count_delay_passes(std::uint64_t passes);

    void begin_play(std::string_view name);
    void end_play();

    const Surface& surface() const { return surface_; }
    const TextCursor& cursor() const { return cursor_; }
    const VirtualClock& clock() const { return clock_; }
    const std::vector<PlayFigures>& plays() const { return plays_; }

private:
    void charge(Operation operation, std::uint64_t ns);
    void charge_time(std::uint64_t ns);
    PlayFigures* current_play();

    Platform& platform_;
    Surface surface_;
    TextCursor cursor_;
    KeyQueue keys_;
    VirtualClock clock_;
    std::vector<ScheduledKey> scheduled_keys_;  // in order of time
    std::vector<RunObserver*> observers_;
    std::vector<PlayFigures> plays_;
    bool in_play_ = false;
    std::uint64_t play_start_ns_ = 0;
};

// Makes `display` the implicit surface of the free operations; nullptr
// uninstalls it.
void install_display(Display* display);

}  // namespace vga
