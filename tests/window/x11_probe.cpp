// What the window test needs from the X server beyond xdotool:
//
//   x11_probe close WINDOW
//       asks the window to close the way a window manager's close button
//       does (WM_DELETE_WINDOW), which xdotool of this era cannot send.
//   x11_probe match WINDOW SNAPSHOT ROWS X Y SCALE TIMEOUT_MS
//       captures the window until its top shows rows 0..ROWS-1 of SNAPSHOT
//       (a 640 x 480 palette picture from the headless run), scaled by
//       SCALE with its top left corner at window pixel (X, Y), in the
//       palette's colours, with black everywhere else in the band; exit 0
//       once it does, 1 when it still does not after TIMEOUT_MS.
//   x11_probe shrunk WINDOW SNAPSHOT ROWS WIDTH HEIGHT TIMEOUT_MS
//       the same for a WIDTH x HEIGHT window smaller than the picture: its
//       rows 0..ROWS-1 show SNAPSHOT averaged down to the window's size
//       (host/shrunk_picture), which only the top rows of SNAPSHOT decide
//       when the shown picture moves below them.
//   x11_probe fitted WINDOW SNAPSHOT ROWS X Y WIDTH HEIGHT TIMEOUT_MS
//       the same for a picture fitted to a larger window: window rows
//       0..Y+ROWS-1 show SNAPSHOT resampled to WIDTH x HEIGHT
//       (host/shrunk_picture) with its top left corner at (X, Y), black
//       around it.
//   x11_probe bar WINDOW X Y WIDTH HEIGHT TIMEOUT_MS
//       captures the window's WIDTH x HEIGHT pixels at (X, Y) until they
//       show the bar: its words (colour 15), its timeline (7 or 8) and the
//       position's mark (12); exit 0 once they do, 1 after TIMEOUT_MS.
//   x11_probe still WINDOW MS
//       captures the window again and again for MS; exit 0 when every
//       capture equals the first (and the first is not all black), 1 when
//       one differs.
//   x11_probe moves WINDOW TIMEOUT_MS
//       exit 0 once a capture differs from the first, 1 when none does
//       within TIMEOUT_MS.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "output/palette_png.hpp"
#include "display/surface.hpp"
#include "host/shrunk_picture.hpp"

namespace {

int x_errors = 0;

// A window that goes away between two captures is an outcome, not a crash.
int count_error(Display*, XErrorEvent*) {
    ++x_errors;
    return 0;
}

struct Channel {
    unsigned long mask;
    int shift = 0;
    explicit Channel(unsigned long m) : mask(m) {
        while (mask && !((mask >> shift) & 1)) ++shift;
    }
    unsigned value(unsigned long pixel) const { return static_cast<unsigned>((pixel & mask) >> shift); }
};

int close_window(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return x_errors == 0 ? 0 : 1;
}

struct Mismatch {
    long pixels = 0;
    int x = -1, y = -1;
    unsigned got[3] = {0, 0, 0};
    unsigned want[3] = {0, 0, 0};
};

// What a window pixel should show: its colour, given the window's size.
using Expected = std::function<vga::Rgb(int x, int y)>;

// Captures the window until rows 0..band-1 show `expected` at every pixel,
// once the window is at least `width` x `height`; exit status 0 once they
// do, 1 after `timeout_ms`.
int match_window(Display* display, Window window, int width, int height, int band, const Expected& expected,
                 long timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    long captures = 0;
    Mismatch last;
    std::string last_problem = "no capture taken";
    do {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes)) {
            std::fprintf(stderr, "x11_probe: the window is gone\n");
            return 1;
        }
        if (attributes.width < width || attributes.height < height) {
            last_problem = "window " + std::to_string(attributes.width) + " x " + std::to_string(attributes.height) +
                           " too small for the picture";
        } else if (XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                             static_cast<unsigned>(band), AllPlanes, ZPixmap)) {
            ++captures;
            const Channel red(attributes.visual->red_mask);
            const Channel green(attributes.visual->green_mask);
            const Channel blue(attributes.visual->blue_mask);
            Mismatch now;
            for (int y = 0; y < band; ++y) {
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    const unsigned got[3] = {red.value(pixel), green.value(pixel), blue.value(pixel)};
                    const vga::Rgb colour = expected(x, y);
                    const unsigned want[3] = {colour.red, colour.green, colour.blue};
                    if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
                        if (now.pixels++ == 0) {
                            now.x = x;
                            now.y = y;
                            for (int c = 0; c < 3; ++c) {
                                now.got[c] = got[c];
                                now.want[c] = want[c];
                            }
                        }
                    }
                }
            }
            XDestroyImage(image);
            if (now.pixels == 0) {
                std::printf("x11_probe: matched after %ld captures\n", captures);
                return 0;
            }
            last = now;
            last_problem.clear();
        } else {
            last_problem = "the window could not be captured";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);

    if (!last_problem.empty()) {
        std::fprintf(stderr, "x11_probe: no match after %ld ms: %s\n", timeout_ms, last_problem.c_str());
    } else {
        std::fprintf(stderr,
                     "x11_probe: no match in %ld captures; the last differed in %ld pixels, first at (%d, %d): "
                     "(%u, %u, %u) instead of (%u, %u, %u)\n",
                     captures, last.pixels, last.x, last.y, last.got[0], last.got[1], last.got[2], last.want[0],
                     last.want[1], last.want[2]);
    }
    return 1;
}

