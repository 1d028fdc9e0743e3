#include "host/window_platform.hpp"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <limits>
#include <string>

#include "numeric/fatal.hpp"
#include "host/screenshot.hpp"
#include "host/window_keys.hpp"
#include "host/window_layout.hpp"
#include "host/window_pacing.hpp"
#include "host/window_screen.hpp"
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

// The display's refresh period, 60 Hz when it does not say.
std::int64_t refresh_ns_of(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (window && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate > 0)
        return 1'000'000'000 / mode.refresh_rate;
    return 1'000'000'000 / 60;
}

class WindowPlatform final : public Platform {
public:
    explicit WindowPlatform(const WindowSettings& settings)
        : settings_(settings), pace_(settings.speed, refresh_ns_of(nullptr)), fullscreen_(settings.fullscreen) {}
    ~WindowPlatform() override { close(); }

    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    void open() override;
    void present(const Surface& surface, std::uint64_t index, std::uint64_t due_ns) override;
    void pump_events(KeyQueue& keys) override;
    void close() override;

private:
    [[noreturn]] void fail(const std::string& why);
    void stop_if_asked();
    void take_host_events();
    void handle(const SDL_Event& event);
    void queue(std::string key);
    void toggle_fullscreen();
    void take_screenshot();
    void restore_title_when_due();
    void show(const Surface& surface);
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

    StopSignals stop_signals_;
};

void WindowPlatform::fail(const std::string& why) {
    close();
    throw FatalError(illegal_function_call, why + "; --headless needs no display");
}

void WindowPlatform::open() {
    if (window_) return;

    // The program's own handlers (StopSignals) give SIGINT and SIGTERM their statuses.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
    pace_ = PresentPace(settings_.speed, refresh_ns_of(window_));

    SDL_StartTextInput();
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
            if (is_fullscreen_toggle(key.sym, key.mod)) {
                if (!event.key.repeat) toggle_fullscreen();
            } else if (key.sym == SDLK_PRINTSCREEN) {
                // As on a PC, PrintScreen never reaches the keyboard queue.
                if (!event.key.repeat) take_screenshot();
            } else if (std::optional<std::string> pressed = key_for_press(key.sym, key.mod)) {
                queue(std::move(*pressed));
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (std::string& typed : keys_for_text(event.text.text)) queue(std::move(typed));
            break;
        default: break;
    }
}

// Held until the next poll; more than a full queue could never be taken.
void WindowPlatform::queue(std::string key) {
    if (pending_keys_.size() < KeyQueue::capacity) pending_keys_.push_back(std::move(key));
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
    SDL_SetWindowTitle(window_, title.c_str());
    title_until_ns_ = elapsed_ns() + 2'000'000'000;
}

void WindowPlatform::restore_title_when_due() {
    if (title_until_ns_ < 0 || elapsed_ns() < title_until_ns_) return;
    SDL_SetWindowTitle(window_, "vgademo");
    title_until_ns_ = -1;
}

void WindowPlatform::present(const Surface& surface, std::uint64_t index, std::uint64_t) {
    if (!window_) return;
    surface_ = &surface;
    restore_title_when_due();
    stop_if_asked();
    take_host_events();
    if (!pace_.worth_drawing(index, elapsed_ns(), last_drawn_ns_)) return;
    for (std::int64_t nap = pace_.nap_ns(index, elapsed_ns()); nap > 0; nap = pace_.nap_ns(index, elapsed_ns())) {
        sleep_ns(nap);
        stop_if_asked();
        take_host_events();
    }
    if (surface.version() != shown_version_ || redraw_needed_) show(surface);
}

void WindowPlatform::pump_events(KeyQueue& keys) {
    if (!window_) return;
    stop_if_asked();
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
