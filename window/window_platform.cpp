#include "window/window_platform.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "display/shown_text.hpp"
#include "numeric/fatal.hpp"
#include "window/window_layout.hpp"
#include "window/window_osd.hpp"
#include "window/window_probes.hpp"
#include "window/window_screen.hpp"
#include "window/video_drivers.hpp"
#include "window/wayland_seat.hpp"

namespace vga {

namespace {

std::string sdl_error() {
    const char* error = SDL_GetError();
    return (error && *error) ? error : "no reason given";
}

// SDL's stand-in drivers draw nowhere; a user who did not ask for one by name
// would get a demo playing to no screen at all.
bool draws_nowhere(const char* driver) {
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

bool asked_for(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && driver && std::strstr(asked, driver) != nullptr;
}

// SDL passes a title to X through the C locale, which has no em dash: the
// UTF-8 name that window managers show (_NET_WM_NAME) would keep the old
// title, and the failed conversion leaks. So on X the title is set here,
// with a plain-ASCII WM_NAME for window managers that know no other.
void set_window_title(SDL_Window* window, const std::string& title) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        SDL_SetWindowTitle(window, title.c_str());
        return;
    }
    ::Display* display = info.info.x11.display;
    const ::Window x_window = info.info.x11.window;
    XChangeProperty(display, x_window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    std::string ascii;
    for (const unsigned char c : title) {
        // A stand-in for each character beyond ASCII: its lead byte.
        if (c < 0x80 || c >= 0xC0) ascii += c < 0x80 ? static_cast<char>(c) : '-';
    }
    XStoreName(display, x_window, ascii.c_str());
    XFlush(display);
}

}  // namespace

HostWindow::HostWindow(const WindowSettings& settings) : settings_(settings), fullscreen_(settings.fullscreen) {}

HostWindow::~HostWindow() { close(); }

// An X error, as when the window is destroyed from outside (xdotool
// windowclose), would have Xlib print its own text and exit; it is noted
// here instead, and the run ends with the program's own words at the next
// look at the host's events. An error about another window is no such sign
// on its own: SDL asks about the frame a window manager puts around the
// window, which the manager destroys when the window is unmapped (openbox
// does), and the question can come just after. So the window is lost when an
// error names it, or when it is found gone after one that names another.
namespace {

::Window x_window_watched = 0;  // 0: not on X, where any error counts
volatile bool x_window_error = false;
volatile bool x_other_error = false;
char x_error_text[128];

int note_x_error(Display* display, XErrorEvent* error) {
    if (x_window_watched != 0 && error->resourceid != x_window_watched) {
        x_other_error = true;
    } else if (!x_window_error) {
        XGetErrorText(display, error->error_code, x_error_text, sizeof x_error_text);
        x_window_error = true;
    }
    return 0;
}

// A lost connection to the X server (the server ended, or it dropped this
// client: xdotool windowkill) goes to Xlib's IO error handler, after which
// Xlib ends the program; were the handler to return, SDL would wait for ever
// for events that cannot come. So the handler never returns: it says what
// happened and hands the run to the window's owner, which finishes the
// outputs without the display and ends the program.
HostWindow* watching_window = nullptr;
XIOErrorHandler old_io_error_handler = nullptr;

int take_lost_display(Display* display) {
    std::cerr << illegal_function_call << "\n"
              << shown(std::string("the display ") + DisplayString(display) +
                       " was lost (its X server ended or dropped the connection)")
              << "\n";
    if (HostWindow* window = std::exchange(watching_window, nullptr)) window->display_lost();
    std::cerr.flush();
    std::_Exit(1);
}

}  // namespace

void HostWindow::display_lost() {
    // Nothing of SDL's or Xlib's runs from here on; a stop signal ends the
    // program as it does once the window is closed.
    stop_signals_.restore();
    if (display_lost_) display_lost_();
}

void HostWindow::fail(const std::string& why) {
    close();
    throw FatalError(illegal_function_call, why + "; --headless needs no display");
}

void HostWindow::open() {
    if (window_) return;

    // The program's own handlers (StopSignals) give SIGINT and SIGTERM their statuses.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Before SDL's X11 driver starts: it chains its own handler to this one
    // and gives this one back when it ends.
    x_window_watched = 0;
    x_window_error = false;
    x_other_error = false;
    old_x_error_handler_ = XSetErrorHandler(note_x_error);
    watching_window = this;
    old_io_error_handler = XSetIOErrorHandler(take_lost_display);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Only drivers that show a picture are tried (video_drivers). SDL's
    // Wayland driver dies in SDL_Init on a compositor without a seat, so
    // such a compositor is passed over: X11 may still be there, and
    // otherwise the user learns why there is no window.
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    std::vector<std::string> drivers =
        video_drivers(SDL_getenv("SDL_VIDEODRIVER"), wayland || SDL_getenv("XDG_RUNTIME_DIR"));
    const bool seatless = without(drivers, "wayland").size() < drivers.size() &&
                          probe_wayland_seat() == WaylandSeat::none;
    if (seatless) drivers = without(std::move(drivers), "wayland");
    const std::string no_seat = "the Wayland compositor offers no seat (keyboard or pointer) to open a window with";
    sdl_started_ = true;  // from here on close() gives back whatever SDL took, hints included
    if (drivers.empty()) fail(no_seat);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver_hint(drivers).c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (seatless) fail(no_seat);
        if (!(display && *display) && !(wayland && *wayland))
            fail("no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
        fail("cannot reach the display to open a window on (" + sdl_error() + ")");
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (draws_nowhere(driver) && !asked_for(driver))
        fail(std::string("no display to open a window on (SDL found only its \"") + driver +
             "\" driver, which shows nothing)");

    int scale = settings_.scale;
    if (scale <= 0) {
        SDL_Rect usable{};
        scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? default_scale({usable.w, usable.h}) : 1;
    }
    // Hidden until the way of drawing is settled: a GPU renderer may
    // recreate the host window underneath.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("vgademo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_width * scale,
                               screen_height * scale, flags);
    if (!window_)
        fail("cannot open a " + std::to_string(screen_width * scale) + " x " + std::to_string(screen_height * scale) +
             " window (" + sdl_error() + ")");
    screen_ = make_renderer_screen(window_, false);
    if (!screen_) screen_ = make_framebuffer_screen(window_);
    if (!screen_) screen_ = make_renderer_screen(window_, true);  // slow, but a picture
    if (!screen_) fail("cannot draw in the window (" + sdl_error() + ")");
    // X's own key events tell a press from a key held since before the focus came.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    x_keys_ = SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11;
    if (x_keys_) {
        x_display_ = info.info.x11.display;
        x_window_ = info.info.x11.window;
        x_window_watched = x_window_;
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    screen_->set_fit(fit_);
    stop_signals_.install();  // from the moment the window can be seen
    SDL_ShowWindow(window_);
    refresh_ns_ = refresh_period_ns(window_);
    shown_title_ = "vgademo";
    SDL_StartTextInput();
}

void HostWindow::close() {
    screen_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdl_started_) {
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        sdl_started_ = false;
    }
    if (old_x_error_handler_) XSetErrorHandler(old_x_error_handler_);
    old_x_error_handler_ = nullptr;
    if (watching_window == this) {
        XSetIOErrorHandler(old_io_error_handler);
        watching_window = nullptr;
    }
    stop_signals_.restore();
}

namespace {

// The screen of a window destroyed from outside, held until the program ends.
Screen* abandoned_screen = nullptr;

}  // namespace

void HostWindow::abandon() {
    // SDL would hide the window before destroying it and wait for the X
    // server to say it is unmapped, which never comes for a window that is
    // gone: under a window manager that wait never ends. So nothing of SDL's
    // is torn down; the program ends soon after. What SDL holds stays
    // reachable, from here and from SDL's own state, and our X error handler
    // stays in place for anything SDL still sends, and so does the IO error
    // handler, which only says so should the connection be lost after all.
    abandoned_screen = screen_.release();
    window_ = nullptr;
    sdl_started_ = false;
    old_x_error_handler_ = nullptr;
    watching_window = nullptr;
    stop_signals_.restore();
}

void HostWindow::stop_if_asked() {
    if (const int number = StopSignals::take()) {
        close();
        throw ProgramExit{128 + number};
    }
}

std::optional<SDL_Event> HostWindow::next_event() {
    stop_if_asked();
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        // Only the text that comes straight after a held key's press is its
        // own, and only the press straight after X's key event is its.
        if (event.type != SDL_TEXTINPUT && event.type != SDL_KEYDOWN) drop_next_text_ = false;
        if (event.type != SDL_SYSWMEVENT && event.type != SDL_KEYDOWN) x_key_press_ = false;
        if (!take_window_event(event)) return event;
    }
    if (std::exchange(x_other_error, false) && !x_window_error) {
        // Still there? If not, asking names it in an error of its own.
        XWindowAttributes attributes;
        XGetWindowAttributes(x_display_, x_window_, &attributes);
    }
    if (x_window_error) {
        abandon();
        // The run ends as a closed window's does, so that its stats are
        // still written, but with the failure said first and status 1.
        std::cerr << illegal_function_call << "\n"
                  << shown(std::string("the window was lost to an X error (") + x_error_text +
                           "), as when it is destroyed from outside")
                  << "\n";
        throw ProgramExit{1};
    }
    return std::nullopt;
}

