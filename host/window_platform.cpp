#include "host/window_platform.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <limits>
#include <string>

#include "numeric/fatal.hpp"
#include "host/screenshot.hpp"
#include "display/key_mapping.hpp"
#include "host/window_keys.hpp"
#include "host/window_layout.hpp"
#include "display/pace.hpp"
#include "host/window_probes.hpp"
#include "host/window_screen.hpp"
#include "host/window_title.hpp"
#include "host/stop_signals.hpp"

namespace vga {

namespace {

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A relative sleep that a signal cuts short; the caller looks at the clock
// again afterwards, so an early wake-up costs nothing.
void sleep_ns(std::int64_t ns) {
    const timespec length{static_cast<std::time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &length, nullptr);
}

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

class WindowPlatform final : public Platform {
public:
    explicit WindowPlatform(const WindowSettings& settings)
        : settings_(settings),
          pace_(settings.speed, refresh_period_ns(nullptr), settings.range.from_ns),
          fullscreen_(settings.fullscreen) {}
    ~WindowPlatform() override { close(); }

    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    void open() override;
    void present(const Surface& surface, std::uint64_t index, std::uint64_t due_ns) override;
    void pump_events(KeyQueue& keys) override;
    void scene_started(std::string_view name) override;
    void close() override;

private:
    // Where the run stands against the range of frames to show.
    enum class Stage {
        before,   // computing up to --from as fast as it can, showing nothing
        showing,  // at the pace
    };
    [[noreturn]] void fail(const std::string& why);
    void stop_if_asked();
    void take_host_events();
    void handle(const SDL_Event& event);
    void queue(std::string key);
    void toggle_fullscreen();
    void take_screenshot();
    void restore_title_when_due();
    void show(const Surface& surface);
    void show_first(const Surface& surface);
    void hold_paused(const Surface& surface);
    void retitle();
    std::int64_t elapsed_ns() const { return monotonic_ns() - start_ns_; }

    WindowSettings settings_;
    PresentPace pace_;
    bool fullscreen_;

    bool sdl_started_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Screen> screen_;

    std::int64_t start_ns_ = 0;
    std::int64_t last_drawn_ns_ = std::numeric_limits<std::int64_t>::min() / 2;
    bool redraw_needed_ = true;
    std::uint64_t shown_version_ = 0;
    bool close_requested_ = false;
    std::deque<std::string> pending_keys_;
    const Surface* surface_ = nullptr;  // the picture last presented, for PrintScreen
    std::int64_t title_until_ns_ = -1;  // a message in the title until then

    Stage stage_ = Stage::showing;
    std::uint64_t presents_passed_ = 0;  // while computing up to --from
    bool pause_requested_ = false;
    bool paused_ = false;
    bool swallow_text_ = false;  // the typed text of the key that ended a pause
    TitleState title_;
    std::string shown_title_;

    StopSignals stop_signals_;
    XErrorHandler old_x_error_handler_ = nullptr;
};

// An X error, as when the window is destroyed from outside (xdotool
// windowclose), would have Xlib print its own text and exit; it is noted
// here instead, and the run ends with the program's own words at the next
// look at the host's events.
namespace {

volatile bool x_error_noted = false;
char x_error_text[128];

int note_x_error(Display* display, XErrorEvent* error) {
    if (!x_error_noted) {
        XGetErrorText(display, error->error_code, x_error_text, sizeof x_error_text);
        x_error_noted = true;
    }
    return 0;
}

}  // namespace

void WindowPlatform::fail(const std::string& why) {
    close();
    throw FatalError(illegal_function_call, why + "; --headless needs no display");
}

void WindowPlatform::open() {
    if (window_) return;

    // The program's own handlers (StopSignals) give SIGINT and SIGTERM their statuses.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Before SDL's X11 driver starts: it chains its own handler to this one
    // and gives this one back when it ends.
    x_error_noted = false;
    old_x_error_handler_ = XSetErrorHandler(note_x_error);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Left to itself SDL ends up in its offscreen driver when no display is
    // reachable, and its Wayland probe prints to stderr when there is no
    // runtime directory to look in; so only real screens are tried, unless
    // the user named a driver.
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!SDL_getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER,
                    wayland || SDL_getenv("XDG_RUNTIME_DIR") ? "x11,wayland,kmsdrm" : "x11,kmsdrm");
    sdl_started_ = true;  // from here on close() gives back whatever SDL took, hints included
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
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
    stop_signals_.install();  // from the moment the window can be seen
    SDL_ShowWindow(window_);
    pace_ = PresentPace(settings_.speed, refresh_period_ns(window_), settings_.range.from_ns);
    shown_title_ = "vgademo";
    retitle();

    SDL_StartTextInput();
    stage_ = settings_.range.from_ns > 0 ? Stage::before : Stage::showing;
    start_ns_ = monotonic_ns();
}

void WindowPlatform::close() {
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
    stop_signals_.restore();
}

void WindowPlatform::stop_if_asked() {
    if (const int number = StopSignals::take()) {
        close();
        throw ProgramExit{128 + number};
    }
}

void WindowPlatform::take_host_events() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
    if (x_error_noted) {
        close();
        throw FatalError(illegal_function_call,
                         std::string("the window was lost to an X error (") + x_error_text +
                             "), as when it is destroyed from outside");
    }
    if (close_requested_) {
        close();
        throw ProgramExit{0};
    }
}