// The whole window's pixels, or empty when it cannot be captured.
std::vector<unsigned long> capture(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<unsigned long> pixels;
    pixels.reserve(static_cast<std::size_t>(attributes.width) * static_cast<std::size_t>(attributes.height));
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

// `bar`: the rectangle shows the bar's words, timeline and mark.
int watch_for_bar(Display* display, Window window, int left, int top, int width, int height, long timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    const auto is = [](const unsigned got[3], int colour) {
        const vga::Rgb& want = vga::palette[static_cast<std::size_t>(colour)];
        return got[0] == want.red && got[1] == want.green && got[2] == want.blue;
    };
    do {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes)) {
            std::fprintf(stderr, "x11_probe: the window is gone\n");
            return 1;
        }
        if (attributes.width >= left + width && attributes.height >= top + height) {
            if (XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(width),
                                          static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
                const Channel red(attributes.visual->red_mask);
                const Channel green(attributes.visual->green_mask);
                const Channel blue(attributes.visual->blue_mask);
                bool words = false, line = false, mark = false;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const unsigned long pixel = XGetPixel(image, x, y);
                        const unsigned got[3] = {red.value(pixel), green.value(pixel), blue.value(pixel)};
                        words = words || is(got, 15);
                        line = line || is(got, 7) || is(got, 8);
                        mark = mark || is(got, 12);
                    }
                }
                XDestroyImage(image);
                if (words && line && mark) return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    std::fprintf(stderr, "x11_probe: no bar at %d, %d (%d x %d) within %ld ms\n", left, top, width, height, timeout_ms);
    return 1;
}

