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
//       (window/shrunk_picture), which only the top rows of SNAPSHOT decide
//       when the shown picture moves below them.
//   x11_probe fitted WINDOW SNAPSHOT ROWS X Y WIDTH HEIGHT TIMEOUT_MS
//       the same for a picture fitted to a larger window: window rows
//       0..Y+ROWS-1 show SNAPSHOT resampled to WIDTH x HEIGHT
//       (window/shrunk_picture) with its top left corner at (X, Y), black
//       around it.
//   x11_probe bar WINDOW X Y WIDTH HEIGHT TIMEOUT_MS
//       captures the window's WIDTH x HEIGHT pixels at (X, Y) until they
//       show the bar: its words (colour 15), its timeline (7 or 8) and the
//       position's mark (12); exit 0 once they do, 1 after TIMEOUT_MS.
//   x11_probe words WINDOW X Y SCALE TOP HEIGHT WORDS TIMEOUT_MS
//       captures the window until picture rows TOP..TOP+HEIGHT-1 (the
//       picture scaled by SCALE with its top left corner at window pixel
//       (X, Y)) show WORDS in the program's 8 x 16 font in colour 15,
//       anywhere in that band: every pixel of a glyph in colour 15, every
//       other pixel of its cell in another; exit 0 once they do, 1 when they
//       still do not after TIMEOUT_MS, saying what the band reads.
//   x11_probe grab WINDOW X Y WIDTH HEIGHT FILE
//       writes the window's WIDTH x HEIGHT pixels at (X, Y) to FILE, for
//       `same` and `boxed` to compare with later.
//   x11_probe same WINDOW FILE TIMEOUT_MS
//       captures the window until the rectangle of FILE (from `grab`) shows
//       the same pixels again; exit 0 once it does, 1 after TIMEOUT_MS.
//   x11_probe boxed WINDOW SNAPSHOT ROWS X Y SCALE BOX_ROWS WORDS FILE TIMEOUT_MS
//       captures the window until one capture shows, all at once: rows
//       0..ROWS-1 of SNAPSHOT (placed as for `match`) but for a box over its
//       top BOX_ROWS rows from the left edge, in the bar's colours (0, 8 and
//       15) only, that says WORDS; and the rectangle of FILE as it was
//       grabbed. Exit 0 once it does, 1 after TIMEOUT_MS.
//   x11_probe still WINDOW MS
//       captures the window again and again for MS; exit 0 when every
//       capture equals the first (and the first is not all black), 1 when
//       one differs.
//   x11_probe moves WINDOW TIMEOUT_MS
//       exit 0 once a capture differs from the first, 1 when none does
//       within TIMEOUT_MS.
//   x11_probe managed TIMEOUT_MS
//       exit 0 once a window manager runs on the display (its check window
//       named on the root window, as EWMH has it, and the desktops it
//       keeps set up), 1 when none does within TIMEOUT_MS.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "output/palette_png.hpp"
#include "display/font.hpp"
#include "display/surface.hpp"
#include "window/shrunk_picture.hpp"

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

// A rectangle of the window in the palette's terms: its pixels' colours.
struct Grab {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<vga::Rgb> pixels;
    const vga::Rgb& at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

bool same_colour(const vga::Rgb& a, const vga::Rgb& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool is_colour(const vga::Rgb& got, int colour) {
    return same_colour(got, vga::palette[static_cast<std::size_t>(colour)]);
}

// The window's WIDTH x HEIGHT pixels at (left, top), or empty when the
// window is smaller or cannot be captured.
std::optional<Grab> grab_rectangle(Display* display, Window window, int left, int top, int width, int height) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
    if (left < 0 || top < 0 || width < 1 || height < 1 || attributes.width < left + width ||
        attributes.height < top + height)
        return std::nullopt;
    XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const Channel red(attributes.visual->red_mask);
    const Channel green(attributes.visual->green_mask);
    const Channel blue(attributes.visual->blue_mask);
    Grab grab{left, top, width, height, {}};
    grab.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            grab.pixels.push_back({static_cast<std::uint8_t>(red.value(pixel)),
                                   static_cast<std::uint8_t>(green.value(pixel)),
                                   static_cast<std::uint8_t>(blue.value(pixel))});
        }
    }
    XDestroyImage(image);
    return grab;
}