bool HostWindow::take_window_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: close(); throw ProgramExit{0};
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: close(); throw ProgramExit{0};
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED: redraw_needed_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: note_held_keys(); break;
                default: break;
            }
            return true;
        case SDL_RENDER_TARGETS_RESET: redraw_needed_ = true; return true;
        case SDL_RENDER_DEVICE_RESET:
            screen_->reset();
            redraw_needed_ = true;
            return true;
        case SDL_SYSWMEVENT:
            if (event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11) take_x_event(event.syswm.msg->msg.x11.event);
            return true;
        case SDL_KEYDOWN: {
            // A key held since before the window had the focus: SDL reports
            // it as a press (on X, from the server's list of keys down as
            // the focus comes, with no key event of X's before it, or at the
            // key's first repeat), and its repeats follow; none of it was
            // meant for the window.
            const SDL_Scancode scancode = event.key.keysym.scancode;
            if (x_keys_ && !event.key.repeat && (!std::exchange(x_key_press_, false) || x_press_held_))
                held_keys_[scancode] = true;
            const bool held = held_keys_[scancode];
            drop_next_text_ = held;
            return held;
        }
        case SDL_KEYUP: held_keys_[event.key.keysym.scancode] = false; return true;
        case SDL_TEXTINPUT: return std::exchange(drop_next_text_, false);  // the text of a held key's repeat
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: return false;
        default: return true;
    }
}