// `still`: every capture for `ms` equals the first; `moves`: one differs
// within `ms`.
int watch_window(Display* display, Window window, bool want_still, long ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const std::vector<unsigned long> first = capture(display, window);
    if (first.empty()) {
        std::fprintf(stderr, "x11_probe: the window could not be captured\n");
        return 1;
    }
    if (want_still && std::all_of(first.begin(), first.end(), [&](unsigned long p) { return p == first[0]; })) {
        std::fprintf(stderr, "x11_probe: the window shows one colour only, nothing that could move\n");
        return 1;
    }
    long captures = 1;
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::vector<unsigned long> now = capture(display, window);
        ++captures;
        if (now != first) {
            if (want_still) std::fprintf(stderr, "x11_probe: capture %ld differs from the first\n", captures);
            return want_still ? 1 : 0;
        }
    } while (std::chrono::steady_clock::now() < deadline);
    if (!want_still) std::fprintf(stderr, "x11_probe: %ld captures in %ld ms, all the same\n", captures, ms);
    std::printf("x11_probe: %ld captures\n", captures);
    return want_still ? 0 : 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: x11_probe close WINDOW\n"
                 "       x11_probe match WINDOW SNAPSHOT ROWS X Y SCALE TIMEOUT_MS\n"
                 "       x11_probe shrunk WINDOW SNAPSHOT ROWS WIDTH HEIGHT TIMEOUT_MS\n"
                 "       x11_probe fitted WINDOW SNAPSHOT ROWS X Y WIDTH HEIGHT TIMEOUT_MS\n"
                 "       x11_probe bar WINDOW X Y WIDTH HEIGHT TIMEOUT_MS\n"
                 "       x11_probe still WINDOW MS\n"
                 "       x11_probe moves WINDOW TIMEOUT_MS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    const Window window = std::strtoul(argv[2], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(count_error);
    int status = 2;
    try {
        if (command == "close" && argc == 3) {
            status = close_window(display, window);
        } else if ((command == "still" || command == "moves") && argc == 4) {
            status = watch_window(display, window, command == "still", std::atol(argv[3]));
        } else if (command == "bar" && argc == 8) {
            status = watch_for_bar(display, window, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                                   std::atoi(argv[6]), std::atol(argv[7]));
        } else if (command == "match" && argc == 9) {
            const std::vector<std::uint8_t> picture = vga::read_snapshot(argv[3]);
            const int rows = std::atoi(argv[4]);
            const int left = std::atoi(argv[5]);
            const int top = std::atoi(argv[6]);
            const int scale = std::atoi(argv[7]);
            if (rows < 1 || rows > vga::screen_height || scale < 1) {
                status = usage();
            } else {
                // The picture scaled at (left, top), black around it.
                const Expected scaled = [&](int x, int y) {
                    const int px = x - left;
                    const int py = y - top;
                    if (px < 0 || py < 0 || px >= vga::screen_width * scale) return vga::Rgb{0, 0, 0};
                    return vga::palette
                        [picture[static_cast<std::size_t>((py / scale) * vga::screen_width + px / scale)] & 0x0F];
                };
                status = match_window(display, window, left + vga::screen_width * scale, top + rows * scale,
                                      top + rows * scale, scaled, std::atol(argv[8]));
            }
        } else if (command == "shrunk" && argc == 8) {
            const std::vector<std::uint8_t> picture = vga::read_snapshot(argv[3]);
            const int rows = std::atoi(argv[4]);
            const int width = std::atoi(argv[5]);
            const int height = std::atoi(argv[6]);
            if (rows < 1 || width < 1 || height < 1 || width > vga::screen_width || height > vga::screen_height ||
                rows > height) {
                status = usage();
            } else {
                // The whole window is the picture, averaged down.
                vga::Surface surface;
                std::copy(picture.begin(), picture.end(), surface.row(0));
                const std::vector<vga::Rgb> shrunk = vga::shrunk_picture(surface, width, height);
                const Expected averaged = [&](int x, int y) {
                    if (x >= width) return vga::Rgb{0, 0, 0};
                    return shrunk[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)];
                };
                status = match_window(display, window, width, height, rows, averaged, std::atol(argv[7]));
            }
        } else if (command == "fitted" && argc == 10) {
            const std::vector<std::uint8_t> picture = vga::read_snapshot(argv[3]);
            const int rows = std::atoi(argv[4]);
            const int left = std::atoi(argv[5]);
            const int top = std::atoi(argv[6]);
            const int width = std::atoi(argv[7]);
            const int height = std::atoi(argv[8]);
            if (rows < 1 || width < 1 || height < 1 || width > 8192 || height > 8192 || rows > height || left < 0 ||
                top < 0) {
                status = usage();
            } else {
                // The picture resampled to width x height at (left, top), black around it.
                vga::Surface surface;
                std::copy(picture.begin(), picture.end(), surface.row(0));
                const std::vector<vga::Rgb> fitted = vga::shrunk_picture(surface, width, height);
                const Expected resampled = [&](int x, int y) {
                    const int px = x - left;
                    const int py = y - top;
                    if (px < 0 || py < 0 || px >= width) return vga::Rgb{0, 0, 0};
                    return fitted[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(px)];
                };
                status = match_window(display, window, left + width, top + rows, top + rows, resampled,
                                      std::atol(argv[9]));
            }
        } else {
            status = usage();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "x11_probe: %s\n", error.what());
        status = 2;
    }
    XCloseDisplay(display);
    return status;
}