// A grab on disk: "left top width height" on the first line, then the
// pixels' red, green and blue bytes.
bool write_grab(const Grab& grab, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    std::fprintf(file, "%d %d %d %d\n", grab.left, grab.top, grab.width, grab.height);
    for (const vga::Rgb& pixel : grab.pixels) {
        const unsigned char bytes[3] = {pixel.red, pixel.green, pixel.blue};
        std::fwrite(bytes, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

Grab read_grab(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) throw std::runtime_error(std::string("cannot read ") + path);
    Grab grab;
    bool read = std::fscanf(file, "%d %d %d %d", &grab.left, &grab.top, &grab.width, &grab.height) == 4 &&
                std::fgetc(file) == '\n' && grab.width > 0 && grab.height > 0;
    for (long i = 0; read && i < static_cast<long>(grab.width) * grab.height; ++i) {
        unsigned char bytes[3];
        read = std::fread(bytes, 1, 3, file) == 3;
        grab.pixels.push_back({bytes[0], bytes[1], bytes[2]});
    }
    std::fclose(file);
    if (!read) throw std::runtime_error(std::string(path) + " is no grab");
    return grab;
}

// Where `now` differs from `before`, which covers the same rectangle.
long differences(const Grab& now, const Grab& before) {
    long count = 0;
    for (std::size_t i = 0; i < now.pixels.size(); ++i) count += same_colour(now.pixels[i], before.pixels[i]) ? 0 : 1;
    return count;
}

// A picture shown in a grab of the window from its top left: picture pixel
// (x, y) is the window's block at (left + x * scale, top + y * scale), read
// at its top left pixel.
struct Shown {
    const Grab& grab;
    int left, top, scale;
    const vga::Rgb& at(int x, int y) const { return grab.at(left + x * scale, top + y * scale); }
    bool lit(int x, int y) const { return is_colour(at(x, y), 15); }
};

// Whether the glyph of `code` in colour 15 fills the cell at picture pixel
// (x, y): its pixels lit, the cell's others not.
bool glyph_at(const Shown& shown, int x, int y, unsigned char code) {
    const vga::Glyph& glyph = vga::cp437_font[code];
    for (int row = 0; row < 16; ++row)
        for (int bit = 0; bit < 8; ++bit)
            if (((glyph[static_cast<std::size_t>(row)] & (0x80 >> bit)) != 0) != shown.lit(x + bit, y + row))
                return false;
    return true;
}

// Where `words` show in picture rows top..top+height-1 of a picture
// `width` pixels wide: the top left of their first cell.
std::optional<std::pair<int, int>> find_words(const Shown& shown, int width, int top, int height,
                                              const std::string& words) {
    const int span = static_cast<int>(words.size()) * 8;
    for (int y = top; y + 16 <= top + height; ++y) {
        for (int x = 0; x + span <= width; ++x) {
            bool all = true;
            for (std::size_t i = 0; all && i < words.size(); ++i)
                all = glyph_at(shown, x + static_cast<int>(i) * 8, y, static_cast<unsigned char>(words[i]));
            if (all) return std::pair<int, int>{x, y};
        }
    }
    return std::nullopt;
}

// What the band's printable glyphs read, at the row where most of them
// show, a space for every empty cell between two of them: for a message
// when the words looked for are not there.
std::string read_words(const Shown& shown, int width, int top, int height) {
    std::string best;
    std::size_t most = 0;
    for (int y = top; y + 16 <= top + height; ++y) {
        std::string text;
        std::size_t found = 0;
        int next = 0;  // the first column after the last glyph read
        for (int x = 0; x + 8 <= width; ++x) {
            for (unsigned char code = 33; code < 127; ++code) {
                if (!glyph_at(shown, x, y, code)) continue;
                if (found > 0) text.append(static_cast<std::size_t>((x - next + 4) / 8), ' ');
                text += static_cast<char>(code);
                ++found;
                next = x + 8;
                x += 7;
                break;
            }
        }
        if (found > most) {
            most = found;
            best = text;
        }
    }
    return best;
}

// `words`: the band shows the words.
int watch_for_words(Display* display, Window window, int left, int top, int scale, int band_top, int band_height,
                    const std::string& words, long timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string last = "no capture taken";
    do {
        if (const std::optional<Grab> grab = grab_rectangle(display, window, 0, 0, left + vga::screen_width * scale,
                                                            top + (band_top + band_height) * scale)) {
            const Shown shown{*grab, left, top, scale};
            if (const auto at = find_words(shown, vga::screen_width, band_top, band_height, words)) {
                std::printf("x11_probe: '%s' at %d, %d\n", words.c_str(), at->first, at->second);
                return 0;
            }
            last = "it reads '" + read_words(shown, vga::screen_width, band_top, band_height) + "'";
        } else {
            last = "the window is too small or could not be captured";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    std::fprintf(stderr, "x11_probe: no '%s' in rows %d to %d within %ld ms: %s\n", words.c_str(), band_top,
                 band_top + band_height - 1, timeout_ms, last.c_str());
    return 1;
}

// `same`: the grabbed rectangle shows what it showed.
int watch_for_same(Display* display, Window window, const Grab& before, long timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string last = "no capture taken";
    do {
        if (const std::optional<Grab> now =
                grab_rectangle(display, window, before.left, before.top, before.width, before.height)) {
            const long differ = differences(*now, before);
            if (differ == 0) return 0;
            last = std::to_string(differ) + " pixels differ";
        } else {
            last = "the window is too small or could not be captured";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    std::fprintf(stderr, "x11_probe: the rectangle at %d, %d (%d x %d) is not as grabbed within %ld ms: %s\n",
                 before.left, before.top, before.width, before.height, timeout_ms, last.c_str());
    return 1;
}

// `boxed`: the picture but for a box at its top left that says the words,
// and the grabbed rectangle as it was, in one capture.
int watch_for_box(Display* display, Window window, const std::vector<std::uint8_t>& picture, int rows, int left,
                  int top, int scale, int box_rows, const std::string& words, const Grab& before, long timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    const auto want = [&](int x, int y) {
        return vga::palette[picture[static_cast<std::size_t>(y * vga::screen_width + x)] & 0x0F];
    };
    std::string last = "no capture taken";
    do {
        const std::optional<Grab> grab =
            grab_rectangle(display, window, 0, 0, left + vga::screen_width * scale, top + rows * scale);
        const std::optional<Grab> now =
            grab_rectangle(display, window, before.left, before.top, before.width, before.height);
        if (!grab || !now) {
            last = "the window is too small or could not be captured";
        } else if (const long differ = differences(*now, before); differ != 0) {
            last = "the grabbed rectangle differs in " + std::to_string(differ) + " pixels";
        } else {
            const Shown shown{*grab, left, top, scale};
            // Below the box, every pixel is the picture's, scaled.
            long below = 0;
            for (int y = top + box_rows * scale; y < top + rows * scale; ++y)
                for (int x = left; x < left + vga::screen_width * scale; ++x)
                    below += same_colour(grab->at(x, y), want((x - left) / scale, (y - top) / scale)) ? 0 : 1;
            // The box: from the left edge to the last column that is not the picture's.
            int width = 0;
            for (int y = top; y < top + box_rows * scale; ++y)
                for (int x = left; x < left + vga::screen_width * scale; ++x)
                    if (!same_colour(grab->at(x, y), want((x - left) / scale, (y - top) / scale)))
                        width = std::max(width, x - left + 1);
            long foreign = 0;
            for (int y = top; y < top + box_rows * scale; ++y)
                for (int x = left; x < left + width; ++x)
                    if (const vga::Rgb& got = grab->at(x, y);
                        !is_colour(got, 0) && !is_colour(got, 8) && !is_colour(got, 15))
                        ++foreign;
            const std::optional<std::pair<int, int>> said =
                find_words(shown, (width + scale - 1) / scale, 0, box_rows, words);
            if (below != 0) {
                last = std::to_string(below) + " pixels below the box are not the picture's";
            } else if (width == 0) {
                last = "no box: the top rows are the picture's";
            } else if (foreign != 0) {
                last = "the box, " + std::to_string(width) + " pixels wide, has " + std::to_string(foreign) +
                       " pixels of other colours than the bar's";
            } else if (!said) {
                last = "the box reads '" + read_words(shown, (width + scale - 1) / scale, 0, box_rows) + "'";
            } else {
                std::printf("x11_probe: a box %d pixels wide says '%s' at %d, %d\n", width, words.c_str(), said->first,
                            said->second);
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    std::fprintf(stderr, "x11_probe: no box saying '%s' within %ld ms: %s\n", words.c_str(), timeout_ms, last.c_str());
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

// `managed`: the root window names a window manager's check window, that
// window names itself, so the name is not a stale one, and the manager has
// gone on to say which desktop shows, which it does once it has set up its
// screen.
int watch_for_manager(Display* display, long timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom desktop = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    const auto has_desktop = [&] {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        const bool set = XGetWindowProperty(display, DefaultRootWindow(display), desktop, 0, 1, False, XA_CARDINAL,
                                            &type, &format, &items, &left, &data) == Success &&
                         type == XA_CARDINAL && items == 1;
        if (data) XFree(data);
        return set;
    };
    const auto checked_window = [&](Window window) -> std::optional<Window> {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        std::optional<Window> named;
        if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &left,
                               &data) == Success &&
            type == XA_WINDOW && format == 32 && items == 1)
            named = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return named;
    };
    do {
        const int errors = x_errors;
        if (const std::optional<Window> window = checked_window(DefaultRootWindow(display))) {
            const std::optional<Window> itself = checked_window(*window);
            XSync(display, False);
            if (itself == window && x_errors == errors && has_desktop()) return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    std::fprintf(stderr, "x11_probe: no window manager within %ld ms\n", timeout_ms);
    return 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: x11_probe close WINDOW\n"
                 "       x11_probe match WINDOW SNAPSHOT ROWS X Y SCALE TIMEOUT_MS\n"
                 "       x11_probe shrunk WINDOW SNAPSHOT ROWS WIDTH HEIGHT TIMEOUT_MS\n"
                 "       x11_probe fitted WINDOW SNAPSHOT ROWS X Y WIDTH HEIGHT TIMEOUT_MS\n"
                 "       x11_probe bar WINDOW X Y WIDTH HEIGHT TIMEOUT_MS\n"
                 "       x11_probe words WINDOW X Y SCALE TOP HEIGHT WORDS TIMEOUT_MS\n"
                 "       x11_probe grab WINDOW X Y WIDTH HEIGHT FILE\n"
                 "       x11_probe same WINDOW FILE TIMEOUT_MS\n"
                 "       x11_probe boxed WINDOW SNAPSHOT ROWS X Y SCALE BOX_ROWS WORDS FILE TIMEOUT_MS\n"
                 "       x11_probe still WINDOW MS\n"
                 "       x11_probe moves WINDOW TIMEOUT_MS\n"
                 "       x11_probe managed TIMEOUT_MS\n");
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
        if (command == "managed" && argc == 3) {
            status = watch_for_manager(display, std::atol(argv[2]));
        } else if (command == "close" && argc == 3) {
            status = close_window(display, window);
        } else if ((command == "still" || command == "moves") && argc == 4) {
            status = watch_window(display, window, command == "still", std::atol(argv[3]));
        } else if (command == "bar" && argc == 8) {
            status = watch_for_bar(display, window, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                                   std::atoi(argv[6]), std::atol(argv[7]));
        } else if (command == "words" && argc == 10) {
            const int scale = std::atoi(argv[5]);
            const int band_top = std::atoi(argv[6]);
            const int band_height = std::atoi(argv[7]);
            if (scale < 1 || band_top < 0 || band_height < 16 || band_top + band_height > vga::screen_height) {
                status = usage();
            } else {
                status = watch_for_words(display, window, std::atoi(argv[3]), std::atoi(argv[4]), scale, band_top,
                                         band_height, argv[8], std::atol(argv[9]));
            }
        } else if (command == "grab" && argc == 8) {
            const std::optional<Grab> grab = grab_rectangle(display, window, std::atoi(argv[3]), std::atoi(argv[4]),
                                                            std::atoi(argv[5]), std::atoi(argv[6]));
            if (!grab) {
                std::fprintf(stderr, "x11_probe: the rectangle could not be captured\n");
                status = 1;
            } else {
                status = write_grab(*grab, argv[7]) ? 0 : 1;
            }
        } else if (command == "same" && argc == 5) {
            status = watch_for_same(display, window, read_grab(argv[3]), std::atol(argv[4]));
        } else if (command == "boxed" && argc == 12) {
            const std::vector<std::uint8_t> picture = vga::read_snapshot(argv[3]);
            const int rows = std::atoi(argv[4]);
            const int scale = std::atoi(argv[7]);
            const int box_rows = std::atoi(argv[8]);
            if (rows < 1 || rows > vga::screen_height || scale < 1 || box_rows < 16 || box_rows > rows) {
                status = usage();
            } else {
                status = watch_for_box(display, window, picture, rows, std::atoi(argv[5]), std::atoi(argv[6]), scale,
                                       box_rows, argv[9], read_grab(argv[10]), std::atol(argv[11]));
            }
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