void HostWindow::take_x_event(const XEvent& event) {
    switch (event.type) {
        case FocusIn: {
            char down[32];
            XQueryKeymap(x_display_, down);
            for (std::size_t code = 0; code < held_x_keys_.size(); ++code)
                held_x_keys_[code] = (down[code / 8] >> (code % 8)) & 1;
            break;
        }
        case KeyPress:
            x_key_press_ = true;
            x_press_held_ = held_x_keys_[event.xkey.keycode & 0xFF];
            break;
        case KeyRelease: held_x_keys_[event.xkey.keycode & 0xFF] = false; break;
        default: break;
    }
}

void HostWindow::note_held_keys() {
    int count = 0;
    const Uint8* down = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count && scancode < SDL_NUM_SCANCODES; ++scancode)
        held_keys_[scancode] = down[scancode] != 0;
}

void HostWindow::toggle_fullscreen() {
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        fullscreen_ = !fullscreen_;
    redraw_needed_ = true;
}

void HostWindow::toggle_fit() {
    fit_ = fit_ == Fit::fitted ? Fit::whole : Fit::fitted;
    if (screen_) screen_->set_fit(fit_);
    redraw_needed_ = true;
}

namespace {

struct WindowSizes {
    PixelSize points{0, 0};
    PixelSize pixels{0, 0};
};

WindowSizes sizes_of(SDL_Window* window) {
    WindowSizes sizes;
    SDL_GetWindowSize(window, &sizes.points.width, &sizes.points.height);
    SDL_GetWindowSizeInPixels(window, &sizes.pixels.width, &sizes.pixels.height);
    return sizes;
}

}  // namespace

std::optional<PicturePoint> HostWindow::picture_point(int x, int y) const {
    if (!window_) return std::nullopt;
    const WindowSizes sizes = sizes_of(window_);
    return vga::picture_point(sizes.points, sizes.pixels, fit_, x, y);
}

std::optional<PicturePoint> HostWindow::bar_point(int x, int y) const {
    if (!window_) return std::nullopt;
    const WindowSizes sizes = sizes_of(window_);
    return strip_below_point(sizes.points, sizes.pixels, fit_, osd_height, x, y);
}

bool HostWindow::bar_below() const {
    return window_ && strip_below_area(sizes_of(window_).pixels, fit_, osd_height).has_value();
}

// Only a changed title reaches the window manager.
void HostWindow::set_title(const std::string& title) {
    if (!window_ || title == shown_title_) return;
    set_window_title(window_, title);
    shown_title_ = title;
}

void HostWindow::show(const Surface& picture, const Surface* bar) {
    // A hidden window has nothing to show, and some drivers hold a vsync'd
    // present to one back for a long time.
    if (!window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) return;
    screen_->show(picture, bar, redraw_needed_);
    shown_version_ = picture.version();
    redraw_needed_ = false;
}

}  // namespace vga
