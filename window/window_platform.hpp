// The window: an SDL2 window that shows 640 x 480 pictures scaled by a whole
// factor, its title, fullscreen and the host's stop signals.
// What it shows and when is the window player's (window_player.hpp).
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "display/surface.hpp"
#include "window/stop_signals.hpp"
#include "window/window_layout.hpp"
#include "command_line/window_settings.hpp"

namespace vga {

class Screen;

class HostWindow {
public:
    explicit HostWindow(const WindowSettings& settings);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Opens and shows the window. Throws FatalError("Illegal function
    // call", why) when the host cannot show it.
    void open();
    // Gives the screen back as it was at start; safe to call more than once.
    void close();

    // The next host event that is the player's (keys, typed text, the
    // mouse), after
    // the window's own (exposure, resizing, a lost device) are dealt with;
    // empty when none is waiting. Throws ProgramExit{0} when the user closes
    // the window, ProgramExit{128 + signal} after SIGINT or SIGTERM, and
    // ProgramExit{1} after saying so when the window was destroyed from
    // outside.
    std::optional<SDL_Event> next_event();
    void stop_if_asked();

    // Shows the picture and, with `bar`, the bar in its last osd_height rows
    // below it (only where bar_below()); only what changed since the last
    // show goes to the screen, unless the window needs a whole repaint.
    void show(const Surface& picture, const Surface* bar = nullptr);
    // Whether the window has room for the bar below the picture rather than
    // over it, as a fullscreen picture leaves in the margin.
    bool bar_below() const;
    bool shows(const Surface& picture) const { return !redraw_needed_ && shown_version_ == picture.version(); }

    // What ends the run when the connection to the display is lost: called
    // from within Xlib, which must not run again, so it never returns (the
    // program ends with status 1 if it does).
    void on_display_lost(std::function<void()> finish) { display_lost_ = std::move(finish); }
    // Called by the IO error handler once it has said the display is lost:
    // calls what on_display_lost set.
    void display_lost();

    void set_title(const std::string& title);
    bool fullscreen() const { return fullscreen_; }
    void toggle_fullscreen();
    // The picture fitted to a larger window, or at its largest whole factor.
    Fit fit() const { return fit_; }
    void toggle_fit();
    // The picture pixel under a point of the window (as mouse events give
    // it); empty outside the picture.
    std::optional<PicturePoint> picture_point(int x, int y) const;
    // The bar pixel under a point of the window while the bar is below the
    // picture, in the picture's rows the bar would cover over it; empty
    // outside it.
    std::optional<PicturePoint> bar_point(int x, int y) const;
    // How often the display shows a new picture.
    std::int64_t refresh_ns() const { return refresh_ns_; }

private:
    [[noreturn]] void fail(const std::string& why);
    // Lets go of a window destroyed from outside without asking SDL to
    // tear it down.
    void abandon();
    // True when the event is the window's own, or not meant for anyone.
    bool take_window_event(const SDL_Event& event);
    // Keys down as the window gains the focus count as held, not pressed,
    // until they are released.
    void note_held_keys();
    void take_x_event(const XEvent& event);

    WindowSettings settings_;
    bool fullscreen_;
    Fit fit_ = Fit::fitted;
    bool sdl_started_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Screen> screen_;
    std::int64_t refresh_ns_ = 16'666'667;
    bool redraw_needed_ = true;
    std::uint64_t shown_version_ = 0;
    std::string shown_title_;
    StopSignals stop_signals_;
    std::function<void()> display_lost_;
    XErrorHandler old_x_error_handler_ = nullptr;
    std::array<bool, SDL_NUM_SCANCODES> held_keys_{};
    bool drop_next_text_ = false;
    // On X, X's own events come (as SDL_SYSWMEVENT) before SDL's: the keys
    // down as the focus came, by X's key code, stay held until released.
    bool x_keys_ = false;
    ::Display* x_display_ = nullptr;
    ::Window x_window_ = 0;
    std::array<bool, 256> held_x_keys_{};
    bool x_key_press_ = false;   // the last event was X's key press
    bool x_press_held_ = false;  // of a key held since the focus came
};

}  // namespace vga