void WindowPlatform::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: close_requested_ = true; break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: close_requested_ = true; break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED: redraw_needed_ = true; break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET: redraw_needed_ = true; break;
        case SDL_RENDER_DEVICE_RESET:
            screen_->reset();
            redraw_needed_ = true;
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            swallow_text_ = false;  // a key's typed text comes right after its own press
            if (is_fullscreen_toggle(key.sym, key.mod)) {
                if (!event.key.repeat) toggle_fullscreen();
            } else if (key.sym == SDLK_PRINTSCREEN) {
                // As on a PC, PrintScreen never reaches the keyboard queue.
                if (!event.key.repeat) take_screenshot();
            } else if (paused_) {
                // Like a PC, the key that ends the pause goes nowhere else.
                if (ends_pause(key.sym)) {
                    paused_ = false;
                    swallow_text_ = true;
                }
            } else if (is_pause_key(key.sym, key.mod)) {
                if (!event.key.repeat && stage_ == Stage::showing) pause_requested_ = true;
            } else if (std::optional<std::string> pressed = key_for_press(key.sym, key.mod)) {
                queue(std::move(*pressed));
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (swallow_text_ || paused_) {
                swallow_text_ = false;
                break;
            }
            for (std::string& typed : keys_for_text(event.text.text)) queue(std::move(typed));
            break;
        default: break;
    }
}

// Held until the next poll; more than a full queue could never be taken.
// Keys typed before the first picture shows are dropped: the range was
// chosen on the path without them.
void WindowPlatform::queue(std::string key) {
    if (stage_ == Stage::showing && pending_keys_.size() < KeyQueue::capacity) pending_keys_.push_back(std::move(key));
}

void WindowPlatform::toggle_fullscreen() {
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        fullscreen_ = !fullscreen_;
    redraw_needed_ = true;
}

void WindowPlatform::take_screenshot() {
    if (!surface_) return;
    std::string title;
    try {
        title = "saved " + save_screenshot(*surface_);
    } catch (const std::exception& error) {
        title = error.what();
    }
    title_.message = std::move(title);
    retitle();
    title_until_ns_ = elapsed_ns() + 2'000'000'000;
}

void WindowPlatform::restore_title_when_due() {
    if (title_until_ns_ < 0 || elapsed_ns() < title_until_ns_) return;
    title_.message.clear();
    retitle();
    title_until_ns_ = -1;
}

void WindowPlatform::present(const Surface& surface, std::uint64_t index, std::uint64_t due_ns) {
    if (!window_) return;
    surface_ = &surface;
    restore_title_when_due();
    stop_if_asked();
    if (due_ns > settings_.range.to_ns) {
        // Past --to the window goes as at the end of the demo; the run
        // computes on unseen, for its figures and files.
        close();
        return;
    }
    if (stage_ == Stage::before) {
        if (due_ns < settings_.range.from_ns) {
            // Now and then, so that the close button still answers.
            if (++presents_passed_ % 64 == 0) take_host_events();
            return;
        }
        show_first(surface);
    } else {
        take_host_events();
        if (pace_.worth_drawing(index, elapsed_ns(), last_drawn_ns_)) {
            for (std::int64_t nap = pace_.nap_ns(index, elapsed_ns()); nap > 0;
                 nap = pace_.nap_ns(index, elapsed_ns())) {
                sleep_ns(nap);
                stop_if_asked();
                take_host_events();
            }
            if (surface.version() != shown_version_ || redraw_needed_) show(surface);
        }
    }
    if (pause_requested_) hold_paused(surface);
}

// The picture at --from shows at once, and the pace counts from it.
void WindowPlatform::show_first(const Surface& surface) {
    stage_ = Stage::showing;
    take_host_events();
    start_ns_ = monotonic_ns();
    redraw_needed_ = true;
    show(surface);
}

// The picture and the virtual clock stand still until the next key press;
// the pace then goes on as if the pause had not been.
void WindowPlatform::hold_paused(const Surface& surface) {
    pause_requested_ = false;
    paused_ = true;
    title_.paused = true;
    retitle();
    if (surface.version() != shown_version_) show(surface);  // the picture of this very present
    const std::int64_t began_ns = monotonic_ns();
    while (paused_) {
        sleep_ns(PresentPace::longest_nap_ns);
        stop_if_asked();
        take_host_events();
        if (redraw_needed_) show(surface);
    }
    const std::int64_t paused_ns = monotonic_ns() - began_ns;
    start_ns_ += paused_ns;
    last_drawn_ns_ -= paused_ns;
    title_.paused = false;
    retitle();
}

void WindowPlatform::scene_started(std::string_view name) {
    title_.scene = std::string(name);
    if (window_) retitle();
}

// Only a changed title reaches the window manager.
void WindowPlatform::retitle() {
    std::string title = window_title(title_);
    if (title == shown_title_) return;
    set_window_title(window_, title);
    shown_title_ = std::move(title);
}

void WindowPlatform::pump_events(KeyQueue& keys) {
    if (!window_) return;
    stop_if_asked();
    if (stage_ == Stage::before) return;  // no key reaches the queue before the first picture
    take_host_events();
    while (!pending_keys_.empty()) {
        keys.push(std::move(pending_keys_.front()));  // a full queue drops the key, as on a PC
        pending_keys_.pop_front();
    }
}

void WindowPlatform::show(const Surface& surface) {
    // A hidden window has nothing to show, and some drivers hold a vsync'd
    // present to one back for a long time.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
    last_drawn_ns_ = elapsed_ns();
    screen_->show(surface, redraw_needed_);
    shown_version_ = surface.version();
    redraw_needed_ = false;
}

}  // namespace

std::unique_ptr<Platform> make_window_platform(const WindowSettings& settings) {
    return std::make_unique<WindowPlatform>(settings);
}

}  // namespace vga
